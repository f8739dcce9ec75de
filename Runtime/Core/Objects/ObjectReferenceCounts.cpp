/*
 * Keeps a main-thread map from instance ID to holder count in which an ID without holders has no
 * entry: the first add creates it and the release that reaches 0 erases it. The two IDs given to
 * the map as its marker keys are turned away before any lookup.
 */
#include "Runtime/Core/Objects/ObjectReferenceCounts.h"

#include <climits>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
// No object gets the lowest ID: it marks the map's deleted entries.
constexpr InstanceID kDeletedReferenceKey = INT_MIN;

IntHashMap<int32_t>& Counts()
{
    AssertMsg(CurrentThreadIsMainThread(), "Object references are counted on the main thread");
    static IntHashMap<int32_t> counts(kInstanceIDNone, kDeletedReferenceKey, kMemBaseObject);
    return counts;
}
} // namespace

void AddObjectReference(InstanceID id)
{
    if (id != kInstanceIDNone && id != kDeletedReferenceKey)
        ++Counts()[id];
}

void ReleaseObjectReference(InstanceID id)
{
    if (id == kInstanceIDNone || id == kDeletedReferenceKey)
        return;
    auto found = Counts().find(id);
    // Releasing an ID that has no entry changes nothing, so no negative count is ever stored.
    if (found == Counts().end())
        return;
    if (--found->second <= 0)
        Counts().erase(found);
}

int32_t GetObjectReferenceCount(InstanceID id)
{
    if (id == kInstanceIDNone || id == kDeletedReferenceKey)
        return 0;
    auto found = Counts().find(id);
    return found != Counts().end() ? found->second : 0;
}
