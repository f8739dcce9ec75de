/*
 * Draws nothing, so the frame can call it at any time.
 */
#include "Runtime/PlayerLoop/StandIns/RenderingServices.h"

void DrawSplashOrWatermark() {}
