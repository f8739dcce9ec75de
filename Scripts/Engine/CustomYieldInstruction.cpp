/*
 * Supplies the enumerator half of a script wait: each MoveNext asks the derived class's
 * keepWaiting and hands its answer back, so the enumerator runs on while that is true. The base
 * class holds no state, which is why its constructor and Reset are empty and Current is null.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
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
    // The cast has to match get_keepWaiting's signature, the object in and a bool out, because the
    // compiler cannot check it.
    return reinterpret_cast<bool (*)(CustomYieldInstruction_t*)>(VirtualBody(self, keepWaiting))(self);
}
VurdelObject* CustomYieldInstruction_get_Current(CustomYieldInstruction_t*) { return nullptr; }

VURDEL_CLASS(CustomYieldInstruction_t, "KestuEngine.dll", "public abstract class KestuEngine.CustomYieldInstruction : IEnumerator")
{
    VURDEL_METHOD("protected .ctor()", CustomYieldInstruction_ctor);
    VURDEL_METHOD("public virtual bool MoveNext()", CustomYieldInstruction_MoveNext);
    VURDEL_METHOD("public virtual object get_Current()", CustomYieldInstruction_get_Current);
    VURDEL_METHOD("public virtual void Reset()", CustomYieldInstruction_Reset);
    VURDEL_ABSTRACT_METHOD("public abstract bool get_keepWaiting()");
}
}
