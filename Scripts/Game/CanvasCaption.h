#pragma once
#include "Scripts/Engine/EngineObject.h"

// The canvas texts the game writes (the count, score, multiplier, pickup
// and lives displays) are components whose class has `set_text(string)`:
// the UI's text graphic. The game's fields hold them as components, and the
// setter is the class's own or its nearest base's. A null text raises
// System.NullReferenceException, a component without the setter
// System.MissingMethodException. Main thread.
void SetCanvasText(KestuEngine::Component_t* text, VurdelString* value);
