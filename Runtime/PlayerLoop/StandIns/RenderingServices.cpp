#include "Runtime/PlayerLoop/StandIns/RenderingServices.h"

void UpdateRenderTextures(double) {}

void UpdateSubstanceSystem() {}
void DrawSplashOrWatermark() {}
