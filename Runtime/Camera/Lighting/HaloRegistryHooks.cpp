/*
 * Holds the one process-wide hook table, created on first call.
 */
#include "Runtime/Camera/Lighting/HaloRegistryHooks.h"

HaloRegistryHooks& GetHaloRegistryHooks()
{
    static HaloRegistryHooks s_Hooks;
    return s_Hooks;
}
