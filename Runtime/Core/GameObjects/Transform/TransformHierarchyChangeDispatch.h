#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"

using TransformHierarchyChangeSystemHandle = int32_t;
constexpr TransformHierarchyChangeSystemHandle kNoTransformHierarchyChangeSystem = -1;

// Called at once with the affected entries of a structural change.
using TransformHierarchyChangeCallback = void (*)(const TransformAccess* pairs, uint32_t count);

// Systems told immediately when a subtree moves to another parent or other
// storage, when children change, or when transforms are destroyed
// (TransformHierarchyChangeKind). Main thread only.
class TransformHierarchyChangeDispatch
{
public:
    // -1 and an error when all 31 slots are taken.
    TransformHierarchyChangeSystemHandle RegisterSystem(uint32_t interestKinds, TransformHierarchyChangeCallback callback);
    void UnregisterSystem(TransformHierarchyChangeSystemHandle& handle);
    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, TransformHierarchyChangeSystemHandle handle, bool interested);

    // Offers the subtree at index to every system whose kinds meet kind.
    void DispatchSubtree(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kind) const;
    // Offers the entry and each of its ancestors.
    void DispatchAncestors(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kind) const;

    uint32_t GetRegisteredSystems() const { return m_RegisteredSystems; }

    // The process-wide instance, made by the runtime initialisation; null before and after.
    static TransformHierarchyChangeDispatch* Get();

private:
    struct System
    {
        uint32_t interest;
        TransformHierarchyChangeCallback callback;
    };

    template <class EntryWalk>
    void Dispatch(const TransformHierarchy& hierarchy, uint32_t entryCount, uint32_t kind, EntryWalk walk) const;

    uint32_t m_RegisteredSystems = 0;
    System m_Systems[kMaxTransformHierarchyChangeSystems] = {};
};

// Forward to the process-wide dispatch; nothing while it does not exist.
void DispatchTransformSubtreeChange(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kind);
void DispatchTransformAncestorsChange(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kind);
