#include "Runtime/PlayerLoop/StandIns/RenderingServices.h"

void UpdateRenderTextures(double) {}

void UpdateSubstanceSystem() {}
void DrawSplashOrWatermark() {}

int GetDisplayCount() { return 1; }
bool IsDisplayActive(int displayIndex) { return displayIndex == 0; }
