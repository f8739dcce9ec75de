#include "Runtime/Camera/Scene/CullingGroup.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/AbandonedCullingGroups.h"

namespace
{
// Groups whose managed owner was finalised without Dispose. The finaliser
// thread may not destroy them: the main thread's culls read every listed
// group, so they wait here for the main thread.
Mutex s_AbandonedLock;
dynamic_array<CullingGroup*>& Abandoned()
{
    static dynamic_array<CullingGroup*> groups(kMemCulling);
    return groups;
}

// The group the managed object owns, taken from it (its pointer cleared).
CullingGroup* TakeGroup(ScriptingObjectPtr self)
{
    auto* group = static_cast<CullingGroup*>(ScriptingObjectGetCachedPtr(self));
    if (group != nullptr)
        ScriptingObjectSetCachedPtr(self, nullptr);
    return group;
}

const bool s_SlotStored = [] {
    GetPlayerLoopCallbacks()[kPlayerLoopDestroyAbandonedCullingGroups] = &DestroyAbandonedCullingGroups;
    return true;
}();
}

void CullingGroupBindings::Dispose(ScriptingObjectPtr self)
{
    if (CullingGroup* group = TakeGroup(self))
        KESTU_DELETE(group, kMemCulling);
}

void CullingGroupBindings::FinalizerFailure(ScriptingObjectPtr self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.");
    CullingGroup* group = TakeGroup(self);
    if (group == nullptr)
        return;
    Mutex::AutoLock lock(s_AbandonedLock);
    Abandoned().push_back(group);
}

size_t GetAbandonedCullingGroupCount()
{
    Mutex::AutoLock lock(s_AbandonedLock);
    return Abandoned().size();
}

void DestroyAbandonedCullingGroups()
{
    dynamic_array<CullingGroup*> groups(kMemCulling);
    {
        Mutex::AutoLock lock(s_AbandonedLock);
        groups.swap(Abandoned());
    }
    for (CullingGroup* group : groups)
        KESTU_DELETE(group, kMemCulling);
}
