/*
 * Gives scripts the engine's clocks and the objects a coroutine yields to wait. Clock getters ask
 * the engine on each call and keep nothing. Frame-end and fixed-update waits are empty marker
 * objects, and WaitForSeconds only carries a number for the engine to read. Waits built on
 * EnumeratorYieldInstruction decide for themselves: MoveNext calls the class's own keepWaiting
 * through the vtable, which WaitForRealSeconds answers by comparing the clock with a stored end
 * time.
 */
#include "Scripts/Engine/Time.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
namespace
{
// Must stay without fields. Scripts see WaitForSeconds as derived from this class, but
// WaitForSeconds_t derives directly from VurdelObject, so a field added here would put the two
// layouts out of step and m_Seconds would no longer come first.
struct YieldInstruction_t : VurdelObject
{
};
struct WaitForEndOfFrame_t : YieldInstruction_t
{
};
struct WaitForFixedUpdate_t : YieldInstruction_t
{
};

void YieldInstruction_ctor(YieldInstruction_t*) {}
void WaitForEndOfFrame_ctor(WaitForEndOfFrame_t*) {}
void WaitForFixedUpdate_ctor(WaitForFixedUpdate_t*) {}

void EnumeratorYieldInstruction_ctor(EnumeratorYieldInstruction_t*) {}
VurdelObject* EnumeratorYieldInstruction_get_Current(EnumeratorYieldInstruction_t*) { return nullptr; }
// Does not rewind: a WaitForRealSeconds keeps its old end time, so yielding the same object again
// after it has run out does not wait.
void EnumeratorYieldInstruction_Reset(EnumeratorYieldInstruction_t*) {}

// The override of the abstract keepWaiting in the instruction's class.
bool KeepWaiting(EnumeratorYieldInstruction_t* self)
{
    // Looked up once, on the first call. The slot number found in the abstract base holds for
    // every derived class, because an override takes the slot of the method it overrides.
    static const int32_t slot = vurdel::FindMethod(vurdel::ClassOf<EnumeratorYieldInstruction_t>(), "get_keepWaiting", 0)->slot;
    // The number comes from the base but the body from the object's own class. The cast must match
    // the override's real signature: the object in, a bool out.
    return reinterpret_cast<bool (*)(EnumeratorYieldInstruction_t*)>(self->klass->vtable[slot]->body)(self);
}
// True means keep waiting, so the enumerator ends on the first step where keepWaiting is false.
bool EnumeratorYieldInstruction_MoveNext(EnumeratorYieldInstruction_t* self) { return KeepWaiting(self); }

// Created at 10.0 with a time of 2.5, the end time is 12.5: a test at 12.4 keeps waiting, one at
// exactly 12.5 ends. A zero or negative time ends at the first test.
bool WaitForRealSeconds_get_keepWaiting(WaitForRealSeconds_t* self) { return Time_get_realtimeSinceStartup() < self->waitTime; }
}

// Stores the duration only; unlike the real-time wait, it reads no clock here.
void WaitForSeconds_ctor(WaitForSeconds_t* self, float seconds) { self->m_Seconds = seconds; }
void WaitForRealSeconds_ctor(WaitForRealSeconds_t* self, float time) { self->waitTime = Time_get_realtimeSinceStartup() + time; }

float Time_get_deltaTime() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Time::get_deltaTime()")(); }
float Time_get_unscaledTime() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Time::get_unscaledTime()")(); }
float Time_get_unscaledDeltaTime() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Time::get_unscaledDeltaTime()")(); }
int32_t Time_get_frameCount() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Time::get_frameCount()")(); }
float Time_get_realtimeSinceStartup()
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Time::get_realtimeSinceStartup()")();
}

// Time has only static methods and no C++ struct, hence VURDEL_TYPE where the classes with objects
// use VURDEL_CLASS.
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Time")
{
    VURDEL_METHOD("public static float get_deltaTime()", Time_get_deltaTime);
    VURDEL_METHOD("public static float get_unscaledTime()", Time_get_unscaledTime);
    VURDEL_METHOD("public static float get_unscaledDeltaTime()", Time_get_unscaledDeltaTime);
    VURDEL_METHOD("public static int get_frameCount()", Time_get_frameCount);
    VURDEL_METHOD("public static float get_realtimeSinceStartup()", Time_get_realtimeSinceStartup);
}

// The engine's coroutine step tells these apart by their class names.
VURDEL_CLASS(YieldInstruction_t, "KestuEngine.dll", "public class KestuEngine.YieldInstruction")
{
    VURDEL_METHOD("public .ctor()", YieldInstruction_ctor);
}
VURDEL_CLASS(WaitForEndOfFrame_t, "KestuEngine.dll", "public sealed class KestuEngine.WaitForEndOfFrame : YieldInstruction")
{
    VURDEL_METHOD("public .ctor()", WaitForEndOfFrame_ctor);
}
VURDEL_CLASS(WaitForFixedUpdate_t, "KestuEngine.dll", "public sealed class KestuEngine.WaitForFixedUpdate : YieldInstruction")
{
    VURDEL_METHOD("public .ctor()", WaitForFixedUpdate_ctor);
}
// The engine reads m_Seconds, the first field, straight from the object.
VURDEL_CLASS(WaitForSeconds_t, "KestuEngine.dll", "public sealed class KestuEngine.WaitForSeconds : YieldInstruction")
{
    VURDEL_FIELD("internal float m_Seconds", m_Seconds);
    VURDEL_METHOD("public .ctor(float seconds)", WaitForSeconds_ctor);
}

VURDEL_CLASS(EnumeratorYieldInstruction_t, "KestuEngine.dll", "public abstract class KestuEngine.EnumeratorYieldInstruction : IEnumerator")
{
    VURDEL_METHOD("protected .ctor()", EnumeratorYieldInstruction_ctor);
    // KeepWaiting finds this by the name get_keepWaiting and a parameter count of zero, so a
    // change to either must be made there too.
    VURDEL_ABSTRACT_METHOD("public abstract bool get_keepWaiting()");
    VURDEL_METHOD("public virtual object get_Current()", EnumeratorYieldInstruction_get_Current);
    VURDEL_METHOD("public virtual bool MoveNext()", EnumeratorYieldInstruction_MoveNext);
    VURDEL_METHOD("public virtual void Reset()", EnumeratorYieldInstruction_Reset);
}

VURDEL_CLASS(WaitForRealSeconds_t, "KestuEngine.dll", "public class KestuEngine.WaitForRealSeconds : EnumeratorYieldInstruction")
{
    VURDEL_FIELD("private float waitTime", waitTime);
    VURDEL_METHOD("public .ctor(float time)", WaitForRealSeconds_ctor);
    VURDEL_METHOD("public override bool get_keepWaiting()", WaitForRealSeconds_get_keepWaiting);
}
}
