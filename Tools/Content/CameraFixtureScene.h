#pragma once
#include <cstdint>
#include <functional>
#include <string>

class Camera;

// A level for checking a camera's frame: "Main Camera" at (0, 0, -5) looking
// down +z, clearing to kCameraFixtureBackground (solid colour), and "Cube",
// the built-in cube turned to show three faces, drawn unlit in
// kCameraFixtureCubeColor through "Hidden/Internal-Colored". adjustCamera,
// when given, changes the camera just before the level is written (as
// damaged data would have it). Needs the object model started; main thread.
// False with the reason in error.
bool WriteCameraFixtureScene(const std::string& path, std::string& error, const std::function<void(Camera&)>& adjustCamera = {});

// The built-in unlit colour shader's row, which the fixtures draw through.
constexpr int64_t kInternalColoredShaderID = 69;

constexpr float kCameraFixtureBackground[4] = {0.2f, 0.3f, 0.4f, 1.0f};
constexpr float kCameraFixtureCubeColor[4] = {1.0f, 0.5f, 0.0f, 1.0f};
