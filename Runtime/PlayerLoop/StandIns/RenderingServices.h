#pragma once
#include <cstdint>

// Stand-in: what the frame asks of procedural textures and the splash
// screen, until those subsystems exist (the shaders'
// end-of-frame step is Runtime/Shaders/Shader.h).
// Main thread. (The camera registry and the renderer scene are
// Runtime/Camera/RenderManager.h; render textures and their temporary pool
// are Runtime/Graphics/Textures/.)

// Procedural textures, the splash overlay.
void UpdateSubstanceSystem();
void DrawSplashOrWatermark();
