/*
 * Reads and writes a transform's local and world values and reports the changes. World reads hand
 * the tree's hierarchy and this entry's index to the math functions. A world write is first
 * converted to a local value, then takes the path of a local write: a Store method saves it and
 * says whether it differed, the subtree is marked for the interested systems, and MarkChanged
 * sends messages and queues the hierarchy. The variants without notification stop after the
 * marking; the local ones also leave pending bits, which SendPendingChanges turns into messages
 * later.
 */
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/GameObjects/Transform/TransformPairBuffer.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeTypes.h"

// Reads and writes go through the entry in the tree's hierarchy. A transform
// that was never awakened has none: its local values are the serialized ones,
// and a world read or write builds the tree's hierarchy first.

namespace
{
// The const_cast lets const world reads build the hierarchy on first use. The access is
// dereferenced only after that call, because a transform that was never awakened has no hierarchy
// to refer to.
TransformHierarchy& HierarchyOf(const Transform& t)
{
    const_cast<Transform&>(t).EnsureHierarchy();
    return *t.GetTransformAccess().hierarchy;
}

// Exact comparison that ignores the fourth component of the stored vector. A NaN component differs
// even from itself, so writing one counts as a change each time.
bool Differs(const Vector4f& a, const Vector3f& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }
} // namespace

// Local reads.

Vector3f Transform::GetLocalPosition() const
{
    return m_Access.hierarchy != nullptr ? m_Access.hierarchy->localTRS[m_Access.index].GetPosition() : m_LocalPosition;
}

Quaternionf Transform::GetLocalRotation() const
{
    return m_Access.hierarchy != nullptr ? m_Access.hierarchy->localTRS[m_Access.index].rotation : m_LocalRotation;
}

Vector3f Transform::GetLocalScale() const
{
    return m_Access.hierarchy != nullptr ? m_Access.hierarchy->localTRS[m_Access.index].GetScale() : m_LocalScale;
}

// World reads.

Vector3f Transform::GetPosition() const { return CalculateWorldPosition(HierarchyOf(*this), m_Access.index); }
Quaternionf Transform::GetRotation() const { return CalculateWorldRotation(HierarchyOf(*this), m_Access.index); }

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    CalculateWorldPositionAndRotation(HierarchyOf(*this), m_Access.index, position, rotation);
}

Vector3f Transform::TransformPoint(const Vector3f& point) const { return TransformPointInHierarchy(HierarchyOf(*this), m_Access.index, point); }

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return TransformDirectionInHierarchy(HierarchyOf(*this), m_Access.index, direction);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    return InverseTransformPointInHierarchy(HierarchyOf(*this), m_Access.index, point);
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    return InverseTransformVectorInHierarchy(HierarchyOf(*this), m_Access.index, vector);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return InverseTransformDirectionInHierarchy(HierarchyOf(*this), m_Access.index, direction);
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    CalculateLocalToWorldMatrix(HierarchyOf(*this), m_Access.index, m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    CalculateWorldToLocalMatrix(HierarchyOf(*this), m_Access.index, m);
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Matrix4x4f m;
    CalculateLocalToWorldMatrixNoScale(HierarchyOf(*this), m_Access.index, m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Matrix4x4f m;
    CalculateWorldToLocalMatrixNoScale(HierarchyOf(*this), m_Access.index, m);
    return m;
}

Matrix3x3f Transform::GetWorldScale() const { return CalculateWorldScale(HierarchyOf(*this), m_Access.index); }

// Keeps the diagonal of the world scale matrix and drops the rest, which is where skew ends up.
// For example, a child of scale 1 turned 45 degrees about z under a parent scaled (2, 1, 1) reads
// (1.5, 1.5, 1); the off-diagonal terms of size 0.5 are lost.
Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f s = GetWorldScale();
    return {s.Get(0, 0), s.Get(1, 1), s.Get(2, 2)};
}

TransformScaleKind Transform::GetWorldScaleKind() const { return ComputeWorldScaleKind(HierarchyOf(*this), m_Access.index); }

