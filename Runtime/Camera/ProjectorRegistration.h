#pragma once

// Puts enabled projectors into the camera registry's projector set and lets
// the render-node queue ask them for their nodes with the current camera's
// culling mask. Run with the camera functions' installation. Main thread.
void InstallProjectorRegistration();
void UninstallProjectorRegistration();
