/*
 * Exposes the operating system family and the device model to scripts as static getters, each a
 * direct internal call into the engine with nothing cached here.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/SystemInfo.h"

namespace KestuEngine
{
namespace
{
// The engine's number goes back unchanged and scripts read it as an OperatingSystemFamily, so 0
// means Other and 2 means Windows.
int32_t SystemInfo_get_operatingSystemFamily()
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.SystemInfo::get_operatingSystemFamily()")();
}
}

VurdelString* SystemInfo_get_deviceModel() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.SystemInfo::get_deviceModel()")(); }

// The engine answers Other on this platform.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.OperatingSystemFamily { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 }") {}

VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.SystemInfo")
{
    VURDEL_METHOD("public static OperatingSystemFamily get_operatingSystemFamily()", SystemInfo_get_operatingSystemFamily);
    VURDEL_METHOD("public static string get_deviceModel()", SystemInfo_get_deviceModel);
}
}
