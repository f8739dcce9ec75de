#pragma once
// Stand-in: the camera registry's reaction to a new screen size, until the
// cameras bring it. While no registry is installed nothing happens; the
// camera code installs the function that makes every on-screen camera whose
// aspect follows its pixel rectangle recompute it.
using CameraAspectUpdate = void (*)();
void SetCameraAspectUpdate(CameraAspectUpdate update);
void UpdateCameraAspectsForScreenSize();
