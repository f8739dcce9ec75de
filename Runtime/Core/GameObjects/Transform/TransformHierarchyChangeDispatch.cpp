/*
 * Tells registered systems at once about structural changes to transforms. A system's handle is
 * its slot number and also its bit position in the per-entry interest masks, so a system is called
 * only if its kinds meet the change and at least one visited entry carries its bit. Both public
 * walks, down a subtree and up the ancestors, feed one shared routine that collects the matching
 * entries for each system. The single instance lives between the runtime's initialise and cleanup
 * callbacks.
 */
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyChangeDispatch.h"

#include <new>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/TransformPairBuffer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
TransformHierarchyChangeDispatch* s_HierarchyDispatch = nullptr;

void CreateHierarchyChangeDispatch(void*)
{
    if (s_HierarchyDispatch == nullptr)
        s_HierarchyDispatch = KESTU_NEW(TransformHierarchyChangeDispatch, kMemDefault)();
}

void DestroyHierarchyChangeDispatch(void*)
{
    KESTU_DELETE(s_HierarchyDispatch, kMemDefault);
    // Clearing the pointer turns the forwarding functions at the end back into no-ops and lets a
    // later initialisation create a new instance.
    s_HierarchyDispatch = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_HierarchyDispatchLifetime(&CreateHierarchyChangeDispatch, &DestroyHierarchyChangeDispatch,
                                                                      kTransformDispatchOrder);
} // namespace

TransformHierarchyChangeDispatch* TransformHierarchyChangeDispatch::Get() { return s_HierarchyDispatch; }

TransformHierarchyChangeSystemHandle TransformHierarchyChangeDispatch::RegisterSystem(uint32_t interestKinds,
                                                                                      TransformHierarchyChangeCallback callback)
{
    for (int s = 0; s < kMaxTransformHierarchyChangeSystems; ++s)
    {
        // A slot is free while its interest is 0.
        if (m_Systems[s].interest != 0)
            continue;
        // The kinds must not be 0, because the slot would still count as free and go to the next
        // system that registers.
        m_Systems[s] = {interestKinds, callback};
        m_RegisteredSystems |= 1u << s;
        return s;
    }
    LogMessageWithLocation("TransformHierarchyChangeDispatch only supports up to 31 systems", 0, __FILE__, __LINE__, kLogModeError);
    return kNoTransformHierarchyChangeSystem;
}

void TransformHierarchyChangeDispatch::UnregisterSystem(TransformHierarchyChangeSystemHandle& handle)
{
    if (handle == kNoTransformHierarchyChangeSystem)
        return;
    m_RegisteredSystems &= ~(1u << handle);
    // Resetting the slot makes its interest 0 and so frees it. The interest bits stored in the
    // hierarchies are not touched here.
    m_Systems[handle] = {};
    handle = kNoTransformHierarchyChangeSystem;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& h, uint32_t index,
                                                           TransformHierarchyChangeSystemHandle handle, bool interested)
{
    // The handle must be a registered one; -1 is not a valid shift count.
    const uint32_t bit = 1u << handle;
    h.hierarchyInterestedSystems[index] = interested ? (h.hierarchyInterestedSystems[index] | bit)
                                                     : (h.hierarchyInterestedSystems[index] & ~bit);
}

template <class EntryWalk>
void TransformHierarchyChangeDispatch::Dispatch(const TransformHierarchy& h, uint32_t entryCount, uint32_t kind, EntryWalk walk) const
{
    if (entryCount == 0)
        return;
    // One buffer, sized for the case that every visited entry matches, is refilled for each
    // system, so a callback must not keep the pointer after it returns.
    TransformPairBuffer<TransformAccess> pairs(entryCount);
    for (int s = 0; s < kMaxTransformHierarchyChangeSystems; ++s)
    {
        const System& system = m_Systems[s];
        if ((kind & system.interest) == 0 || system.callback == nullptr)
            continue;
        const uint32_t bit = 1u << s;
        uint32_t count = 0;
        // The walk is repeated for each interested system, so callbacks must leave the links being
        // followed intact. The system in slot 3 is matched by bit 1 << 3 = 8.
        walk([&](int32_t i) {
            if (h.hierarchyInterestedSystems[i] & bit)
                pairs[count++] = {const_cast<TransformHierarchy*>(&h), static_cast<uint32_t>(i)};
        });
        // A system that tracks none of the visited entries is not called, so callbacks never see
        // an empty list.
        if (count > 0)
            system.callback(pairs.data(), count);
    }
}

void TransformHierarchyChangeDispatch::DispatchSubtree(const TransformHierarchy& h, uint32_t index, uint32_t kind) const
{
    const uint32_t n = h.subtreeSizes[index];
    Dispatch(h, n, kind, [&](auto&& visit) {
        int32_t i = static_cast<int32_t>(index);
        for (uint32_t k = 0; k < n; ++k, i = h.nextIndices[i])
            visit(i);
    });
}

void TransformHierarchyChangeDispatch::DispatchAncestors(const TransformHierarchy& h, uint32_t index, uint32_t kind) const
{
    // The chain is walked once to size the buffer, the entry itself included: an entry two levels
    // below the root gives 3. The pairs then run from the entry up to the root.
    uint32_t depth = 0;
    for (int32_t i = static_cast<int32_t>(index); i != -1; i = h.parentIndices[i])
        ++depth;
    Dispatch(h, depth, kind, [&](auto&& visit) {
        for (int32_t i = static_cast<int32_t>(index); i != -1; i = h.parentIndices[i])
            visit(i);
    });
}

void DispatchTransformSubtreeChange(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kind)
{
    if (s_HierarchyDispatch != nullptr)
        s_HierarchyDispatch->DispatchSubtree(hierarchy, index, kind);
}

void DispatchTransformAncestorsChange(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kind)
{
    if (s_HierarchyDispatch != nullptr)
        s_HierarchyDispatch->DispatchAncestors(hierarchy, index, kind);
}
