#pragma once
#include <string>

class ParticleSystem;
class Transform;

// A level for checking particle drawing: "Main Camera" at (0, 0, -10) looking
// down +z, clearing to kParticleFixtureBackground, and "Fountain", a
// fixed-seed particle system (SetUpFountain) whose renderer draws with a
// material of the particles' default shader. Needs the object model started;
// main thread. False with the reason in error.
bool WriteParticleFixtureScene(const std::string& path, std::string& error);

// The fountain's settings: 60 particles a second living 3 s, thrown up and
// leaning right at 5 to 8 units a second under 0.4 g, sizes 0.25 to 0.6,
// orange to yellow, simulated in world space from seed 1234. Its transform
// is the caller's: SetUpFountainTransform places an emitter as the level does.
void SetUpFountain(ParticleSystem& system);
void SetUpFountainTransform(Transform& transform);

constexpr float kParticleFixtureBackground[4] = {0.05f, 0.05f, 0.2f, 1.0f};
