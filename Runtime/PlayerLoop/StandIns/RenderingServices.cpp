#include "Runtime/PlayerLoop/StandIns/RenderingServices.h"

bool RenderManagerAnyCameraNeedsMotionVectors() { return false; }
void RenderManagerSaveCameraMatrices() {}
void RenderManagerRenderOffscreenCameras() {}
void RenderManagerRenderCameras(int) {}
void RenderManagerClearCameraIntermediateRenderers() {}

void RendererSceneUpdateVisibilityHistory() {}
void RendererSceneClearIntermediateRenderers() {}
void PrepareSceneForCulling() {}

void ReleaseOldTemporaryRenderTextures(int) {}
void SetBackBufferActive() {}
void UpdateRenderTextures(double) {}

void ProcessPendingShaderAndMaterialLists() {}
void UpdateSubstanceSystem() {}
void DrawSplashOrWatermark() {}

int GetDisplayCount() { return 1; }
bool IsDisplayActive(int displayIndex) { return displayIndex == 0; }
