/*
 * Holds the single hook table that all callers share, made on the first call.
 */
#include "Runtime/Camera/Lighting/StandIns/HaloRegistry.h"

HaloRegistryHooks& GetHaloRegistryHooks()
{
    static HaloRegistryHooks s_Hooks;
    return s_Hooks;
}
