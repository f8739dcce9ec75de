/*
 * Repairs parent and child links of loaded transforms. Two repairs run over the awake-after-load
 * queue through kTransformRepairs: one breaks parent cycles, the other takes out transforms
 * without a proper owner and hands their children to the parent above. The child list repairs are
 * called separately, for one transform or a whole tree, and take the parent links as the truth.
 * Cycles therefore have to be broken before a tree is walked. Edits that can touch an intact tree
 * also mark the object structure version.
 */
#include "Runtime/Core/GameObjects/Transform/TransformRepairs.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"

namespace
{
// Removes duplicates too and keeps the order of the rest. The index stays put after an erase,
// because the next entry slides into that slot: [a, t, t, b] becomes [a, b].
void RemoveEveryEntry(dynamic_array<Transform*>& list, const Transform* transform)
{
    for (size_t i = 0; i < list.size();)
    {
        if (list[i] == transform)
            list.erase(list.begin() + i);
        else
            ++i;
    }
}

// The callback runs while a bucket is being walked, so it shouldn't destroy objects;
// RemoveOwnerlessTransforms collects first for that reason.
template <class Visit>
void ForEachQueuedTransform(const AwakeAfterLoadQueue& queue, Visit visit)
{
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        const dynamic_array<AwakeAfterLoadQueue::Item>& items = queue.GetBucket(bucket);
        for (size_t i = 0; i < items.size(); ++i)
        {
            // The class an item was queued with is the class of whatever
            // answers to its ID: an ID names one stored object. Skipping the
            // others spares a lookup each.
            if (!items[i].type->IsDerivedFrom(&NativeType::Transform))
                continue;
            // An ID may resolve to nothing, and the object found is checked again before the cast.
            Object* object = Object::IDToPointer(items[i].instanceID);
            if (object != nullptr && object->IsDerivedFrom(&NativeType::Transform))
                visit(static_cast<Transform&>(*object));
        }
    }
}

void BreakParentCycles(const AwakeAfterLoadQueue& queue)
{
    // Once a cycle is broken, its other members find a chain that ends, so each cycle is broken
    // and logged once.
    ForEachQueuedTransform(queue, [](Transform& transform) { BreakParentCycle(transform); });
}

// Its children take its place under its parent (or become roots), then it
// is destroyed. Trees that had storage get it again.
void RemoveOwnerlessTransform(Transform& transform)
{
    LogMessageWithLocation("CheckConsistency: Transform belongs to no game object; removed, its children moved to its parent", 0, __FILE__,
                           __LINE__, kLogModeError, transform.GetInstanceID());
    Transform* father = transform.GetParent();
    // Remembered before the storage is given up, because it decides at the end whether trees are
    // rebuilt.
    const bool hadHierarchy = transform.GetTransformAccess().hierarchy != nullptr;
    if (hadHierarchy)
        transform.DetachFromHierarchy();

    ObjectStructureVersion::MarkChanged();
    dynamic_array<Transform*> children(kMemTempAlloc);
    // The swap empties the list of the transform about to be destroyed and keeps the children at
    // hand for relinking.
    children.swap(transform.GetChildrenInternal());
    if (father != nullptr)
    {
        dynamic_array<Transform*>& siblings = father->GetChildrenInternal();
        // Defaults to the end, for a father that doesn't list this transform. Otherwise the
        // children take its place: [a, t, b] with t holding [x, y] becomes [a, x, y, b]. Removed
        // entries lie at or after the first match, so the slot stays right.
        size_t slot = siblings.size();
        for (size_t i = 0; i < siblings.size(); ++i)
        {
            if (siblings[i] == &transform)
            {
                slot = i;
                break;
            }
        }
        RemoveEveryEntry(siblings, &transform);
        siblings.insert(siblings.begin() + std::min(slot, siblings.size()), children.begin(), children.end());
    }
    for (Transform* child : children)
        child->SetParentInternal(father);
    transform.SetParentInternal(nullptr);
    if (transform.IsInSceneRootList())
        RemoveRootFromScene(transform);

    // Under a father the children share one tree and a single rebuild serves them. Without one,
    // each child is the root of its own tree and is rebuilt separately.
    if (hadHierarchy)
    {
        if (father != nullptr)
            father->RebuildHierarchy();
        else
        {
            for (Transform* child : children)
                child->RebuildHierarchy();
        }
    }
    // The owner may be a game object that doesn't list this transform, so the link to it is cut
    // before the destruction.
    transform.SetGameObjectInternal(nullptr);
    Object::DestroyObjectImmediately(&transform);
}

