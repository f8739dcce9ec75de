/*
 * Holds one flag, which the setter overwrites and the query returns.
 */
#include "Runtime/Settings/StandIns/GraphicsDevicePresence.h"

namespace
{
bool s_GfxDevicePresent = false;
}

bool IsGfxDevice() { return s_GfxDevicePresent; }
void SetGfxDevicePresent(bool present) { s_GfxDevicePresent = present; }
