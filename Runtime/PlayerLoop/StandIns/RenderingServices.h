#pragma once
#include <cstdint>

// Stand-in: what the frame asks of the splash screen, until that subsystem
// exists (the shaders' end-of-frame step is Runtime/Shaders/Shader.h; the
// procedural textures' step is Runtime/Graphics/Textures/Procedural/).
// Main thread. (The camera registry and the renderer scene are
// Runtime/Camera/RenderManager.h; render textures and their temporary pool
// are Runtime/Graphics/Textures/.)

// The splash overlay.
void DrawSplashOrWatermark();
