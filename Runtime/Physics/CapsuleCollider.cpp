/*
 * Keeps a PhysX capsule in step with a stored radius, height, axis and centre.
 * ComputeWorldGeometry turns the stored values and the world scale into PhysX dimensions, both for
 * Create and for UpdateGeometry, which rewrites an existing shape. The axis also enters through
 * GetWorldPose, which adds the turn from the PhysX X axis. Setters store their value even without
 * a shape, so it is there when one is created.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/RendererQueries.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsLimits.h"

// The height includes both round ends, so these defaults, height 1 and radius 0.5, describe a
// sphere.
CapsuleCollider::CapsuleCollider(MemoryLabel label) : Collider(label), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(0.0f, 0.0f, 0.0f) {}

CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::AwakeAfterLoad(int mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // The three setters above do not cover the loaded axis; this is the same notification that
        // SetDirection sends.
        TransformChanged(kColliderGeometryChanged);
    }
    Super::AwakeAfterLoad(mode);
}

void CapsuleCollider::CheckConsistency()
{
    Super::CheckConsistency();
    ResetLoadedNonFinite(m_Radius, 0.5f, "CapsuleCollider", "m_Radius", GetInstanceID());
    ResetLoadedNonFinite(m_Height, 1.0f, "CapsuleCollider", "m_Height", GetInstanceID());
    ResetLoadedNonFinite(m_Center, Vector3f(0.0f, 0.0f, 0.0f), "CapsuleCollider", "m_Center", GetInstanceID());
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::ResetFromContext()
{
    Super::ResetFromContext();
    Vector3f centre, extents;
    if (GetGameObjectPtr() != nullptr && GetRendererLocalBounds(GetGameObject(), centre, extents))
    {
        // The bounds are read with Y as the long axis. The wider of X and Z sets the radius:
        // extents (0.3, 1, 0.5) give radius 0.5 and height 2.
        SetRadius(std::max(extents.x, extents.z));
        SetHeight(extents.y * 2.0f);
        SetCenter(centre);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
    m_Direction = 1;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged);
}

// The result is used to index the scale vector, so an out-of-range stored value such as 7 must not
// get through; it acts as 0.
int CapsuleCollider::GetAxis() const { return m_Direction >= 0 && m_Direction <= 2 ? m_Direction : 0; }

// With height 2, radius 0.5, axis Y and scale (1, 3, 2), the length is 6 and the radius takes the
// larger cross scale, 2, giving 1. The straight part is 6 - 2 = 4, so halfHeight is 2. PhysX
// counts halfHeight without the round ends.
void CapsuleCollider::ComputeWorldGeometry(float& radius, float& halfHeight) const
{
    const Vector3f scale = GetWorldScale();
    const int axis = GetAxis();
    const float along = scale[axis];
    const float other1 = scale[(axis + 1) % 3];
    const float other2 = scale[(axis + 2) % 3];
    const float length = std::max(std::fabs(m_Height * along), kMinPrimitiveExtent);
    // A PhysX capsule has a single radius, so uneven cross scales cannot make it oval; the larger
    // one is used for both.
    const float r = m_Radius * std::max(std::fabs(other1), std::fabs(other2));
    float cylinder = length - 2.0f * r;
    // When the round ends use up the whole length, the straight part shrinks to the minimum rather
    // than going negative: height 1 with radius 1 gives -1 and ends as almost a sphere of radius
    // 1, longer than the stored height. The negated test also catches NaN.
    if (!(cylinder >= kMinPrimitiveExtent))
        cylinder = kMinPrimitiveExtent;
    radius = std::max(r, kMinPrimitiveExtent);
    halfHeight = cylinder * 0.5f;
}

physx::PxQuat CapsuleCollider::GetAxisRotation() const
{
    switch (GetAxis())
    {
        // A turn of -90 degrees about Z takes X to -Y, and the next case, 90 degrees about Y,
        // takes X to -Z. The sign does not matter because a capsule is the same from both ends.
        case 1: return physx::PxQuat(0.0f, 0.0f, -0.70710677f, 0.70710677f);
        case 2: return physx::PxQuat(0.0f, 0.70710677f, 0.0f, 0.70710677f);
        default: return physx::PxQuat(physx::PxIdentity);
    }
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    float radius, halfHeight;
    ComputeWorldGeometry(radius, halfHeight);
    const physx::PxCapsuleGeometry geometry(radius, halfHeight);
    CreateActorAndShape(geometry, ignore);
}

void CapsuleCollider::UpdateGeometry()
{
    physx::PxCapsuleGeometry geometry;
    // PhysX reports false for a shape that is not a capsule, and nothing is changed then.
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    ComputeWorldGeometry(geometry.radius, geometry.halfHeight);
    m_Shape->setGeometry(geometry);
}

void CapsuleCollider::ScaleChanged() { UpdateGeometry(); }

physx::PxTransform CapsuleCollider::GetWorldPose() const
{
    physx::PxTransform pose = Collider::GetWorldPose();
    // The product applies its right-hand factor first: the capsule is turned onto its local axis,
    // then by the object's world rotation. Swapping the factors would turn it about world axes
    // instead.
    pose.q = pose.q * GetAxisRotation();
    pose.p = ToKit(TransformPointToWorld(m_Center));
    return pose;
}

void CapsuleCollider::TransformChanged(uint32_t mask) { PrimitiveTransformChanged(mask); }

void CapsuleCollider::SetCenter(const Vector3f& centre)
{
    m_Center = centre;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged | 3u);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The shape is rewritten before GeometryChanged is called, as SetHeight does too, so the
    // change is announced with the new dimensions in place.
    UpdateGeometry();
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    UpdateGeometry();
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int32_t direction)
{
    // The raw value is stored without a range check, and GetDirection returns it unchanged;
    // GetAxis maps it when it is used.
    m_Direction = direction;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged);
}

KESTU_IMPLEMENT_TRANSFER(CapsuleCollider)
KESTU_REGISTER_NATIVE_CLASS(CapsuleCollider);
