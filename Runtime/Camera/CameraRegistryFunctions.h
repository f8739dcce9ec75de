#pragma once

// Puts the camera's answers into the camera registry's function table, the
// render textures' camera hooks and the screen's aspect update (and takes
// them out again). Run by the camera class's start-up and clean-up.
void InstallCameraFunctions();
void UninstallCameraFunctions();
