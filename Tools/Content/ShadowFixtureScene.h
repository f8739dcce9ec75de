#pragma once
#include <string>

// The fixture's one light, each with soft shadows: a directional "Sun", or
// a "Spot" or "Point" light up the sun's direction from the cube, lighting
// the slab through the lit shader's additive pass.
enum class ShadowFixtureLight
{
    Sun,
    Spot,
    Point,
};

// A level for checking a lit, shadowed frame: "Main Camera" above and behind
// the origin looking down at "Ground", the built-in cube flattened to a
// 10 x 10 slab, with "Cube", the built-in cube, floating above it; both drawn through "Kestu/Lit" in
// kShadowFixtureAlbedo, under the light, and the level's ambient is flat
// kShadowFixtureAmbient. With deferred the camera renders on the deferred
// shading path and a red "Lamp" point light without shadows stands beside
// the cube. Needs the object model started; main thread. False with the
// reason in error.
bool WriteShadowFixtureScene(const std::string& path, std::string& error, ShadowFixtureLight kind = ShadowFixtureLight::Sun, bool deferred = false);

constexpr float kShadowFixtureBackground[4] = {0.2f, 0.3f, 0.4f, 1.0f};
constexpr float kShadowFixtureAlbedo[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kShadowFixtureAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
