#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Handles.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
void CustomYieldInstruction_ctor(CustomYieldInstruction_t*) {}
void CustomYieldInstruction_Reset(CustomYieldInstruction_t*) {}
}

// keepWaiting is virtual: the derived class decides.
bool CustomYieldInstruction_MoveNext(CustomYieldInstruction_t* self)
{
    VURDEL_METHOD_FRAME(CustomYieldInstruction_MoveNext);
    static const VurdelMethod* keepWaiting = LibraryMethod(vurdel::ClassOf<CustomYieldInstruction_t>(), "get_keepWaiting", 0);
    return reinterpret_cast<bool (*)(CustomYieldInstruction_t*)>(VirtualBody(self, keepWaiting))(self);
}
VurdelObject* CustomYieldInstruction_get_Current(CustomYieldInstruction_t*) { return nullptr; }

void Cursor_set_visible(bool value) { KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Cursor::set_visible(System.Boolean)")(value); }
int32_t Cursor_get_lockState() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Cursor::get_lockState()")(); }

VURDEL_CLASS(CustomYieldInstruction_t, "KestuEngine.dll", "public abstract class KestuEngine.CustomYieldInstruction : IEnumerator")
{
    VURDEL_METHOD("protected .ctor()", CustomYieldInstruction_ctor);
    VURDEL_METHOD("public virtual bool MoveNext()", CustomYieldInstruction_MoveNext);
    VURDEL_METHOD("public virtual object get_Current()", CustomYieldInstruction_get_Current);
    VURDEL_METHOD("public virtual void Reset()", CustomYieldInstruction_Reset);
    VURDEL_ABSTRACT_METHOD("public abstract bool get_keepWaiting()");
}

// On this platform the visibility has no effect and the lock state is always 0.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.CursorLockState { Unlocked = 0 }") {}

VURDEL_TYPE("KestuEngine.dll", "public static class KestuEngine.Cursor")
{
    VURDEL_METHOD("public static void set_visible(bool value)", Cursor_set_visible);
    VURDEL_METHOD("public static CursorLockState get_lockState()", Cursor_get_lockState);
}
}
