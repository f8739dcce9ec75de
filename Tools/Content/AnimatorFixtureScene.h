#pragma once
#include <string>

// A level for checking that a controller parameter follows the clip that
// animates it: "Main Camera" at (0, 0, -6) clearing to a solid colour, and
// "Runner", whose animator plays the controller "Ramp". Its state "Walk"
// plays a clip that keeps the child "Body" (the built-in cube, unlit) at
// x = kAnimatorFixtureWalkX and animates the parameter "Speed" from 0 to 1
// over kAnimatorFixtureRampLength seconds; above kAnimatorFixtureRunSpeed
// the state machine goes to "Run", whose clip holds the body at
// x = kAnimatorFixtureRunX. Needs the object model started; main thread.
// False with the reason in error.
bool WriteAnimatorFixtureScene(const std::string& path, std::string& error);

constexpr float kAnimatorFixtureRampLength = 2.0f;
constexpr float kAnimatorFixtureRunSpeed = 0.5f;
constexpr float kAnimatorFixtureWalkX = -2.0f;
constexpr float kAnimatorFixtureRunX = 2.0f;
