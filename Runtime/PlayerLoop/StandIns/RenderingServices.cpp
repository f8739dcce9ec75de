#include "Runtime/PlayerLoop/StandIns/RenderingServices.h"

void UpdateSubstanceSystem() {}
void DrawSplashOrWatermark() {}
