/*
 * Builds and maintains the PhysX shape of a collider that takes its form from a mesh, convex or
 * concave. The setters and transform changes lead to Create, which tears down the old shape,
 * obtains a kit mesh from PrepareCollisionMesh and attaches it; ScaleChanged swaps the geometry of
 * a live shape instead. The kit mesh is either shared, belonging to the Mesh, or cooked for this
 * collider alone, and m_UsesSharedMesh records which, so that only own meshes are released here.
 * The m_Built fields remember what the last build used, which lets setters skip needless rebuilds.
 * Concave meshes make no shape as triggers or on non-kinematic bodies; a message is queued for
 * them.
 */
#include "Runtime/Physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Physics/CastFilter.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr float kSkewTolerance = 0.01f;
constexpr float kDefaultSkinWidth = 0.01f;
constexpr const char* kConcaveTriggerRefused = "Triggers on concave MeshColliders are not supported";
constexpr const char* kConcaveTriggerQueued =
    "Non-convex MeshCollider cannot be used as a trigger in Kestu 5.\nIf you want to use this mesh as a trigger you have to make the MeshCollider convex.";
constexpr const char* kConcaveBodyQueued =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Kestu 5.\nIf you want to use a non-convex mesh either make the "
    "Rigidbody kinematic or remove the Rigidbody component.";
constexpr const char* kNeedsReadable = "This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.";
constexpr const char* kScaleFailed = "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";

// The argument order also settles NaN: the comparison inside std::max is false for it, so the
// minimum comes out.
float ClampSkinWidth(float width) { return std::min(kMaxSkinWidth, std::max(kMinSkinWidth, width)); }

// A deleted mesh takes the shape down at once, whereas a modified one only marks the collider and
// rebuilds nothing by itself.
void OnMeshDeleted(Object* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->Cleanup(); }
void OnMeshModified(Object* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->MarkDirty(); }

void RegisterMeshColliderMessages()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(&NativeType::MeshCollider, kDidDeleteMesh, &OnMeshDeleted, nullptr);
    handler.RegisterMessageCallback(&NativeType::MeshCollider, kDidModifyMesh, &OnMeshModified, nullptr);
}

// Leaves the translation at zero, so baking scales and skews the vertices but does not move them.
Matrix4x4f ToMatrix4(const Matrix3x3f& m)
{
    Matrix4x4f out = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.Get(row, column) = m.Get(row, column);
    return out;
}
}

// Tells whether a scale is beyond what the shape's own per-axis scale is used for. A diagonal of
// (1, 2, 1) passes without baking, while a diagonal value of -1 or an off-diagonal one of 0.2, as
// a rotated child of a stretched parent can have, needs its own cooked mesh. Without the
// non-uniform flag the matrix is not looked at.
bool TransformNeedsBaking(uint32_t typeFlags, const Matrix3x3f& scale)
{
    if ((typeFlags & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const float value = scale.Get(row, column);
            if (row == column ? value < 0.0f : std::fabs(value) > kSkewTolerance)
                return true;
        }
    }
    return false;
}

bool IsConvexMeshCollider(const Collider& collider)
{
    // The type test must come first, as it is what makes the cast valid.
    return collider.IsDerivedFrom(&NativeType::MeshCollider) && static_cast<const MeshCollider&>(collider).GetConvex();
}

// The object is cast unchecked, so it must be a MeshCollider. If the mesh cannot be resolved, the
// detail is empty.
core::string PendingMeshDetail(Object& meshCollider)
{
    const Mesh* mesh = PPtr<Mesh>(static_cast<MeshCollider&>(meshCollider).GetSharedMesh()).Get();
    return mesh != nullptr ? ", " + CollisionMeshDescription(*mesh) : core::string();
}

// m_Dirty starts true so that the first SetSharedMesh is not skipped, even for an id equal to the
// initial m_BuiltFromMesh.
MeshCollider::MeshCollider(MemoryLabel label)
    : Collider(label), m_Convex(false), m_UsesSharedMesh(false), m_BuiltFromMesh(kInstanceIDNone), m_MeshUserNode(this), m_RigidbodyNode(this),
      m_Dirty(true), m_InflateMesh(false), m_BuiltWithInflate(false), m_SkinWidth(kDefaultSkinWidth), m_BuiltWithSkinWidth(0.0f)
{
    m_Message.object = this;
}

MeshCollider::~MeshCollider() = default;

// The three nodes are members of this object, so they must leave their lists before it goes away,
// or the lists would point into freed memory.
void MeshCollider::UnlinkLists()
{
    m_MeshUserNode.Unlink();
    m_RigidbodyNode.RemoveFromList();
    m_Message.node.RemoveFromList();
}

void MeshCollider::MainThreadCleanup()
{
    UnlinkLists();
    Super::MainThreadCleanup();
}

