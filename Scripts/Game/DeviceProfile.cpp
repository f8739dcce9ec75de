/*
 * Exposes two process-wide switches to the script runtime as static fields of one class.
 */
#include "Scripts/Game/DeviceProfile.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

VURDEL_CLASS(DeviceProfile_t, "Assembly - Game.dll", "public static class DeviceProfile")
{
    VURDEL_STATIC_FIELD("public static bool modelMatch", modelMatch);
    VURDEL_STATIC_FIELD("public static bool soundOn", soundOn);
}
