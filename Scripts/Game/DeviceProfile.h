#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// Device-dependent switches for the process, false at its start
// (StaticsOf<DeviceProfile_t>()): the menu sets them. Main thread.
struct DeviceProfile_t : VurdelObject
{
    struct Statics
    {
        bool modelMatch;  // the device model names the smaller-screen model: smaller effects, wider wrap margin
        bool soundOn;
    };
};