void RemoveOwnerlessTransforms(const AwakeAfterLoadQueue& queue)
{
    dynamic_array<Transform*> ownerless(kMemTempAlloc);
    ForEachQueuedTransform(queue, [&](Transform& transform) {
        const GameObject* owner = transform.GetGameObjectPtr();
        // A transform also counts as ownerless when its game object exists but doesn't have it
        // among its components.
        if (owner == nullptr || owner->GetComponentIndex(&transform) < 0)
            ownerless.push_back(&transform);
    });
    for (Transform* transform : ownerless)
        RemoveOwnerlessTransform(*transform);
}

const LoadedObjectsRepairs kTransformRepairs = {&BreakParentCycles, &RemoveOwnerlessTransforms};
} // namespace

bool BreakParentCycle(Transform& transform)
{
    // Brent's cycle detection: constant memory, linear in the chain's length.
    Transform* tortoise = &transform;
    Transform* hare = transform.GetParent();
    size_t power = 1;
    size_t length = 1;
    // The tortoise jumps to the hare whenever length reaches a power of two, so it ends up inside
    // the cycle, and length then counts the steps around it. For S, X, A, B, C and back to A, they
    // meet at B with length 3.
    while (hare != nullptr && hare != tortoise)
    {
        if (power == length)
        {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = hare->GetParent();
        ++length;
    }
    // The chain ended at a root, so there is no cycle and nothing is changed or logged.
    if (hare == nullptr)
        return false;

    // The first transform of the cycle: `length` steps apart, the two meet there.
    tortoise = &transform;
    hare = &transform;
    for (size_t i = 0; i < length; ++i)
        hare = hare->GetParent();
    // Continuing the example, the hare starts three steps ahead at B while the tortoise is at S.
    // They move to C and X, then both to A, which is where the chain enters the cycle.
    while (tortoise != hare)
    {
        tortoise = tortoise->GetParent();
        hare = hare->GetParent();
    }
    Transform& first = *tortoise;
    ObjectStructureVersion::MarkChanged();
    // Has to come before the parent link is cleared, since that link leads to the list to edit. On
    // a cycle the parent can't be null.
    RemoveEveryEntry(first.GetParent()->GetChildrenInternal(), &first);
    first.SetParentInternal(nullptr);
    LogMessageWithLocation("CheckConsistency: Transform parents form a cycle; the transform was made a root", 0, __FILE__, __LINE__,
                           kLogModeError, first.GetInstanceID());
    return true;
}

// Only removes entries: a child that names this parent but is missing from the list isn't added.
// The index advances only past an entry that was kept.
void DropUnsoundChildLinks(Transform& transform)
{
    dynamic_array<Transform*>& children = transform.GetChildrenInternal();
    for (size_t i = 0; i < children.size();)
    {
        Transform* child = children[i];
        if (child == nullptr)
        {
            LogMessageWithLocation("CheckConsistency: Transform child can't be loaded", 0, __FILE__, __LINE__, kLogModeError,
                                   transform.GetInstanceID());
            children.erase(children.begin() + i);
            continue;
        }
        if (child->GetParent() != &transform)
        {
            // The child's own parent link wins over this list, so the entry goes and the child is
            // left unchanged.
            children.erase(children.begin() + i);
            LogMessageWithLocation("CheckConsistency: Transform child has another parent", 0, __FILE__, __LINE__, kLogModeError,
                                   child->GetInstanceID());
            continue;
        }
        // The first entry keeps its place and later ones go, so [c, d, c] becomes [c, d]. The flag
        // limits this to one error per child, however many copies there were.
        bool removedDuplicate = false;
        for (size_t j = i + 1; j < children.size();)
        {
            if (children[j] == child)
            {
                children.erase(children.begin() + j);
                removedDuplicate = true;
            }
            else
                ++j;
        }
        if (removedDuplicate)
        {
            LogMessageWithLocation(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", 0,
                __FILE__, __LINE__, kLogModeError, child->GetInstanceID());
        }
        ++i;
    }
}

// The root must not lie on a parent cycle, because the walk would come back to it without end.
void DropUnsoundChildLinksInTree(Transform& root)
{
    // Once every list below a transform keeps only children whose parent it
    // is, each transform is reached once: the walk is a tree whatever the
    // file said. Without recursion, for deep chains.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(&root);
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        DropUnsoundChildLinks(*t);
        for (Transform* child : t->GetChildrenInternal())
            pending.push_back(child);
    }
}

void RegisterLoadedTransformRepairs(bool on) { SetLoadedObjectsRepairs(on ? &kTransformRepairs : nullptr); }
