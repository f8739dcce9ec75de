// Local writes made by a job that owns a whole hierarchy: the notifying
// writes' effects when no entry of the written subtree takes
// "OnTransformChanged", which makes sending the notice a matter of clearing
// the subtree's pending bits; queueing the hierarchy stays on the main thread.
#include "Runtime/Core/GameObjects/Transform/Transform.h"

namespace hierarchy_job_writes
{
void ClearSubtreePendingBits(TransformHierarchy& h, uint32_t index)
{
    int32_t i = static_cast<int32_t>(index);
    for (uint32_t k = h.subtreeSizes[index]; k > 0; --k, i = h.nextIndices[i])
        h.pendingChangeBits[i] = 0;
}

// After a changed store: the change systems of the mask marked, the notice's bits spent.
bool MarkStored(bool changed, const TransformAccess& access, uint32_t mask)
{
    if (!changed)
        return false;
    MarkSubtreeChangedSystems(*access.hierarchy, access.index, mask);
    ClearSubtreePendingBits(*access.hierarchy, access.index);
    return true;
}
} // namespace hierarchy_job_writes

using namespace hierarchy_job_writes;

bool Transform::SetLocalPositionInHierarchyJob(const Vector3f& position)
{
    return MarkStored(StoreLocalPosition(position), m_Access, GetPositionChangeMask(*m_Access.hierarchy));
}

bool Transform::SetLocalRotationInHierarchyJob(const Quaternionf& rotation)
{
    return MarkStored(StoreLocalRotation(rotation), m_Access, GetRotationChangeMask(*m_Access.hierarchy));
}

bool Transform::SetLocalScaleInHierarchyJob(const Vector3f& scale)
{
    return MarkStored(StoreLocalScale(scale), m_Access, GetScaleChangeMask(*m_Access.hierarchy));
}

bool Transform::HasChangeReceiverInSubtree() const
{
    const TransformHierarchy* h = m_Access.hierarchy;
    if (h == nullptr)
        return false;
    int32_t i = static_cast<int32_t>(m_Access.index);
    for (uint32_t k = h->subtreeSizes[m_Access.index]; k > 0; --k, i = h->nextIndices[i])
    {
        if (h->HasMessageBit(static_cast<uint32_t>(i)))
            return true;
    }
    return false;
}
