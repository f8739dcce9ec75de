#pragma once
#include <string>

// A level for checking a lit, shadowed frame: "Main Camera" above and behind
// the origin looking down at "Ground", the built-in cube flattened to a
// 10 x 10 slab, with "Cube", the built-in cube, floating above it; both drawn through "Kestu/Lit" in
// kShadowFixtureAlbedo. "Sun" is a directional light with soft shadows, and
// the level's ambient is flat kShadowFixtureAmbient. Needs the object model
// started; main thread. False with the reason in error.
bool WriteShadowFixtureScene(const std::string& path, std::string& error);

constexpr float kShadowFixtureBackground[4] = {0.2f, 0.3f, 0.4f, 1.0f};
constexpr float kShadowFixtureAlbedo[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kShadowFixtureAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
