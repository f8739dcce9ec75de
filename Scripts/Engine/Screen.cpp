#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Screen.h"

namespace KestuEngine
{
int32_t Screen_get_width() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Screen::get_width()")(); }
int32_t Screen_get_height() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Screen::get_height()")(); }
float Screen_get_dpi() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Screen::get_dpi()")(); }

VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Screen")
{
    VURDEL_METHOD("public static int get_width()", Screen_get_width);
    VURDEL_METHOD("public static int get_height()", Screen_get_height);
    VURDEL_METHOD("public static float get_dpi()", Screen_get_dpi);
}
}
