/*
 * Keeps the shared storage of a transform tree in step with the parent and child pointers of its
 * Transform objects. Values are copied into the new place first, then each Transform is bound to
 * its new entry, and old storage is destroyed only after that, since until then the bindings and
 * the values still lead to it. Rebuilding and growing announce the storage change themselves,
 * while moving entries returns the change kind instead. Entry indices can change in a rebuild, a
 * growth or a move to other storage, so an index read earlier must not be used afterwards.
 */
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyBuild.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"

namespace
{
// Fills the entry at p from the transform's old entry, or from its serialized
// fields when it had no hierarchy.
void FillBuiltEntry(TransformHierarchy& h, int32_t p, Transform& t)
{
    h.transforms[p] = &t;
    h.pendingChangeBits[p] = 0;
    const TransformAccess old = t.GetTransformAccess();
    // A member that already had storage keeps its interests and its unseen change marks, so no
    // system loses a change through the rebuild.
    if (old.hierarchy != nullptr)
    {
        h.localTRS[p] = old.hierarchy->localTRS[old.index];
        h.scaleKinds[p] = old.hierarchy->scaleKinds[old.index];
        h.SetMessageBit(p, old.hierarchy->HasMessageBit(old.index));
        h.changedSystems[p] = old.hierarchy->changedSystems[old.index];
        h.interestedSystems[p] = old.hierarchy->interestedSystems[old.index];
        h.hierarchyInterestedSystems[p] = old.hierarchy->hierarchyInterestedSystems[old.index];
    }
    else
    {
        TransformTRS& trs = h.localTRS[p];
        trs.SetPosition(t.SerializedLocalPosition());
        trs.rotation = t.SerializedLocalRotation();
        trs.SetScale(t.SerializedLocalScale());
        h.scaleKinds[p] = ComputeScaleKind(trs.GetScale());
        GameObject* owner = t.GetGameObjectPtr();
        h.SetMessageBit(p, owner != nullptr && owner->WillHandleMessage(TransformMessages::kOnTransformChanged));
        // A new entry starts as both tracked by and changed for the Transform class's own system;
        // other systems have to register their interest later.
        h.changedSystems[p] = GetTransformClassSystemBit();
        h.interestedSystems[p] = GetTransformClassSystemBit();
        h.hierarchyInterestedSystems[p] = 0;
    }
    // The hierarchy-wide mask has to cover every entry's marks, because it summarises which
    // systems have changes here.
    h.combinedChangedSystems |= h.changedSystems[p];
}

void MarkMovedSubtree(Transform& moved)
{
    const TransformAccess access = moved.GetTransformAccess();
    MarkSubtreeChangedSystems(*access.hierarchy, access.index, GetScaleChangeMask(*access.hierarchy));
}
} // namespace

void RebuildTransformHierarchy(Transform& transform)
{
    Transform& root = transform.GetRoot();
    TransformHierarchy* previous = root.GetTransformAccess().hierarchy;
    const uint32_t count = static_cast<uint32_t>(root.CountTree());
    TransformHierarchy* h = CreateTransformHierarchy(count, root.GetMemoryLabel());
    // The capacity equals the number of transforms in the tree, so the loop below uses up all
    // entries and no free list remains.
    h->firstFreeIndex = -1;

    // Depth-first pre-order without recursion: a stack of (transform, entry,
    // next child to visit); the subtree size is known once all children are done.
    struct Frame
    {
        Transform* transform;
        int32_t entry;
        int childCursor;
    };
    dynamic_array<Frame> stack(kMemTempAlloc);
    int32_t position = 0;
    // Entries are numbered in visiting order, so a parent has a lower index than its descendants
    // and a subtree fills consecutive indices.
    auto enter = [&](Transform& t, int32_t parentEntry) {
        const int32_t p = position++;
        FillBuiltEntry(*h, p, t);
        h->parentIndices[p] = parentEntry;
        stack.push_back({&t, p, 0});
    };
    enter(root, -1);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.childCursor < top.transform->GetChildrenCount())
        {
            // The cursor is advanced before the push, and top is not used after it, because
            // growing the stack may move the frames and leave the reference dangling.
            Transform& child = top.transform->GetChild(top.childCursor++);
            enter(child, top.entry);
            continue;
        }
        // For a root with children A and C, where A has child B, the entries are root 0, A 1, B 2,
        // C 3. B closes at position 3 with size 1, A with 3 - 1 = 2, C with 4 - 3 = 1 and the root
        // with 4 - 0 = 4.
        h->subtreeSizes[top.entry] = static_cast<uint32_t>(position - top.entry);
        stack.pop_back();
    }

    // Bind only after every old entry has been read: members may share the old hierarchy.
    for (int32_t i = 0; i < position; ++i)
        h->transforms[i]->SetTransformAccess(h, static_cast<uint32_t>(i));

    DestroyTransformHierarchy(previous);
    // Changes copied from the old storage must stay visible to their systems.
    QueueTransformHierarchy(*h);
    DispatchTransformSubtreeChange(*h, 0, kHierarchyChangeStorage);
}

