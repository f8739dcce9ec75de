/*
 * Keeps one replaceable refresh function; with none set, or null set, refreshing does nothing.
 */
#include "Runtime/Camera/StandIns/Lights.h"

namespace
{
LightsRefresh s_LightsRefresh = nullptr;
}

void SetLightsRefresh(LightsRefresh refresh) { s_LightsRefresh = refresh; }

void RefreshAllLights()
{
    if (s_LightsRefresh != nullptr)
        s_LightsRefresh();
}
