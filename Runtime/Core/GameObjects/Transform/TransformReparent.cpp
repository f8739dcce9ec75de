/*
 * Changes a transform's place in the tree: its parent, its order among siblings, and its removal
 * on destruction. These operations keep the parent link, the children lists, the hierarchy's
 * entries and the scene's root list in step. SetParent checks first, captures world values while
 * the old links still hold, edits the links and entries, restores the values, and only then tells
 * systems and components. Transforms without storage take the same path with the steps on entries
 * left out.
 */
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Scenes/RuntimeScene.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyBuild.h"
#include "Runtime/Core/GameObjects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/MessageData.h"

namespace
{
// Null, or a transform without a game object, counts as not being destroyed, so callers can pass a
// missing parent.
bool IsBeingDestroyed(const Transform* t) { return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObject().IsBeingDestroyed(); }

bool IsChangingActivation(const Transform* t)
{
    return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObject().IsInActivationWalk();
}

void SendToComponentOwner(Transform* t, const MessageIdentifier& message)
{
    if (t == nullptr)
        return;
    MessageData data;
    t->SendMessageAny(message, data);
}

// Removes one entry at most. The last one is tried first, which makes taking children off the end
// cheap; other positions need a search and keep the order of the rest.
void RemoveChild(dynamic_array<Transform*>& children, const Transform* child)
{
    ObjectStructureVersion::MarkChanged();
    if (!children.empty() && children.back() == child)
    {
        children.pop_back();
        return;
    }
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (children[i] == child)
        {
            children.erase(children.begin() + i);
            return;
        }
    }
}
} // namespace

bool Transform::CanReparentTo(Transform* newParent) const
{
    if (IsBeingDestroyed(this) || IsBeingDestroyed(newParent))
        return false;
    // Covers the two parents whose children lists would be edited. The moved transform's own
    // activation isn't tested here.
    if (IsChangingActivation(m_Father) || IsChangingActivation(newParent))
    {
        LogMessageWithLocation("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, __FILE__, __LINE__,
                               kLogModeError, GetInstanceID());
        return false;
    }
    // Under itself or under one of its own descendants.
    return newParent == nullptr || !newParent->IsChildOf(*this);
}

bool Transform::SetParent(Transform* newParent, uint32_t options)
{
    Transform* const oldParent = m_Father;
    // Setting the current parent again succeeds without messages and without touching any values.
    if (newParent == oldParent)
        return true;
    if (!CanReparentTo(newParent))
        return false;

    MessageData none;
    // Sent after the checks and before any edit, so handlers still see the old parent.
    BroadcastMessageAny(TransformMessages::kOnBeforeTransformParentChanged, none);

    // Both trees must have storage for the entries to move; a tree that was
    // never awakened has none until one of them does.
    const bool useHierarchy = m_Access.hierarchy != nullptr || (newParent != nullptr && newParent->m_Access.hierarchy != nullptr);
    if (useHierarchy)
    {
        EnsureHierarchy();
        if (newParent != nullptr)
            newParent->EnsureHierarchy();
    }

    // Without storage on either side the option has no effect: the local values stay as they are
    // and the world values follow the new parent.
    const bool keepWorld = (options & kWorldPositionStays) != 0 && useHierarchy;
    Vector3f worldPosition = Vector3f::zero;
    Quaternionf worldRotation = Quaternionf::identity;
    Matrix3x3f worldScale = Matrix3x3f::identity;
    RectTransform* rect = GetTypeRecord() == RectTransform::GetTypeRecordStatic() ? static_cast<RectTransform*>(this) : nullptr;
    Vector3f rectWorldPosition = Vector3f::zero;
    Vector2f rectSize(0.0f, 0.0f);
    if (keepWorld)
    {
        // Must be read before the links change, since these values depend on the old chain of
        // parents.
        GetPositionAndRotation(worldPosition, worldRotation);
        worldScale = GetWorldScale();
        if (rect != nullptr)
            rect->GetWorldPositionAndRectSize(rectWorldPosition, rectSize);
    }

    if (oldParent != nullptr)
        RemoveChild(oldParent->m_Children, this);
    int32_t insertAfter = -1;
    if (newParent != nullptr)
    {
        // Room is needed only when entries come from another tree; a move within one hierarchy
        // reuses its own. A subtree of 4 entries asks for room for 4.
        if (useHierarchy && (oldParent == nullptr || m_Access.hierarchy != newParent->m_Access.hierarchy))
            EnsureTransformHierarchyCapacity(*newParent, m_Access.hierarchy->subtreeSizes[m_Access.index]);
        // Taken before this transform joins the children list, so it names the last descendant the
        // new parent already had, and the moved run lands behind it.
        if (useHierarchy)
            insertAfter = newParent->GetLastDescendantIndex();
        newParent->m_Children.push_back(this);
        ObjectStructureVersion::MarkChanged();
    }
    m_Father = newParent;

    if (useHierarchy)
    {
        const uint32_t kind = MoveTransformEntries(*this, oldParent, newParent, insertAfter);
        if (keepWorld)
        {
            // Done before any dispatch or message, so that receivers see the final local values.
            RestoreWorldValuesAfterReparent(worldPosition, worldRotation, worldScale);
            if (rect != nullptr)
                rect->RestoreWorldPositionAndRectSize(rectWorldPosition, rectSize, true);
        }
        // Fetched only now, because the move may have put the entries into another hierarchy.
        TransformHierarchy& h = *m_Access.hierarchy;
        QueueTransformHierarchy(h);
        DispatchTransformSubtreeChange(h, m_Access.index, kind);
        // Each parent is reached through its own access, as the old one may be in a different
        // hierarchy from the moved subtree.
        if (oldParent != nullptr)
            DispatchTransformAncestorsChange(*oldParent->m_Access.hierarchy, oldParent->m_Access.index, kHierarchyChangeChildren);
        if (newParent != nullptr)
            DispatchTransformAncestorsChange(*newParent->m_Access.hierarchy, newParent->m_Access.index, kHierarchyChangeChildren);
        SendTransformChanged(h, m_Access.index, kTransformReparented);
    }
    // The active state can depend on the parents, so it is rechecked before components hear of the
    // new parent.
    if (m_GameObject != nullptr)
        m_GameObject->RecheckActivation();
    BroadcastMessageAny(TransformMessages::kOnTransformParentChanged, none);
    SendToComponentOwner(oldParent, TransformMessages::kOnTransformChildrenChanged);
    SendToComponentOwner(newParent, TransformMessages::kOnTransformChildrenChanged);

    JoinSceneRootsAfterParentChange(oldParent);
    return true;
}

