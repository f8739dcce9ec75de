/*
 * Turns references from several sources (a reference walk, reported script objects, a mesh
 * renderer's fields) into marks on one collection's object table. They meet in MarkInstanceID,
 * which sets a bit in the entry's flags and queues its index on the walker for a later visit.
 * Because the bit is set before queueing, an object is queued there at most once and reference
 * cycles come to an end.
 */
#include "Runtime/Misc/GenericSlowGarbageCollector.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Misc/GarbageCollectorState.h"
#include "Runtime/Misc/UnloadLimits.h"
#include "Runtime/Scripting/ScriptingObjects.h"

int32_t GenericSlowGarbageCollector::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    MarkInstanceID(instanceID, *m_Walker);
    return instanceID;
}

int32_t GenericSlowGarbageCollector::MarkInstanceID(InstanceID id, GarbageCollectorWalker& walker)
{
    if (id == kInstanceIDNone)
        return -1;
    GarbageCollectorState& state = *walker.state;
    const int32_t index = FindCollectorIndex(state, id);
    // An answer of -1 does not mean the object is dead: entries marked at the start are left out
    // of the lookup too.
    if (index < 0 || static_cast<size_t>(index) >= state.objects.size())
        return -1;
    uint32_t& flags = state.objects[index].flags;
    if ((flags & kCollectorMarkedBit) == 0)
    {
        flags |= kCollectorMarkedBit;
        // The type index shares the flags word with the mark bits, so it is masked out first. An
        // object of a skipped type stays marked but is not queued.
        const bool skipped = state.skipTypes != nullptr && state.skipTypes->test(flags & kCollectorTypeIndexMask);
        if (!skipped)
            walker.queue.push_back(index);
    }
    return index;
}

GarbageCollectorWalker::GarbageCollectorWalker(GarbageCollectorState& collectorState)
    : state(&collectorState), queue(kMemDynamicArray), transfer(kGarbageCollectorWalkFlags, false), collector(*this)
{
    // Set in the body because the collector member is constructed after the transfer.
    transfer.SetGenerateIDFunctor(&collector);
}

void InitGarbageCollectorWalker(GarbageCollectorWalker& walker, GarbageCollectorState& state)
{
    // The collector needs no reset, as it already points at this walker.
    walker.state = &state;
    walker.queue.clear();
    walker.liveness = nullptr;
    walker.transfer.SetGenerateIDFunctor(&walker.collector);
}

void InvokeCollectorCallbacks(GarbageCollectorWalker& walker)
{
    GlobalCallbacks::Get().extraUnloadRoots.Invoke(walker);
}

// The untyped walker must point to a GarbageCollectorWalker; it is cast back without a check.
void MarkReportedScriptObjects(ScriptingObjectPtr* objects, int32_t count, void* walker)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(objects[i]));
        GenericSlowGarbageCollector::MarkInstanceID(native != nullptr ? native->GetInstanceID() : kInstanceIDNone,
                                                    *static_cast<GarbageCollectorWalker*>(walker));
    }
}

void BeforeScriptReachabilityWalk()
{
    GetMemoryManager();
    MemoryManager::OnReachabilityWalkBegin();
}

void AfterScriptReachabilityWalk()
{
    GetMemoryManager();
    MemoryManager::OnReachabilityWalkEnd();
}

void MarkMeshRendererReferences(const InstanceID* materials, size_t materialCount, InstanceID probeAnchor, InstanceID additionalVertexStreams,
                                GarbageCollectorWalker& walker)
{
    // Empty material slots need no test here, since MarkInstanceID ignores ID 0.
    for (size_t i = 0; i < materialCount; ++i)
        GenericSlowGarbageCollector::MarkInstanceID(materials[i], walker);
    GenericSlowGarbageCollector::MarkInstanceID(probeAnchor, walker);
    GenericSlowGarbageCollector::MarkInstanceID(additionalVertexStreams, walker);
}
