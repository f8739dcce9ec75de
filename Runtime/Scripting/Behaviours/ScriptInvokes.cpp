/*
 * Turns script invokes into entries of the delayed call manager, keyed by the behaviour's instance
 * ID and the shared InvokeCallback. ScheduleInvoke queues an entry with its own copy of the method
 * name, and InvokeCallback later calls the method by that name. The cancel and query functions
 * find entries again by the same ID and callback, narrowed by NameMatches where a name is given.
 */
#include "Runtime/Scripting/Behaviours/ScriptInvokes.h"

#include <cstring>

#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/Behaviours/BehaviourLimits.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"

namespace
{
// The user data of a pending invoke: its own copy of the method name.
char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(AllocateWithLabel(length + 1, 1, kMemVurdel, kAllocateOptionNone, __FILE__, __LINE__));
    std::memcpy(copy, name, length + 1);
    return copy;
}

void FreeName(void* name)
{
    FreeWithLabel(name, kMemVurdel);
}

// The cast holds because ScheduleInvoke queues this callback with the ID of a VurdelBehaviour. A
// behaviour without a managed instance skips the call.
int32_t InvokeCallback(Object* object, void* name)
{
    VurdelBehaviour& behaviour = static_cast<VurdelBehaviour&>(*object);
    if (behaviour.GetInstance() != nullptr)
        behaviour.CallMethodByName(static_cast<const char*>(name));
    // A one-shot call's copy is freed now; a repeating call keeps its own.
    return 1;
}

int32_t NameMatches(void* pending, void* name)
{
    return std::strcmp(static_cast<const char*>(pending), static_cast<const char*>(name)) == 0 ? 1 : 0;
}
}

void ScheduleInvoke(VurdelBehaviour& behaviour, const char* name, float delay, float repeatRate)
{
    // Written as a negated comparison so that NaN is refused too. A rate of 0.5 or 0 passes, while
    // -1 raises.
    if (!(repeatRate > kMinimumInvokeRepeatRate) && repeatRate != 0.0f)
        RaiseKestuException("Invoke repeat rate has to be larger than 0.00001F)");
    // The entry takes over the name copy, and FreeName goes along to release it.
    ScheduleDelayedCall(&InvokeCallback, behaviour.GetInstanceID(), CopyName(name != nullptr ? name : ""), &FreeName, kInvokeMode, delay,
                        repeatRate);
}

void CancelInvokeByName(VurdelBehaviour& behaviour, const char* name)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelDelayedCalls(behaviour.GetInstanceID(), &InvokeCallback, &NameMatches, const_cast<char*>(name != nullptr ? name : ""));
}

void CancelAllInvokes(VurdelBehaviour& behaviour)
{
    // Without a matcher the name plays no part. A missing manager means there is nothing to
    // cancel.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelDelayedCalls(behaviour.GetInstanceID(), &InvokeCallback, nullptr, nullptr);
}

bool IsInvokingByName(const VurdelBehaviour& behaviour, const char* name)
{
    const DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && calls->HasDelayedCall(behaviour.GetInstanceID(), &InvokeCallback, &NameMatches, const_cast<char*>(name != nullptr ? name : ""));
}

bool IsInvokingAny(const VurdelBehaviour& behaviour)
{
    const DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && calls->HasDelayedCall(behaviour.GetInstanceID(), &InvokeCallback, nullptr, nullptr);
}
