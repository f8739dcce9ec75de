/*
 * Keeps a sphere's local radius and centre in step with its shape in the physics kit. Create and
 * ScaleChanged both size the shape through ComputeWorldRadius, while the centre enters through
 * GetWorldPose. The setters store their value first and touch the shape only if there is one, so
 * they also work before Create.
 */
#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/RendererQueries.h"
#include "Runtime/Physics/PhysicsConversions.h"

SphereCollider::SphereCollider(MemoryLabel label) : Collider(label), m_Radius(0.5f), m_Center(0.0f, 0.0f, 0.0f) {}

SphereCollider::~SphereCollider() = default;

void SphereCollider::AwakeAfterLoad(int mode)
{
    // Transfer writes the fields directly, so a shape that already exists still has the old values
    // until the setters push the new ones.
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void SphereCollider::CheckConsistency()
{
    Super::CheckConsistency();
    ResetLoadedNonFinite(m_Radius, 0.5f, "SphereCollider", "m_Radius", GetInstanceID());
    ResetLoadedNonFinite(m_Center, Vector3f(0.0f, 0.0f, 0.0f), "SphereCollider", "m_Center", GetInstanceID());
}

void SphereCollider::Reset()
{
    Super::Reset();
    // Plain assignments: unlike the setters in ResetFromContext, these do not update an existing
    // shape.
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromContext()
{
    Super::ResetFromContext();
    Vector3f centre, extents;
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), centre, extents))
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // The largest half-size wins: extents (1, 2, 0.5) give radius 2, so the corners of the bounds
    // can lie outside the sphere.
    SetRadius(std::max(extents.x, std::max(extents.y, extents.z)));
    SetCenter(centre);
}

// Radius 0.5 under scale (1, -3, 2) gives 1.5, as mirrored axes count by magnitude.
float SphereCollider::ComputeWorldRadius() const
{
    const Vector3f scale = GetWorldScale();
    const float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    const float radius = std::fabs(m_Radius * largest);
    // A NaN radius fails this comparison too, so the kit gets the minimum instead.
    return radius >= kMinPrimitiveExtent ? radius : kMinPrimitiveExtent;
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    const physx::PxSphereGeometry geometry(ComputeWorldRadius());
    CreateActorAndShape(geometry, ignore);
}

void SphereCollider::ScaleChanged()
{
    physx::PxSphereGeometry geometry;
    // getSphereGeometry returns false for a shape of another type, which is then left alone.
    if (m_Shape == nullptr || !m_Shape->getSphereGeometry(geometry))
        return;
    geometry.radius = ComputeWorldRadius();
    m_Shape->setGeometry(geometry);
}

physx::PxTransform SphereCollider::GetWorldPose() const
{
    // The base pose supplies the rotation; only the position is replaced.
    physx::PxTransform pose = Collider::GetWorldPose();
    pose.p = ToKit(TransformPointToWorld(m_Center));
    return pose;
}

void SphereCollider::TransformChanged(uint32_t mask) { PrimitiveTransformChanged(mask); }

void SphereCollider::GetBounds(Vector3f& centre, Vector3f& extents) const
{
    if (m_Shape == nullptr)
    {
        Collider::GetBounds(centre, extents);
        return;
    }
    centre = TransformPointToWorld(m_Center);
    const float radius = ComputeWorldRadius();
    extents = Vector3f(radius, radius, radius);
}

void SphereCollider::SetCenter(const Vector3f& centre)
{
    m_Center = centre;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged | 3u);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The shape must have its new radius before GeometryChanged runs.
    ScaleChanged();
    GeometryChanged();
}

KESTU_IMPLEMENT_TRANSFER(SphereCollider)
KESTU_REGISTER_NATIVE_CLASS(SphereCollider);
