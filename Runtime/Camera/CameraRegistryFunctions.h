#pragma once

// Puts the camera's answers into the camera registry's function table, the
// render textures' camera hooks and the screen's aspect update (and takes
// them out again). Run by the camera class's start-up and clean-up.
void InstallCameraFunctions();
void UninstallCameraFunctions();

class Camera;
// The cameras' debug drawing step, run by each camera the registry renders
// after its halos (the camera's after-render callback); null for none.
// Main thread.
using CameraDebugDrawStep = void (*)(Camera& camera);
void SetCameraDebugDrawStep(CameraDebugDrawStep step);
CameraDebugDrawStep GetCameraDebugDrawStep();