// Loading can change the fields without going through the setters, so they are applied again here.
// A change of convexity comes first because it needs another kind of geometry; the other two
// setters then rebuild only if something still differs from the last build.
void MeshCollider::AwakeAfterLoad(int mode)
{
    if (m_Shape != nullptr && m_Convex != (m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH))
        SetConvex(m_Convex);
    // Tested again because SetConvex may have rebuilt and ended without a shape, as for a concave
    // mesh on a non-kinematic body.
    if (m_Shape != nullptr)
    {
        SetSharedMesh(m_Mesh.GetInstanceID());
        SetSkinWidth(m_SkinWidth);
    }
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::CheckConsistency()
{
    Super::CheckConsistency();
    // Serialized data can hold any width, since it bypasses SetSkinWidth.
    m_SkinWidth = ClampSkinWidth(m_SkinWidth);
}

void MeshCollider::Reset()
{
    Super::Reset();
    // A collider added beside a mesh filter collides with the mesh it draws.
    const MeshFilter* filter = m_Mesh.IsNull() && GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<MeshFilter>() : nullptr;
    if (filter != nullptr && filter->GetMeshID() != kInstanceIDNone)
    {
        m_Mesh.SetInstanceID(filter->GetMeshID());
        if (GetGameObject().IsActive())
            Create(nullptr);
    }
    m_Convex = false;
    m_InflateMesh = false;
    m_SkinWidth = kDefaultSkinWidth;
    // Set last, because Create clears it. The next SetSharedMesh then rebuilds even for the same
    // mesh.
    m_Dirty = true;
}

// Together with the matching test in SetConvex this keeps the setters from producing a concave
// trigger. Loaded data can still hold that pair, which Create catches. Switching a trigger off is
// never refused.
void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerRefused, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetSharedMesh(InstanceID mesh)
{
    // Compares with the mesh last built from, not with m_Mesh, so a mesh assigned while no rebuild
    // was allowed still counts as new.
    if (mesh == m_BuiltFromMesh && !m_Dirty)
        return;
    m_Mesh.SetInstanceID(mesh);
    if (RecreateAllowed())
        Create(nullptr);
}

// Has no test for an unchanged value, so each accepted call rebuilds if that is allowed.
void MeshCollider::SetConvex(bool convex)
{
    if (!convex && m_IsTrigger)
    {
        ErrorStringObject(kConcaveTriggerRefused, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (RecreateAllowed())
        Create(nullptr);
}

// The value is stored in any case. A rebuild follows only for a convex collider whose last build
// used the other setting.
void MeshCollider::SetInflateMesh(bool inflate)
{
    m_InflateMesh = inflate;
    if (m_Convex && inflate != m_BuiltWithInflate && RecreateAllowed())
        Create(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = ClampSkinWidth(width);
    // Compared after clamping, so an out-of-range width that clamps to the one already built with
    // costs no rebuild. The width matters only to an inflated hull.
    if (m_Convex && m_InflateMesh && m_SkinWidth != m_BuiltWithSkinWidth && RecreateAllowed())
        Create(nullptr);
}

// Returns the kit mesh this collider must release itself, or null if there is no shape or the mesh
// belongs to the Mesh object. The pointer is read from the live shape, so call it before the shape
// goes.
void* MeshCollider::CurrentOwnMesh() const
{
    if (m_Shape == nullptr || m_UsesSharedMesh)
        return nullptr;
    const physx::PxGeometryHolder& geometry = m_Shape->getGeometry();
    if (geometry.getType() == physx::PxGeometryType::eCONVEXMESH)
        return geometry.convexMesh().convexMesh;
    if (geometry.getType() == physx::PxGeometryType::eTRIANGLEMESH)
        return geometry.triangleMesh().triangleMesh;
    return nullptr;
}

// Returns the kit mesh for the current settings and sets the scale the shape must use with it, or
// returns null. It also releases this collider's reference to its former own mesh, but only once a
// new one exists, so after a failure the old shape stays usable.
void* MeshCollider::PrepareCollisionMesh(physx::PxMeshScale& scale)
{
    Mesh* mesh = m_Mesh.Get();
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (mesh == nullptr || transform == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    if (m_InflateMesh)
        m_BuiltWithSkinWidth = m_SkinWidth;
    // Read before m_UsesSharedMesh is updated below, since CurrentOwnMesh goes by that flag.
    // Create has already removed the shape at this point, so only ScaleChanged finds an old mesh
    // here.
    void* remembered = CurrentOwnMesh();
    const bool rememberedConvex = m_Shape != nullptr && m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH;
    const uint32_t typeFlags = transform->GetWorldScaleKind();
    const Matrix3x3f worldScale = transform->GetWorldScale();
    void* made = nullptr;
    // Any of these rules out the mesh's shared version: inflation and baking are particular to
    // this collider, and the last asks the mesh whether its collision mesh is out of date.
    if (m_InflateMesh || TransformNeedsBaking(typeFlags, worldScale) || mesh->CollisionMeshNeedsRebuild())
    {
        // Cooking needs the vertices on the CPU, which the shared path does not ask for here.
        if (!mesh->IsReadable())
        {
            ErrorStringObject(kNeedsReadable, GetInstanceID());
            return nullptr;
        }
        made = CreateCookedMesh(*mesh, m_Convex, m_InflateMesh, ToMatrix4(worldScale), typeFlags, m_SkinWidth);
        // The world scale is already in the vertices, so the shape gets 1; passing it again would
        // turn a scale of 2 into 4.
        scale = physx::PxMeshScale(physx::PxVec3(1.0f), physx::PxQuat(physx::PxIdentity));
        if (made != nullptr)
            m_UsesSharedMesh = false;
    }
    else
    {
        made = mesh->GetBakedCollisionMesh(m_Convex ? kBakedConvexMesh : kBakedTriangleMesh);
        // The shared mesh is unscaled, so the shape carries the scale, from the diagonal alone.
        // For a non-uniform scale, TransformNeedsBaking has limited the ignored off-diagonal
        // values to 0.01.
        scale = physx::PxMeshScale(physx::PxVec3(worldScale.Get(0, 0), worldScale.Get(1, 1), worldScale.Get(2, 2)), physx::PxQuat(physx::PxIdentity));
        if (made != nullptr)
            m_UsesSharedMesh = true;
    }
    // The shape still holds its own reference to the old mesh.
    if (made != nullptr && remembered != nullptr)
        rememberedConvex ? ReleaseCookedConvexMesh(remembered) : ReleaseCookedTriangleMesh(remembered);
    return made;
}

void MeshCollider::QueueMessage(const char* message)
{
    // A collider has a single message node, so it is unlinked before being refilled and a newer
    // message replaces a waiting one. Without a manager nothing is queued.
    m_Message.node.RemoveFromList();
    m_Message.message = message;
    m_Message.warning = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddPendingColliderMessage(m_Message);
}

// Rebuilds from scratch. Cleanup has to run first, as it releases the old own mesh and unlinks the
// nodes that are linked again below.
void MeshCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_BuiltFromMesh = m_Mesh.GetInstanceID();
    m_BuiltWithInflate = m_InflateMesh;
    physx::PxMeshScale scale;
    void* kitMesh = PrepareCollisionMesh(scale);
    if (kitMesh == nullptr)
        return;
    // Linked only once a kit mesh exists. Cleanup unlinks the node again through UnlinkLists.
    if (Mesh* mesh = m_Mesh.Get())
        mesh->AddUser(m_MeshUserNode);
    if (m_Convex)
    {
        CreateActorAndShape(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(kitMesh), scale), ignore);
    }
    else
    {
        Rigidbody* body = FindAttachedRigidbody(ignore);
        // A concave collider joins the body's list even when the next test refuses it a shape.
        if (body != nullptr)
            body->AddConcaveCollider(m_RigidbodyNode);
        // The body is tested before the trigger flag, so a concave trigger on a non-kinematic body
        // queues only the body message. Neither of the two refused cases creates a shape.
        if (body != nullptr && !body->m_IsKinematic)
            QueueMessage(kConcaveBodyQueued);
        else if (m_IsTrigger)
            QueueMessage(kConcaveTriggerQueued);
        else
            CreateActorAndShape(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(kitMesh), scale), ignore);
    }
    // A mesh cooked for a shape that was not made has no user.
    if (m_Shape == nullptr && !m_UsesSharedMesh)
        m_Convex ? ReleaseCookedConvexMesh(kitMesh) : ReleaseCookedTriangleMesh(kitMesh);
    m_Dirty = false;
}

// Replaces the geometry on the existing shape, which spares the actor and shape a rebuild. On
// failure the shape keeps its former geometry and scale.
void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    physx::PxMeshScale scale;
    void* kitMesh = PrepareCollisionMesh(scale);
    if (kitMesh == nullptr)
    {
        WarningStringObject(kScaleFailed, GetInstanceID());
        return;
    }
    // The geometry class has to match the shape's own type, because PhysX does not let setGeometry
    // change it.
    if (m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH)
        m_Shape->setGeometry(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(kitMesh), scale));
    else
        m_Shape->setGeometry(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(kitMesh), scale));
}

// Also runs when the mesh is deleted, and as the first step of Create.
void MeshCollider::Cleanup()
{
    UnlinkLists();
    // The own mesh and its kind are read while the shape still exists, because the base Cleanup
    // comes next. The mesh is released only after that call.
    void* own = CurrentOwnMesh();
    const bool convex = m_Shape != nullptr && m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH;
    Collider::Cleanup();
    if (own != nullptr)
        convex ? ReleaseCookedConvexMesh(own) : ReleaseCookedTriangleMesh(own);
    m_Dirty = false;
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    // Without a shape a transform change is a chance to build one. For example, an unreadable mesh
    // refused under a skewed scale can succeed with its shared version once the skew is gone.
    if (m_Shape == nullptr)
    {
        if (RecreateAllowed())
            Create(nullptr);
        return;
    }
    PrimitiveTransformChanged(mask);
}

KESTU_IMPLEMENT_TRANSFER(MeshCollider)
KESTU_REGISTER_NATIVE_CLASS(MeshCollider, {.initCallback = &RegisterMeshColliderMessages});