void GrowTransformHierarchy(Transform& transform, uint32_t newCapacity)
{
    TransformHierarchy* old = transform.GetTransformAccess().hierarchy;
    // Only an equal capacity is skipped, so the new one must be at least the used count for the
    // copy to fit.
    if (old == nullptr || newCapacity == old->capacity)
        return;
    Transform& root = transform.GetRoot();
    TransformHierarchy* h = CreateTransformHierarchy(newCapacity, root.GetMemoryLabel());
    CopySubtreeToNewHierarchy(*old, 0, *h, 0, kTransformCopyKeep);
    UpdateHierarchyBackPointers(*h, 0);
    DestroyTransformHierarchy(old);
    QueueTransformHierarchy(*h);
    DispatchTransformSubtreeChange(*h, 0, kHierarchyChangeStorage);
}

void EnsureTransformHierarchyCapacity(Transform& transform, uint32_t extraEntries)
{
    const TransformHierarchy* h = transform.GetTransformAccess().hierarchy;
    if (h == nullptr)
        return;
    // With 10 entries used and 3 extra, 13 are needed: a capacity of 16 stays, while a capacity of
    // 12 is replaced by one of 26.
    const uint32_t needed = extraEntries + h->GetUsedCount();
    if (h->capacity < needed)
        GrowTransformHierarchy(transform, 2 * needed);
}

void UpdateHierarchyBackPointers(TransformHierarchy& h, uint32_t index)
{
    int32_t i = static_cast<int32_t>(index);
    // The walk is bounded by the subtree size, not by the end of the list, since entries of other
    // subtrees may follow the run.
    for (uint32_t k = h.subtreeSizes[index]; k > 0; --k, i = h.nextIndices[i])
    {
        Transform& t = *h.transforms[i];
        t.SetTransformAccess(&h, static_cast<uint32_t>(i));
        // Depth-first order binds a parent before its children, so its index is already the new
        // one. For the first entry of a run below the root, the parent must already be bound to
        // this hierarchy.
        const Transform* parent = t.GetParent();
        h.parentIndices[i] = (i == 0 || parent == nullptr) ? -1 : static_cast<int32_t>(parent->GetTransformAccess().index);
    }
}

void RebuildCopiedTransformLinks(TransformHierarchy& h, Transform* const* sourceTransformsByEntry, const int32_t* newIndexBySourceIndex,
                                 int32_t first)
{
    ObjectStructureVersion::MarkChanged();
    int32_t e = first;
    for (uint32_t k = h.subtreeSizes[first]; k > 0; --k, e = h.nextIndices[e])
    {
        Transform& copy = *h.transforms[e];
        copy.SetTransformAccess(&h, static_cast<uint32_t>(e));
        const int32_t parent = h.parentIndices[e];
        // The parent index must have been set by the caller. Only the copy's own pointer is
        // written here; a parent outside the copied run does not get the copy added to its
        // children.
        copy.SetParentInternal(parent == -1 ? nullptr : h.transforms[parent]);

        // The two tables are indexed differently: this one by the new entry, the other by the
        // entry of the source transform. Going through both keeps the children in the source's
        // order.
        const Transform& source = *sourceTransformsByEntry[e];
        dynamic_array<Transform*>& children = copy.GetChildrenInternal();
        children.resize_uninitialized(source.GetChildrenCount());
        for (int c = 0; c < source.GetChildrenCount(); ++c)
            children[c] = h.transforms[newIndexBySourceIndex[source.GetChild(c).GetTransformAccess().index]];
    }
}

void TransformHierarchy::BindCopiedTransforms(TransformHierarchy& hierarchy, Transform* const* sourceTransformsByEntry,
                                              const int32_t* newIndexBySourceIndex, int32_t first)
{
    RebuildCopiedTransformLinks(hierarchy, sourceTransformsByEntry, newIndexBySourceIndex, first);
}

void FlattenTransformHierarchy(Transform& transform)
{
    TransformHierarchy* h = transform.GetTransformAccess().hierarchy;
    if (h == nullptr)
        return;
    // The walk starts at the root entry, so the whole tree is flattened whichever member was
    // passed in.
    for (int32_t i = 0; i != -1; i = h->nextIndices[i])
    {
        Transform& t = *h->transforms[i];
        const TransformTRS& trs = h->localTRS[i];
        t.SerializedLocalPosition() = trs.GetPosition();
        t.SerializedLocalRotation() = trs.rotation;
        t.SerializedLocalScale() = trs.GetScale();
        t.SetTransformAccess(nullptr, static_cast<uint32_t>(-1));
    }
    DestroyTransformHierarchy(h);
}

