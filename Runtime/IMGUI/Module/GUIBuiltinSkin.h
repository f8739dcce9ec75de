#pragma once

class Object;

// The built-in skin "GameSkin/GameSkin.guiskin" that scripts draw with when
// they set none. Its instance ID is looked up once, on the first call made
// while the built-in resources are in place (0 when they have no such row),
// and kept until the module stops; each call resolves the object from it,
// reading it on first use. Null without a skin. Main thread.
Object* GetBuiltinGUISkin();
void ForgetBuiltinGUISkin();
