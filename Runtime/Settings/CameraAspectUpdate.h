#pragma once
// What a new screen size asks of the cameras: the camera registry's aspect
// reset, which makes every on-screen camera whose aspect follows its pixel
// rectangle recompute it. The camera unit installs it at its start-up (the
// settings do not link the cameras); while none is installed nothing happens.
using CameraAspectUpdate = void (*)();
void SetCameraAspectUpdate(CameraAspectUpdate update);
void UpdateCameraAspectsForScreenSize();
