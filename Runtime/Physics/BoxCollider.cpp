/*
 * Keeps a box-shaped physics shape in step with a stored centre, a stored size and the transform's
 * scale. The setters store their value first and touch the shape only if one exists; otherwise
 * Create picks the size up later and GetWorldPose the centre. ComputeHalfExtents supplies the
 * dimensions both for a new shape and for a rescaled one. Two warnings are embedded in the
 * collider as list entries and queued with the physics manager, so they must be unlinked before
 * the collider goes away.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/RendererQueries.h"
#include "Runtime/Physics/PhysicsConversions.h"

namespace
{
constexpr const char* kNegativeScaleText =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is likely to give unexpected "
    "collision geometry.\nIf you absolutely need to use negative scaling you can use the convex MeshCollider.";
constexpr const char* kStaticBatchText =
    "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes cannot be expected to have "
    "the same size as the original Mesh.\nPlease either add the BoxColliders in the Editor or avoid setting the GameObject to Static.";
}

BoxCollider::BoxCollider(MemoryLabel label) : Collider(label), m_Center(0.0f, 0.0f, 0.0f), m_Size(1.0f, 1.0f, 1.0f)
{
    m_NegativeScaleMessage.message = kNegativeScaleText;
    // The entry points back at this collider, so it must not stay queued beyond the collider's
    // lifetime.
    m_NegativeScaleMessage.object = this;
    m_NegativeScaleMessage.warning = true;
    m_StaticBatchMessage.message = kStaticBatchText;
    m_StaticBatchMessage.object = this;
    m_StaticBatchMessage.warning = true;
}

BoxCollider::~BoxCollider()
{
    // The nodes are members, so a queue that still linked them would be left pointing into freed
    // memory.
    m_NegativeScaleMessage.node.RemoveFromList();
    m_StaticBatchMessage.node.RemoveFromList();
}

void BoxCollider::MainThreadCleanup()
{
    m_NegativeScaleMessage.node.RemoveFromList();
    m_StaticBatchMessage.node.RemoveFromList();
    Super::MainThreadCleanup();
}

void BoxCollider::AwakeAfterLoad(int mode)
{
    // Loading writes the fields directly, so an existing shape still has the old dimensions.
    // Passing the fields through their own setters brings it up to date.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void BoxCollider::CheckConsistency()
{
    Super::CheckConsistency();
    ResetLoadedNonFinite(m_Size, Vector3f(1.0f, 1.0f, 1.0f), "BoxCollider", "m_Size", GetInstanceID());
    ResetLoadedNonFinite(m_Center, Vector3f(0.0f, 0.0f, 0.0f), "BoxCollider", "m_Center", GetInstanceID());
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetFromContext()
{
    Super::ResetFromContext();
    Vector3f centre, extents;
    // Without a game object or renderer bounds, the box falls back to a unit cube at the local
    // origin.
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), centre, extents))
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // Bounds come as half sizes: extents (0.5, 1, 2) give a size of (1, 2, 4).
    SetSize(extents * 2.0f);
    SetCenter(centre);
    m_StaticBatchMessage.node.RemoveFromList();
    if (m_Shape != nullptr && IsRendererPartOfStaticBatch(GetGameObject()))
        QueueMessage(m_StaticBatchMessage);
}

void BoxCollider::QueueMessage(PendingColliderMessage& entry)
{
    // Unlinking first means an entry is queued at most once, however often its condition recurs.
    // Without a physics manager the message is dropped.
    entry.node.RemoveFromList();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddPendingColliderMessage(entry);
}

Vector3f BoxCollider::ComputeHalfExtents(bool queueWarning)
{
    // Withdraws a warning queued for an earlier scale, so it does not remain once the product is
    // positive again.
    if (queueWarning)
        m_NegativeScaleMessage.node.RemoveFromList();
    const Vector3f scale = GetWorldScale();
    // Size (2, 1, 1) under scale (-3, 1, 0) gives (-3, 0.5, 0). The loop turns x into 3 and notes
    // the negative, leaves y alone, and raises z to kMinBoxHalfExtent. A negative size and a
    // negative scale on the same axis cancel out and give no warning.
    Vector3f half(m_Size.x * scale.x * 0.5f, m_Size.y * scale.y * 0.5f, m_Size.z * scale.z * 0.5f);
    bool negative = false;
    for (int i = 0; i < 3; ++i)
    {
        if (half[i] < 0.0f)
        {
            half[i] = std::fabs(half[i]);
            negative = true;
        }
        // Written as a negated comparison so that NaN, which fails every ordered comparison, is
        // replaced by the minimum too.
        if (!(half[i] >= kMinBoxHalfExtent))
            half[i] = kMinBoxHalfExtent;
    }
    if (negative && queueWarning && m_Shape != nullptr)
        QueueMessage(m_NegativeScaleMessage);
    return half;
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    const physx::PxBoxGeometry geometry(ToKit(ComputeHalfExtents(true)));
    CreateActorAndShape(geometry, ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    physx::PxBoxGeometry geometry;
    // PhysX returns false here if the shape is not a box, and the shape is then left alone. The
    // geometry read is a copy, so the new extents take effect only through setGeometry.
    if (!m_Shape->getBoxGeometry(geometry))
        return;
    geometry.halfExtents = ToKit(ComputeHalfExtents(true));
    m_Shape->setGeometry(geometry);
}

void BoxCollider::Cleanup()
{
    m_NegativeScaleMessage.node.RemoveFromList();
    m_StaticBatchMessage.node.RemoveFromList();
    Super::Cleanup();
}

physx::PxTransform BoxCollider::GetWorldPose() const
{
    physx::PxTransform pose = Collider::GetWorldPose();
    // The base pose supplies the rotation; the position is replaced by the world position of the
    // box's centre.
    pose.p = ToKit(TransformPointToWorld(m_Center));
    return pose;
}

void BoxCollider::TransformChanged(uint32_t mask) { PrimitiveTransformChanged(mask); }

void BoxCollider::SetCenter(const Vector3f& centre)
{
    m_Center = centre;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged | 3u);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    // The shape gets its new extents before GeometryChanged runs, so whatever reacts to the change
    // finds the new size.
    ScaleChanged();
    GeometryChanged();
}

KESTU_IMPLEMENT_TRANSFER(BoxCollider)
KESTU_REGISTER_NATIVE_CLASS(BoxCollider);
