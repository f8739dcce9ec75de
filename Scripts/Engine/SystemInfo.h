#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The device's description as scripts read it.
namespace KestuEngine
{
VurdelString* SystemInfo_get_deviceModel();
}