// Turns the captured world values into local ones under the new parent. With a new parent at (10,
// 0, 0), unrotated and unscaled, a world position of (12, 0, 0) becomes local (2, 0, 0).
void Transform::RestoreWorldValuesAfterReparent(const Vector3f& worldPosition, const Quaternionf& worldRotation, const Matrix3x3f& worldScale)
{
    TransformHierarchy& h = *m_Access.hierarchy;
    const uint32_t index = m_Access.index;
    TransformTRS& trs = h.localTRS[index];
    trs.SetPosition(WorldToLocalPosition(h, index, worldPosition));
    // Written before the scale is computed, because WorldToLocalScale takes the new local rotation
    // as input.
    trs.rotation = NormalizeWrittenRotation(WorldToLocalRotation(h, index, worldRotation));

    Matrix3x3f oldWorld;
    QuaternionToMatrix(worldRotation, oldWorld);
    // Rebuilds the old world matrix without translation as rotation times scale. Three local scale
    // numbers can't reproduce every skew it may hold, so under rotated, unevenly scaled parents
    // the result can be approximate.
    oldWorld *= worldScale;
    const Vector3f scale = WorldToLocalScale(h, index, trs.rotation, oldWorld);
    // Goes through StoreLocalScale so that the entry's scale kind is updated along with the scale.
    if (StoreLocalScale(scale))
        MarkSubtreeChangedSystems(h, index, GetScaleChangeMask(h));
}

void Transform::JoinSceneRootsAfterParentChange(Transform* oldParent)
{
    // No old parent means this was a root. SetParent returns early for an unchanged parent, so
    // there is a new one now and the scene's root list must let go of it.
    if (oldParent == nullptr)
    {
        if (IsInSceneRootList())
            RemoveRootFromScene(*this);
        return;
    }
    if (m_Father != nullptr)
        return;
    // A transform that just became a root joins its old parent's scene, or the active scene if
    // there is none. Persistent ones join no scene.
    RuntimeScene* scene = oldParent->GetRootScene();
    if (scene == nullptr)
        scene = GetActiveScene();
    if (scene != nullptr && !IsPersistent())
        AddRootToScene(*scene, *this);
}

void Transform::SetSiblingIndex(int index, bool notify)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    dynamic_array<Transform*>& siblings = parent->m_Children;
    const int count = static_cast<int>(siblings.size());
    if (index >= 0 && index < count && siblings[index] == this)
        return;
    // Clamps to the valid slots: with 4 siblings, -3 gives 0, 2 stays 2 and 9 gives 3. The target
    // counts after the removal, so moving a to 2 in [a, b, c, d] yields [b, c, a, d].
    const int target = index < 0 ? 0 : (index < count - 1 ? index : count - 1);
    RemoveChild(siblings, this);
    siblings.insert(siblings.begin() + target, this);

    if (m_Access.hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Access.hierarchy;
        const int32_t first = static_cast<int32_t>(m_Access.index);
        const int32_t last = GetLastDescendantIndex();
        UnlinkTransformRun(h, first, last);
        // Keeps the entries in depth-first order: the first child follows its parent directly, any
        // other follows the last descendant of the sibling before it, not that sibling itself.
        const int32_t after = target == 0 ? static_cast<int32_t>(parent->m_Access.index) : siblings[target - 1]->GetLastDescendantIndex();
        InsertTransformRunAfter(h, after, first, last);
    }

    // Without notify the list and the entries are still reordered; only the dispatch and the
    // messages are left out.
    if (notify && m_Access.hierarchy != nullptr)
    {
        DispatchTransformAncestorsChange(*parent->m_Access.hierarchy, parent->m_Access.index, kHierarchyChangeChildren);
        SendTransformChanged(*m_Access.hierarchy, m_Access.index, kTransformSiblingOrderChanged);
        SendToComponentOwner(parent, TransformMessages::kOnTransformChildrenChanged);
    }
}

void Transform::RemoveFromParentOnDestroy()
{
    // Sent while the entries are still linked, and also for a root, which has no parent to leave.
    if (m_Access.hierarchy != nullptr)
        DispatchTransformSubtreeChange(*m_Access.hierarchy, m_Access.index, kHierarchyChangeDestroyed);
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    RemoveChild(parent->m_Children, this);
    if (m_Access.hierarchy != nullptr)
    {
        RemoveTransformEntries(*this, *parent);
        DispatchTransformAncestorsChange(*parent->m_Access.hierarchy, parent->m_Access.index, kHierarchyChangeChildren);
    }
    // Comes last, so handlers on the parent find a children list that no longer holds this
    // transform.
    SendToComponentOwner(parent, TransformMessages::kOnTransformChildrenChanged);
}