// Stores.

bool Transform::StoreLocalPosition(const Vector3f& position)
{
    // The Store methods write the value and return whether it differed. They neither mark systems
    // nor send messages, so a caller that gets true has to do both.
    if (m_Access.hierarchy == nullptr)
    {
        const bool changed = m_LocalPosition != position;
        m_LocalPosition = position;
        return changed;
    }
    TransformTRS& trs = m_Access.hierarchy->localTRS[m_Access.index];
    const bool changed = Differs(trs.position, position);
    trs.SetPosition(position);
    return changed;
}

bool Transform::StoreLocalRotation(const Quaternionf& rotation)
{
    // The rotation goes through NormalizeWrittenRotation before the comparison, so the new value
    // is compared in the same form in which the old one was stored.
    const Quaternionf q = NormalizeWrittenRotation(rotation);
    Quaternionf& stored = m_Access.hierarchy != nullptr ? m_Access.hierarchy->localTRS[m_Access.index].rotation : m_LocalRotation;
    const bool changed = stored != q;
    stored = q;
    return changed;
}

bool Transform::StoreLocalScale(const Vector3f& scale)
{
    if (m_Access.hierarchy == nullptr)
    {
        const bool changed = m_LocalScale != scale;
        m_LocalScale = scale;
        return changed;
    }
    TransformTRS& trs = m_Access.hierarchy->localTRS[m_Access.index];
    const bool changed = Differs(trs.scale, scale);
    trs.SetScale(scale);
    // scaleKinds holds a value derived from the local scale, so it has to be refreshed together
    // with it. An equal scale gives the same kind and needs no update.
    if (changed)
        m_Access.hierarchy->scaleKinds[m_Access.index] = ComputeScaleKind(scale);
    return changed;
}

// Writes with notification.

