#pragma once
#include <cstdint>

// Stand-in: what the frame asks of cameras, renderers, render textures,
// shaders, textures and the splash screen, until those subsystems exist. No
// camera, renderer or pooled texture exists yet, so each call has nothing to
// work on. Main thread.

// Cameras (render manager).
bool RenderManagerAnyCameraNeedsMotionVectors();
void RenderManagerSaveCameraMatrices();
void RenderManagerRenderOffscreenCameras();
void RenderManagerRenderCameras(int displayIndex);
void RenderManagerClearCameraIntermediateRenderers();

// The renderer scene.
void RendererSceneUpdateVisibilityHistory();
void RendererSceneClearIntermediateRenderers();
void PrepareSceneForCulling();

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
