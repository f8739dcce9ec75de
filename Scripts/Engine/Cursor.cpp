/*
 * Forwards the script class Cursor's two accessors to the engine calls named by their signature
 * strings, then declares them to scripts; no state is kept on this side.
 */
#include "Scripts/Engine/Cursor.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
void Cursor_set_visible(bool value) { KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Cursor::set_visible(System.Boolean)")(value); }
// The enum travels as its int32 value, so 1 reaches scripts as Locked.
int32_t Cursor_get_lockState() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Cursor::get_lockState()")(); }

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.CursorLockMode { None = 0, Locked = 1 }") {}

VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Cursor")
{
    VURDEL_METHOD("public static void set_visible(bool value)", Cursor_set_visible);
    VURDEL_METHOD("public static CursorLockMode get_lockState()", Cursor_get_lockState);
}
}
