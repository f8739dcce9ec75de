#include "Runtime/Core/GameObjects/TransformLinks.h"

#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyBuild.h"

namespace
{
Transform& AsTransform(Kestu::Component& component) { return static_cast<Transform&>(component); }
const Transform& AsTransform(const Kestu::Component& component) { return static_cast<const Transform&>(component); }

Transform** Find(dynamic_array<Transform*>& list, const Transform* transform)
{
    for (Transform*& entry : list)
    {
        if (entry == transform)
            return &entry;
    }
    return nullptr;
}

// `to` takes `from`'s slot in its parent's children, or its place in its
// scene's root list; without either, `to` keeps where it is.
void TakeParentSlot(Transform& to, Transform& from)
{
    ObjectStructureVersion::MarkChanged();
    Transform* parent = from.GetParent();
    if (parent == nullptr)
    {
        if (!from.IsInSceneRootList())
            return;
        RuntimeScene& scene = *from.GetScene();
        RemoveRootFromScene(from);
        AddRootToScene(scene, to);
        return;
    }
    if (to.IsInSceneRootList())
        RemoveRootFromScene(to);
    if (to.GetParent() != nullptr && to.GetParent() != parent)
    {
        dynamic_array<Transform*>& oldSiblings = to.GetParent()->GetChildrenInternal();
        oldSiblings.erase(Find(oldSiblings, &to));
    }
    dynamic_array<Transform*>& siblings = parent->GetChildrenInternal();
    Transform** slot = Find(siblings, &from);
    if (Find(siblings, &to) != nullptr)
        siblings.erase(slot);
    else
        *slot = &to;
    to.SetParentInternal(parent);
    from.SetParentInternal(nullptr);
}

// `to` takes over `from`'s children it does not already have, after its own.
void AdoptChildren(Transform& to, Transform& from)
{
    ObjectStructureVersion::MarkChanged();
    dynamic_array<Transform*>& children = to.GetChildrenInternal();
    for (Transform* child : from.GetChildrenInternal())
    {
        // Loaded data can list the survivor under the one it replaces.
        if (child == &to)
            continue;
        if (Find(children, child) == nullptr)
            children.push_back(child);
        child->SetParentInternal(&to);
    }
    from.GetChildrenInternal().clear();
}
} // namespace

namespace TransformLinks
{
Kestu::Component* GetParent(const Kestu::Component& transform) { return AsTransform(transform).GetParent(); }

size_t GetChildCount(const Kestu::Component& transform) { return static_cast<size_t>(AsTransform(transform).GetChildrenCount()); }

Kestu::Component* GetChild(const Kestu::Component& transform, size_t index)
{
    return &AsTransform(transform).GetChild(static_cast<int>(index));
}

uint64_t GetRootSceneCullingMask(const Kestu::Component&)
{
    return ~uint64_t(0); // scenes carry no culling mask yet
}

void PrepareHierarchy(Kestu::Component& transform) { AsTransform(transform).PrepareHierarchy(); }

void RemoveFromParentOnDestroy(Kestu::Component& transform) { AsTransform(transform).RemoveFromParentOnDestroy(); }

void MakeRoot(Kestu::Component& transform) { AsTransform(transform).SetParent(nullptr, kWorldPositionStays); }

void TakePlace(Kestu::Component& replacement, Kestu::Component& old)
{
    Transform& to = AsTransform(replacement);
    Transform& from = AsTransform(old);
    const Vector3f oldLocalPosition = from.GetLocalPosition();
    const Quaternionf oldLocalRotation = from.GetLocalRotation();
    const Vector3f oldLocalScale = from.GetLocalScale();
    // A replacement is not part of any tree yet; storage of its own would be lost.
    to.DetachFromHierarchy();

    TakeParentSlot(to, from);
    to.GetChildrenInternal().swap(from.GetChildrenInternal());
    for (Transform* child : to.GetChildrenInternal())
        child->SetParentInternal(&to);

    // The storage entry, with the live local values, changes hands; the
    // rebuild then tells the hierarchy systems about the new transform.
    const TransformAccess access = from.GetTransformAccess();
    from.SetTransformAccess(nullptr, static_cast<uint32_t>(-1));
    to.SerializedLocalPosition() = oldLocalPosition;
    to.SerializedLocalRotation() = oldLocalRotation;
    to.SerializedLocalScale() = oldLocalScale;
    if (access.hierarchy != nullptr)
    {
        access.hierarchy->transforms[access.index] = &to;
        to.SetTransformAccess(access.hierarchy, access.index);
        to.RebuildHierarchy();
    }

    if (to.IsDerivedFrom(RectTransform::GetTypeRecordStatic()))
        static_cast<RectTransform&>(to).SetAnchoredPositionWithoutUpdate(Vector2f(oldLocalPosition.x, oldLocalPosition.y));
}

void MergeInto(Kestu::Component& survivor, Kestu::Component& dropped, bool copyLocalValues)
{
    Transform& to = AsTransform(survivor);
    Transform& from = AsTransform(dropped);
    // Merges repair loaded data, normally before any tree has storage. When
    // one has, the links are rewritten over the serialized values and the
    // storage is built again for the trees involved.
    Transform& formerRoot = to.GetRoot();
    const bool hadHierarchy = to.GetTransformAccess().hierarchy != nullptr || from.GetTransformAccess().hierarchy != nullptr;
    to.DetachFromHierarchy();
    from.DetachFromHierarchy();

    TakeParentSlot(to, from);
    AdoptChildren(to, from);
    if (copyLocalValues)
    {
        to.SerializedLocalPosition() = from.SerializedLocalPosition();
        to.SerializedLocalRotation() = from.SerializedLocalRotation();
        to.SerializedLocalScale() = from.SerializedLocalScale();
    }

    if (!hadHierarchy)
        return;
    to.RebuildHierarchy();
    if (&formerRoot != &from && &formerRoot.GetRoot() != &to.GetRoot())
        formerRoot.RebuildHierarchy();
}
}