void Transform::SetLocalPosition(const Vector3f& position)
{
    // The store stands first in the condition so that a transform without a hierarchy still takes
    // the value. Such a transform has no entry to mark, and it changes without any message.
    if (!StoreLocalPosition(position) || m_Access.hierarchy == nullptr)
        return;
    // Systems are marked before MarkChanged, because message handlers run inside that call and
    // should find the marks already set.
    MarkSubtreeChangedSystems(*m_Access.hierarchy, m_Access.index, GetPositionChangeMask(*m_Access.hierarchy));
    MarkChanged(kTransformPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (!StoreLocalRotation(rotation) || m_Access.hierarchy == nullptr)
        return;
    MarkSubtreeChangedSystems(*m_Access.hierarchy, m_Access.index, GetRotationChangeMask(*m_Access.hierarchy));
    MarkChanged(kTransformRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (!StoreLocalScale(scale) || m_Access.hierarchy == nullptr)
        return;
    MarkSubtreeChangedSystems(*m_Access.hierarchy, m_Access.index, GetScaleChangeMask(*m_Access.hierarchy));
    // A scale write is announced with the same flag that SetLocalTRS uses when the scale changed,
    // whereas SetLocalScaleWithoutNotification records kTransformScaleChanged.
    MarkChanged(kTransformTRSChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Each store runs as its own statement; joined with || they would stop at the first change and
    // leave the remaining values unwritten.
    const bool positionChanged = StoreLocalPosition(position);
    const bool rotationChanged = StoreLocalRotation(rotation);
    const bool scaleChanged = StoreLocalScale(scale);
    if (m_Access.hierarchy == nullptr)
        return;
    TransformHierarchy& h = *m_Access.hierarchy;
    // When both changed, just the rotation mask is marked, so a system that has to see such a move
    // must be in that mask.
    if (positionChanged || rotationChanged)
        MarkSubtreeChangedSystems(h, m_Access.index, rotationChanged ? GetRotationChangeMask(h) : GetPositionChangeMask(h));
    // One message covers all three values. If position and scale changed, both masks are marked
    // but the flag is kTransformTRSChanged; if position alone changed, it is
    // kTransformPositionAndRotation; if nothing changed, it stays 0 and no message goes out.
    uint32_t flags = 0;
    if (scaleChanged)
    {
        MarkSubtreeChangedSystems(h, m_Access.index, GetScaleChangeMask(h));
        flags = kTransformTRSChanged;
    }
    else if (positionChanged || rotationChanged)
        flags = kTransformPositionAndRotation;
    if (flags != 0)
        MarkChanged(flags);
}

void TransformAccess::SetPosition(Transform& transform, const Vector3f& worldPosition)
{
    const TransformHierarchy& h = HierarchyOf(transform);
    // Read after HierarchyOf, since a transform that was never awakened gets its entry in that
    // call. SetLocalPosition then does the marking and the notification.
    const uint32_t index = transform.GetTransformAccess().index;
    transform.SetLocalPosition(WorldToLocalPosition(h, index, worldPosition));
}

void TransformAccess::SetRotation(Transform& transform, const Quaternionf& worldRotation)
{
    const TransformHierarchy& h = HierarchyOf(transform);
    const uint32_t index = transform.GetTransformAccess().index;
    transform.SetLocalRotation(WorldToLocalRotation(h, index, worldRotation));
}

void Transform::SetPosition(const Vector3f& worldPosition)
{
    TransformHierarchy& h = HierarchyOf(*this);
    // The comparison happens in local space, after the conversion. A world position that converts
    // to the local value already stored ends here without marks or messages.
    if (!StoreLocalPosition(WorldToLocalPosition(h, m_Access.index, worldPosition)))
        return;
    MarkSubtreeChangedSystems(h, m_Access.index, GetPositionChangeMask(h));
    MarkChanged(kTransformPositionChanged);
}

void Transform::SetRotation(const Quaternionf& worldRotation)
{
    TransformHierarchy& h = HierarchyOf(*this);
    if (!StoreLocalRotation(WorldToLocalRotation(h, m_Access.index, worldRotation)))
        return;
    MarkSubtreeChangedSystems(h, m_Access.index, GetRotationChangeMask(h));
    MarkChanged(kTransformRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& worldPosition, const Quaternionf& worldRotation)
{
    TransformHierarchy& h = HierarchyOf(*this);
    const bool positionChanged = StoreLocalPosition(WorldToLocalPosition(h, m_Access.index, worldPosition));
    const bool rotationChanged = StoreLocalRotation(WorldToLocalRotation(h, m_Access.index, worldRotation));
    if (!positionChanged && !rotationChanged)
        return;
    MarkSubtreeChangedSystems(h, m_Access.index, rotationChanged ? GetRotationChangeMask(h) : GetPositionChangeMask(h));
    // The combined flag is sent even if just one of the two values changed, so a receiver can't
    // tell from it which one did.
    MarkChanged(kTransformPositionAndRotation);
}

// Turns the transform in place about an axis given in world space; its position isn't touched. For
// axis (0, 2, 0) and a quarter turn, the axis becomes (0, 1, 0), r is (0, 1.571, 0), angle is
// 1.571, and delta is about (0, 0.707, 0, 0.707).
void Transform::RotateAroundInternal(const Vector3f& worldAxis, float radians)
{
    const float lengthSquared = SqrMagnitude(worldAxis);
    // An axis too short to normalize becomes zero, which makes the angle zero and leaves delta as
    // identity.
    const Vector3f axis = lengthSquared > kTransformRotationNormEpsilon ? worldAxis * (1.0f / Sqrt(lengthSquared)) : Vector3f::zero;
    const Vector3f r = axis * radians;
    // The magnitude is never negative, so the sign of radians is carried by r: a negative quarter
    // turn flips v and keeps the same w.
    const float angle = Magnitude(r);
    Quaternionf delta = Quaternionf::identity;
    // Skipping a zero angle avoids dividing zero by zero, which would put NaN into the rotation.
    if (angle != 0.0f)
    {
        const Vector3f v = r * (__builtin_sinf(angle * 0.5f) / angle);
        delta = Quaternionf(v.x, v.y, v.z, __builtin_cosf(angle * 0.5f));
    }
    TransformHierarchy& h = HierarchyOf(*this);
    // With delta on the left the turn is applied after the current world rotation, hence about a
    // world axis. On the right it would turn about the transform's own axis.
    const Quaternionf world = delta * CalculateWorldRotation(h, m_Access.index);
    if (!StoreLocalRotation(WorldToLocalRotation(h, m_Access.index, world)))
        return;
    MarkSubtreeChangedSystems(h, m_Access.index, GetRotationChangeMask(h));
    MarkChanged(kTransformRotationChanged);
}

// Writes without notification.

void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    if (!StoreLocalPosition(position) || m_Access.hierarchy == nullptr)
        return;
    MarkSubtreeChangedSystems(*m_Access.hierarchy, m_Access.index, GetPositionChangeMask(*m_Access.hierarchy));
    // Remembers the change for SendPendingChanges. Systems have been marked already, but no
    // message is sent and QueueTransformHierarchy isn't called here.
    m_Access.hierarchy->pendingChangeBits[m_Access.index] |= kTransformPositionChanged;
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    if (!StoreLocalRotation(rotation) || m_Access.hierarchy == nullptr)
        return;
    MarkSubtreeChangedSystems(*m_Access.hierarchy, m_Access.index, GetRotationChangeMask(*m_Access.hierarchy));
    m_Access.hierarchy->pendingChangeBits[m_Access.index] |= kTransformRotationChanged;
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    if (!StoreLocalScale(scale) || m_Access.hierarchy == nullptr)
        return;
    MarkSubtreeChangedSystems(*m_Access.hierarchy, m_Access.index, GetScaleChangeMask(*m_Access.hierarchy));
    m_Access.hierarchy->pendingChangeBits[m_Access.index] |= kTransformScaleChanged;
}

void Transform::SetLocalTRSWithoutNotification(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Each call records its own bit and only for a value that differed, so a later send tells
    // position, rotation and scale apart.
    SetLocalPositionWithoutNotification(position);
    SetLocalRotationWithoutNotification(rotation);
    SetLocalScaleWithoutNotification(scale);
}

// Raw world writes.

void Transform::SetPositionWithoutNotification(const Vector3f& worldPosition)
{
    TransformHierarchy& h = HierarchyOf(*this);
    // Unlike the local variants, the raw world writes set no pending bit, so SendPendingChanges
    // won't report them by itself; systems are still marked.
    if (StoreLocalPosition(WorldToLocalPosition(h, m_Access.index, worldPosition)))
        MarkSubtreeChangedSystems(h, m_Access.index, GetPositionChangeMask(h));
}

void Transform::SetRotationWithoutNotification(const Quaternionf& worldRotation)
{
    TransformHierarchy& h = HierarchyOf(*this);
    if (StoreLocalRotation(WorldToLocalRotation(h, m_Access.index, worldRotation)))
        MarkSubtreeChangedSystems(h, m_Access.index, GetRotationChangeMask(h));
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& worldPosition, const Quaternionf& worldRotation)
{
    TransformHierarchy& h = HierarchyOf(*this);
    const bool positionChanged = StoreLocalPosition(WorldToLocalPosition(h, m_Access.index, worldPosition));
    const bool rotationChanged = StoreLocalRotation(WorldToLocalRotation(h, m_Access.index, worldRotation));
    if (positionChanged || rotationChanged)
        MarkSubtreeChangedSystems(h, m_Access.index, rotationChanged ? GetRotationChangeMask(h) : GetPositionChangeMask(h));
}

// Notification.

void Transform::MarkChanged(uint32_t flags)
{
    TransformHierarchy& h = HierarchyOf(*this);
    // Handlers run synchronously inside this call, so they have finished before the hierarchy is
    // queued.
    SendTransformChanged(h, m_Access.index, flags);
    QueueTransformHierarchy(h);
}

void Transform::SendPendingChanges(uint32_t extraFlags)
{
    TransformHierarchy& h = HierarchyOf(*this);
    // Queued even if no entry turns out to have pending bits, which also covers writes that only
    // marked systems.
    QueueTransformHierarchy(h);
    const uint32_t n = h.subtreeSizes[m_Access.index];
    int32_t i = static_cast<int32_t>(m_Access.index);
    // Walks the subtree depth first along nextIndices until its n entries are accounted for. With
    // root R, its child A (children A1 and A2) and its child B, and bits on A alone: R adds 1, A
    // is sent and adds 3, the walk resumes at B, and B adds the fifth.
    for (uint32_t visited = 0; visited < n;)
    {
        const uint32_t pending = h.pendingChangeBits[i];
        if (pending == 0)
        {
            i = h.nextIndices[i];
            ++visited;
            continue;
        }
        // The send clears the whole subtree's pending bits, so skip past it.
        const uint32_t size = h.subtreeSizes[i];
        const int32_t last = GetSubtreeLastEntry(h, i);
        // Of the caller's extra flags only those in the pass-through mask are let in; what changed
        // is told by the pending bits.
        SendTransformChanged(h, static_cast<uint32_t>(i), (extraFlags & kTransformPassThroughMask) | pending);
        i = h.nextIndices[last];
        visited += size;
    }
}

// Works in three passes: spread the change bits down the subtree, collect the receivers while
// clearing the bits, then send. Descendants are told too, because a change above them affects
// their world values.
void SendTransformChanged(TransformHierarchy& h, uint32_t index, uint32_t flags)
{
    struct Receiver
    {
        Transform* transform;
        uint32_t flags;
    };

    const uint32_t n = h.subtreeSizes[index];
    h.pendingChangeBits[index] |= static_cast<uint8_t>(flags & kTransformPendingBitsMask);
    int32_t i = h.nextIndices[index];
    // Starts at 1 because the top entry was handled above. A parent precedes its children in this
    // order, so the bits read from the parent are already final.
    for (uint32_t k = 1; k < n; ++k, i = h.nextIndices[i])
    {
        const uint32_t own = h.pendingChangeBits[i];
        const uint32_t up = h.pendingChangeBits[h.parentIndices[i]];
        uint32_t value = own | up | kTransformPositionChanged | kTransformAncestorMoved;
        // kTransformAncestorMoved marks entries that moved only because of something above them.
        // If the top rotated, a child without bits of its own gets rotation, position and this
        // flag. A grandchild with a scale bit gets scale, rotation and position without it, and an
        // unchanged child of that grandchild gets the flag again.
        if (own != 0)
            value &= ~static_cast<uint32_t>(kTransformAncestorMoved);
        h.pendingChangeBits[i] = static_cast<uint8_t>(value);
    }

    // Collect first, send after: a handler may write transforms of this subtree.
    TransformPairBuffer<Receiver> receivers(n);
    uint32_t count = 0;
    i = static_cast<int32_t>(index);
    for (uint32_t k = 0; k < n; ++k, i = h.nextIndices[i])
    {
        // The flags are passed on unmasked, so receivers also see those that don't fit into the
        // pending bits. They are copied here because the bits are cleared next.
        if (h.HasMessageBit(i))
            receivers[count++] = {h.transforms[i], flags | h.pendingChangeBits[i]};
        // Cleared for entries without a receiver as well, and before any handler runs, so bits
        // that a handler leaves behind survive for the next send.
        h.pendingChangeBits[i] = 0;
    }
    for (uint32_t r = 0; r < count; ++r)
    {
        Transform& t = *receivers[r].transform;
        // Checked at the moment of sending, after earlier handlers have run; a transform without a
        // game object has nobody to deliver to.
        if (t.GetGameObjectPtr() == nullptr)
            continue;
        MessageData data(&NativeType::Int, static_cast<int32_t>(receivers[r].flags));
        t.GetGameObject().SendMessageAny(TransformMessages::kOnTransformChanged, data);
    }
}
