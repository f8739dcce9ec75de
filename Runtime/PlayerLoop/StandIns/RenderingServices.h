#pragma once
#include <cstdint>

// Stand-in: what the frame asks of render textures, shaders, textures and
// the splash screen, until those subsystems exist. No pooled texture exists
// yet, so each call has nothing to work on. Main thread. (The camera
// registry and the renderer scene are Runtime/Camera/RenderManager.h.)

// Render textures: the temporary pool, the back buffer as target, the
// once-per-frame update of render-texture users.
void ReleaseOldTemporaryRenderTextures(int frames);
void SetBackBufferActive();
void UpdateRenderTextures(double currentTime);

// Shaders, procedural textures, the splash overlay.
void ProcessPendingShaderAndMaterialLists();
void UpdateSubstanceSystem();
void DrawSplashOrWatermark();

// Displays the shell reports: only the main display, index 0.
int GetDisplayCount();
bool IsDisplayActive(int displayIndex);