// The destination must already have room for the subtree when the storage differs. Because growing
// can renumber entries, insertAfter has to be determined after any growth, and it must lie outside
// the moved run.
uint32_t MoveTransformEntries(Transform& moved, Transform* oldParent, Transform* newParent, int32_t insertAfter)
{
    TransformHierarchy& source = *moved.GetTransformAccess().hierarchy;
    const int32_t first = static_cast<int32_t>(moved.GetTransformAccess().index);
    const int32_t last = moved.GetLastDescendantIndex();
    // The run's ends and length are read up front, while the links and sizes still describe the
    // old place.
    const int32_t n = static_cast<int32_t>(source.subtreeSizes[first]);

    if (newParent == nullptr)
    {
        // Split: the subtree becomes a tree of its own.
        TransformHierarchy* h = CreateTransformHierarchy(static_cast<uint32_t>(n), moved.GetMemoryLabel());
        // The copy has to come before the unlinking and freeing, which alter the links that the
        // copy follows. This branch needs an old parent, whose ancestors' sizes shrink by n.
        CopySubtreeToNewHierarchy(source, static_cast<uint32_t>(first), *h, 0, kTransformCopyKeep);
        UnlinkTransformRun(source, first, last);
        AddToSubtreeSizes(source, static_cast<int32_t>(oldParent->GetTransformAccess().index), -n);
        FreeTransformRun(source, first, last);
        UpdateHierarchyBackPointers(*h, 0);
        MarkMovedSubtree(moved);
        return kHierarchyChangeParentAndStorage;
    }

    TransformHierarchy& destination = *newParent->GetTransformAccess().hierarchy;
    const int32_t parentEntry = static_cast<int32_t>(newParent->GetTransformAccess().index);
    if (&destination == &source)
    {
        UnlinkTransformRun(source, first, last);
        // Ancestors common to both parents end up unchanged: moving 3 entries between two children
        // of the root takes 3 from the root's size here and adds 3 again below.
        AddToSubtreeSizes(source, static_cast<int32_t>(oldParent->GetTransformAccess().index), -n);
        InsertTransformRunAfter(source, insertAfter, first, last);
        AddToSubtreeSizes(source, parentEntry, n);
        UpdateHierarchyBackPointers(source, static_cast<uint32_t>(first));
        MarkMovedSubtree(moved);
        return kHierarchyChangeParent;
    }

    int32_t copiedFirst = -1, copiedLast = -1;
    CopySubtreeIntoHierarchy(source, static_cast<uint32_t>(first), destination, 0, kTransformCopyKeep, copiedFirst, copiedLast);
    if (oldParent != nullptr)
    {
        // Across: the old tree loses the run.
        UnlinkTransformRun(source, first, last);
        AddToSubtreeSizes(source, static_cast<int32_t>(oldParent->GetTransformAccess().index), -n);
        FreeTransformRun(source, first, last);
    }
    InsertTransformRunAfter(destination, insertAfter, copiedFirst, copiedLast);
    AddToSubtreeSizes(destination, parentEntry, n);
    UpdateHierarchyBackPointers(destination, static_cast<uint32_t>(copiedFirst));
    // Without an old parent, moved was the root and its subtree was the whole source, so the
    // storage goes as one block. By now the back pointers name the destination.
    if (oldParent == nullptr)
        DestroyTransformHierarchy(&source); // merge: the moved root's storage is absorbed
    // This reads moved's current hierarchy and index, so it has to follow the back pointer update.
    // Local values are unchanged, but the new parent can alter the world values of the whole
    // subtree.
    MarkMovedSubtree(moved);
    return kHierarchyChangeParentAndStorage;
}

void RemoveTransformEntries(Transform& destroyed, Transform& parent)
{
    const TransformAccess access = destroyed.GetTransformAccess();
    TransformHierarchy& h = *access.hierarchy;
    const int32_t first = static_cast<int32_t>(access.index);
    const int32_t last = destroyed.GetLastDescendantIndex();
    const int32_t n = static_cast<int32_t>(h.subtreeSizes[first]);
    UnlinkTransformRun(h, first, last);
    FreeTransformRun(h, first, last);
    // The count was saved before the run was freed, and the sizes are corrected from the parent
    // upwards, which stays in the list.
    AddToSubtreeSizes(h, static_cast<int32_t>(parent.GetTransformAccess().index), -n);
}
