/*
 * Backs the managed KestuString.Format by handing the format and its arguments to the runtime's
 * formatter, and declares the KestuEngine.dll image together with its list of namespaces.
 */
#include "Scripts/Engine/KestuString.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"

namespace KestuEngine
{
VurdelString* KestuString_Format(VurdelString* format, VurdelArray* args)
{
    VURDEL_METHOD_FRAME(KestuString_Format);
    return vurdel::FormatString(format, args);
}

VURDEL_IMAGE("KestuEngine.dll", "KestuEngine; KestuEngine.Events; System.Reflection; System.Threading");

VURDEL_TYPE("KestuEngine.dll", "public static class KestuEngine.KestuString")
{
    VURDEL_METHOD("public static string Format(string fmt, params object[] args)", KestuString_Format);
}
}
