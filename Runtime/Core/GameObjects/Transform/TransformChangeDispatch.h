#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"

// A change system's slot 0..31, or -1 for none.
using TransformChangeSystemHandle = int32_t;
constexpr TransformChangeSystemHandle kNoTransformChangeSystem = -1;

// Called with up to 32 changed (hierarchy, index) pairs; may run on several
// worker threads at once.
using TransformChangedBatchCallback = void (*)(void* userData, uint32_t jobIndex, const TransformAccess* pairs, uint32_t count);
using TransformChangedCompletionCallback = void (*)(void* userData);

// Engine systems that mirror transform data learn here which transforms
// changed since they last looked. Each entry records which systems still have
// to see a change of it; hierarchies with such changes wait in a queue; a
// system harvests its changed entries in jobs, which clears them.
//
// Threads: registration, queueing and the queue compaction run on the main
// thread. During a harvest the range jobs own disjoint hierarchies; nothing
// may write a transform meanwhile.
class TransformChangeDispatch
{
public:
    TransformChangeDispatch();

    // Interest bits 0..3 (position, rotation, scale, fourth); -1 and an error
    // when all 32 slots are taken.
    TransformChangeSystemHandle RegisterSystem(uint32_t interest);
    // -1 is ignored; the handle becomes -1.
    void UnregisterSystem(TransformChangeSystemHandle& handle);

    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, TransformChangeSystemHandle handle, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, TransformChangeSystemHandle handle) const;
    // OR of the interest masks whose kind bit is set.
    uint32_t GetSystemsInterestedInKind(uint32_t kinds) const;
    uint32_t GetInterestMask(int kind) const { return m_InterestMasks[kind]; }

    // Queues the hierarchy when it has changes for a system other than the
    // Transform class system.
    void QueueTransformHierarchy(TransformHierarchy& hierarchy);
    void RemoveFromQueue(TransformHierarchy& hierarchy);
    const dynamic_array<TransformHierarchy*>& GetQueue() const { return m_Queue; }

    // Hands every entry changed for the system to batchCallback in batches of
    // 32 pairs, clearing them, then calls completion (when given).
    void GetAndClearChangedAsBatchedJobs(TransformChangeSystemHandle handle, TransformChangedBatchCallback batchCallback,
                                         void* userData, TransformChangedCompletionCallback completion);
    // The same into one array; pairs from different jobs arrive in no fixed order.
    size_t GetAndClearChanged(TransformChangeSystemHandle handle, dynamic_array<TransformAccess>& changed);

    uint32_t GetClassSystemBit() const { return m_ClassSystemBit; }
    void SetClassSystemBit(uint32_t bit) { m_ClassSystemBit = bit; }
    uint32_t GetRegisteredSystems() const { return m_RegisteredSystems; }

    // The process-wide instance, made by the runtime initialisation; null before and after.
    static TransformChangeDispatch* Get();

private:
    struct HarvestJobData;
    static void HarvestRange(void* data, unsigned jobIndex);
    void CompactQueueAfterHarvest(HarvestJobData& job);

    dynamic_array<TransformHierarchy*> m_Queue{kMemDynamicArray};
    uint32_t m_InterestMasks[kTransformChangeInterestKinds] = {};
    uint32_t m_RegisteredSystems = 0;
    uint32_t m_ClassSystemBit = 0;
};

// Forward to the process-wide dispatch; nothing while it does not exist.
void QueueTransformHierarchy(TransformHierarchy& hierarchy);
void RemoveFromTransformChangeQueue(TransformHierarchy& hierarchy);
// Copies interest masks 0, 1 and 2 into the hierarchy's three copies.
void CopyDispatchInterestMasks(TransformHierarchy& hierarchy);

// The system of the Transform class itself, registered by the class
// initialisation; every entry built from a Transform's own fields starts
// changed for it.
TransformChangeSystemHandle GetTransformClassSystem();
uint32_t GetTransformClassSystemBit();
// The change bits a fresh copy of instantiated transforms starts with: the
// Transform class system's.
inline uint32_t GetHierarchyInterestMask() { return GetTransformClassSystemBit(); }
void RegisterTransformClassSystem();
void UnregisterTransformClassSystem();
