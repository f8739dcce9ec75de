/*
 * Checks how box, sphere and capsule colliders turn their settings and the transform's scale into
 * PhysX geometry and actor poses. A test typically sets the scale, adds the collider through the
 * fixture and reads the shape itself, so that it sees what the simulation would use and not just
 * the stored fields. Setters and transform changes reach the shape at once, while the warning
 * about negative scale waits for the next simulation step. The last test feeds a box data in an
 * older stored layout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

using namespace physx;

namespace
{
class ColliderShapes : public PhysicsWorld
{
protected:
    // A missing shape or one of another kind fails the test but does not stop it, and the caller
    // then gets a default geometry. The sphere and capsule helpers work the same way.
    static PxBoxGeometry BoxOf(const Collider& collider)
    {
        PxBoxGeometry box;
        EXPECT_TRUE(collider.GetShape() != nullptr && collider.GetShape()->getBoxGeometry(box));
        return box;
    }
    static PxSphereGeometry SphereOf(const Collider& collider)
    {
        PxSphereGeometry sphere;
        EXPECT_TRUE(collider.GetShape() != nullptr && collider.GetShape()->getSphereGeometry(sphere));
        return sphere;
    }
    static PxCapsuleGeometry CapsuleOf(const Collider& collider)
    {
        PxCapsuleGeometry capsule;
        EXPECT_TRUE(collider.GetShape() != nullptr && collider.GetShape()->getCapsuleGeometry(capsule));
        return capsule;
    }
    // Matched as part of the logged message, which also carries the hierarchy path.
    static constexpr const char* kNegativeScale = "BoxColliders does not support negative scale or size.";
};

TEST_F(ColliderShapes, BoxHalfExtentsFollowSizeAndWorldScale)
{
    struct Case
    {
        const char* label;
        Vector3f size;
        Vector3f scale;
        Vector3f expected;
    };
    // Each half extent is the absolute value of size times scale, halved: in the first case 4 *
    // 0.5 / 2 = 1 and 6 * 2 / 2 = 6. PhysX accepts only box extents above zero, so a size of 0
    // ends at a tiny positive floor.
    const Case cases[] = {
        {"scaled per axis", {2.0f, 4.0f, 6.0f}, {1.0f, 0.5f, 2.0f}, {1.0f, 1.0f, 6.0f}},
        {"a negative scale is made positive", {2.0f, 2.0f, 2.0f}, {-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {"size 0 keeps the smallest extent", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* gameObject = MakeEmpty("Box");
        SetScale(*gameObject, c.scale);
        BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
        box.SetSize(c.size);
        EXPECT_EQ(FromKit(BoxOf(box).halfExtents), c.expected);
    }
}

TEST_F(ColliderShapes, ABoxAddedBesideARendererTakesTheRenderersLocalBounds)
{
    std::vector<Vector3f> corners = CubeCorners();
    // The cube's corners lie at -1 and 1, so x now runs from 1 to 5, which is size 4 around centre
    // 3, and z from -0.5 to 0.5, which is size 1.
    for (Vector3f& corner : corners)
        corner = Vector3f(corner.x * 2.0f + 3.0f, corner.y, corner.z * 0.5f);
    Mesh& mesh = MakeMesh(corners, {{0, {0, 1, 2}}});
    mesh.RecalculateBounds();
    GameObject* gameObject = MakeEmpty("Drawn");
    AddComponentsByName(*gameObject, {"MeshFilter", "MeshRenderer"});
    gameObject->QueryComponent<MeshFilter>()->SetMesh(mesh.GetInstanceID());

    // The size is taken at the moment the collider is added, so the renderer and its mesh, with
    // bounds already computed, have to be in place by now.
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    EXPECT_EQ(box.GetSize(), Vector3f(4.0f, 2.0f, 1.0f));
    EXPECT_EQ(box.GetCenter(), Vector3f(3.0f, 0.0f, 0.0f));
    // Without a renderer the box is the unit cube.
    EXPECT_EQ(Add<BoxCollider>(*MakeEmpty("Bare"), "BoxCollider").GetSize(), Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(ColliderShapes, ANegativeScaleQueuesOneWarningForTheNextStepAndNoneOnceItIsPositiveAgain)
{
    GameObject* gameObject = MakeEmpty("Mirrored");
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    CapturedLog log;
    SetScale(*gameObject, Vector3f(-1.0f, 1.0f, 1.0f));
    // The shape follows the mirrored scale at once, with the sign dropped: 1 * -1 / 2 becomes 0.5.
    EXPECT_EQ(FromKit(BoxOf(box).halfExtents), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(log.CountContaining(kNegativeScale), 0u) << "deferred to the step";
    manager->Simulate(0.02f);
    ASSERT_EQ(log.CountContaining(kNegativeScale), 1u);
    // Takes the newest entry, so the warning has to be the last thing the step logs.
    const CapturedLog::Entry& entry = log.Entries().back();
    EXPECT_EQ(entry.instanceID, box.GetInstanceID());
    EXPECT_NE(entry.message.find("Scene hierarchy path \"Mirrored\""), std::string::npos) << entry.message;
    EXPECT_EQ(entry.type, kLogTypeWarning);

    log.Clear();
    // Forgets which messages were already logged once. Without this, a repeated warning could be
    // suppressed and the count of 0 below would prove nothing.
    ClearLogMessageOnce();
    SetScale(*gameObject, Vector3f(1.0f, 1.0f, 1.0f));
    manager->Simulate(0.02f);
    EXPECT_EQ(log.CountContaining(kNegativeScale), 0u);
}

TEST_F(ColliderShapes, SphereRadiusTakesTheLargestScaleAxis)
{
    struct Case
    {
        Vector3f scale;
        float expected;
    };
    // The default radius 0.5 is multiplied by the largest absolute scale: 0.5 * 3 = 1.5 and 0.5 *
    // 4 = 2. Scale 0 gives the floor of 1e-5 instead of an empty sphere.
    for (const Case& c : {Case{{1.0f, 3.0f, 2.0f}, 1.5f}, Case{{0.0f, 0.0f, 0.0f}, 1e-5f}, Case{{-4.0f, 1.0f, 1.0f}, 2.0f}})
    {
        GameObject* gameObject = MakeEmpty("Ball");
        SetScale(*gameObject, c.scale);
        SphereCollider& sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
        EXPECT_FLOAT_EQ(SphereOf(sphere).radius, c.expected) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(ColliderShapes, CapsuleRadiusAndHalfHeightFollowTheAxisAndTheOtherTwo)
{
    struct Case
    {
        const char* label;
        int direction;
        Vector3f scale;
        float radius;
        float halfHeight;
    };
    // The radius is 0.5 times the larger scale across the axis, and the half height is height 1
    // times the scale along it, halved, less the radius. A scale of 4 along Y gives 2 - 0.5 = 1.5.
    // The first two cases come to -0.5 and 0, and both end at the floor of 5e-6.
    const Case cases[] = {
        {"wider than long becomes a sphere", 1, {2.0f, 1.0f, 1.0f}, 1.0f, 5e-6f},
        {"defaults", 1, {1.0f, 1.0f, 1.0f}, 0.5f, 5e-6f},
        {"stretched along its axis", 1, {1.0f, 4.0f, 1.0f}, 0.5f, 1.5f},
        {"along Z", 2, {1.0f, 1.0f, 3.0f}, 0.5f, 1.0f},
        {"a direction outside 0 to 2 reads as X", 7, {3.0f, 1.0f, 1.0f}, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* gameObject = MakeEmpty("Pill");
        SetScale(*gameObject, c.scale);
        CapsuleCollider& capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
        capsule.SetDirection(c.direction);
        // Builds the shape afresh from the stored settings, so an out of range direction has to be
        // handled on creation as well as in the setter.
        capsule.Recreate();
        EXPECT_EQ(capsule.GetDirection(), c.direction) << "the stored value is kept";
        EXPECT_FLOAT_EQ(CapsuleOf(capsule).radius, c.radius);
        EXPECT_FLOAT_EQ(CapsuleOf(capsule).halfHeight, c.halfHeight);
    }
}

TEST_F(ColliderShapes, TheCapsuleIsTurnedOntoItsAxisAndARadiusChangeRecomputesBoth)
{
    GameObject* gameObject = MakeEmpty("Pill");
    CapsuleCollider& capsule = Add<CapsuleCollider>(*gameObject, "CapsuleCollider");
    capsule.SetHeight(4.0f);
    // Kept across all the changes below, so a new direction has to turn this same actor. If the
    // collider made another one, the pointer would dangle.
    PxRigidActor* actor = capsule.GetShape()->getActor();
    // The entry with -1 comes last and reads as X, which leaves the capsule on X for the check
    // after the loop.
    const struct
    {
        int direction;
        PxVec3 axis;
    } axes[] = {{0, {1.0f, 0.0f, 0.0f}}, {1, {0.0f, 1.0f, 0.0f}}, {2, {0.0f, 0.0f, 1.0f}}, {-1, {1.0f, 0.0f, 0.0f}}};
    for (const auto& a : axes)
    {
        capsule.SetDirection(a.direction);
        const PxVec3 axis = actor->getGlobalPose().q.getBasisVector0();
        // A PhysX capsule lies along its own X axis, so the turned X axis shows where it points.
        // Signs are dropped because a capsule is the same both ways round: for direction 2 the
        // turn of +90 degrees about Y takes X to -Z.
        EXPECT_NEAR(std::fabs(axis.x), std::fabs(a.axis.x), 1e-6f) << a.direction;
        EXPECT_NEAR(std::fabs(axis.y), std::fabs(a.axis.y), 1e-6f) << a.direction;
        EXPECT_NEAR(std::fabs(axis.z), std::fabs(a.axis.z), 1e-6f) << a.direction;
    }
    EXPECT_NEAR(actor->getGlobalPose().q.getBasisVector0().x, 1.0f, 1e-6f) << "direction 0 keeps the kit's X axis";
    capsule.SetDirection(2);
    // The y part of the quaternion is the sine of half the angle: sin 45 degrees = 0.7071.
    EXPECT_NEAR(actor->getGlobalPose().q.y, 0.70710677f, 1e-6f) << "+90 degrees about Y";
    // The half height was 4 / 2 - 0.5 = 1.5 before, so a setter that updated the radius alone
    // would leave the capsule too long.
    capsule.SetRadius(1.0f);
    EXPECT_FLOAT_EQ(CapsuleOf(capsule).radius, 1.0f);
    EXPECT_FLOAT_EQ(CapsuleOf(capsule).halfHeight, 1.0f) << "(4 - 2) / 2";
}

TEST_F(ColliderShapes, CentresMoveTheStaticActorThroughTheTransform)
{
    GameObject* gameObject = MakeEmpty("Offset");
    Transform& transform = *gameObject->QueryComponent<Transform>();
    transform.SetPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity);
    SetScale(*gameObject, Vector3f(2.0f, 2.0f, 2.0f));
    SphereCollider& sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
    // The centre is in local space and is scaled before it is added: 2 + 1 * 2 = 4 in y. After the
    // move to the origin the same offset gives 0 + 2 = 2.
    sphere.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(FromKit(sphere.GetShape()->getActor()->getGlobalPose().p), Vector3f(1.0f, 4.0f, 3.0f));
    Vector3f centre, extents;
    sphere.GetBounds(centre, extents);
    EXPECT_EQ(centre, Vector3f(1.0f, 4.0f, 3.0f));
    EXPECT_EQ(extents, Vector3f(1.0f, 1.0f, 1.0f));
    MoveTo(*gameObject, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(FromKit(sphere.GetShape()->getActor()->getGlobalPose().p), Vector3f(0.0f, 2.0f, 0.0f)) << "follows the transform";
}

TEST_F(ColliderShapes, ShapeDescriptionsGiveWorldPlaceAndSize)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    GameObject* gameObject = MakeEmpty("Shapes");
    SetScale(*gameObject, Vector3f(1.0f, 3.0f, 2.0f));
    SphereCollider& sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
    // A negative radius counts by its absolute value, so the diameter is 2 * 0.5 * 3 = 3, with 3
    // the largest scale axis.
    sphere.SetRadius(-0.5f);
    // One description serves all three queries, so each call has to overwrite what the shape
    // before it left.
    PhysicsShapeDescription description;
    ASSERT_TRUE(physics->GetShapeDescription(sphere, description));
    EXPECT_EQ(description.kind, PhysicsShapeDescription::kSphere);
    EXPECT_EQ(description.size, Vector3f(3.0f, 3.0f, 3.0f));

    GameObject* boxObject = MakeEmpty("Box");
    BoxCollider& box = Add<BoxCollider>(*boxObject, "BoxCollider");
    box.SetSize(Vector3f(2.0f, 4.0f, 6.0f));
    box.SetCenter(Vector3f(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(physics->GetShapeDescription(box, description));
    EXPECT_EQ(description.kind, PhysicsShapeDescription::kBox);
    EXPECT_EQ(description.size, Vector3f(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(description.position, Vector3f(1.0f, 0.0f, 0.0f));

    GameObject* capsuleObject = MakeEmpty("Capsule");
    CapsuleCollider& capsule = Add<CapsuleCollider>(*capsuleObject, "CapsuleCollider");
    capsule.SetHeight(3.0f);
    ASSERT_TRUE(physics->GetShapeDescription(capsule, description));
    EXPECT_EQ(description.kind, PhysicsShapeDescription::kCapsule);
    // Given as full sizes: 1 across, which is twice the radius, and 3 for the whole height with
    // the round ends included.
    EXPECT_EQ(description.size, Vector3f(1.0f, 3.0f, 1.0f));
    physics->SetCapsuleHeight(capsule, 5.0f);
    EXPECT_EQ(capsule.GetHeight(), 5.0f);
}

// A box as data of version 1 laid it out: half extents under their own name.
struct StoredOldBox
{
    // Declares the Transfer template defined below, under the collider's type name and not this
    // struct's own.
    DECLARE_SERIALIZE(BoxCollider)
    Vector3f extents = Vector3f(0.5f, 1.0f, 2.0f);
    Vector3f centre = Vector3f(0.0f, 3.0f, 0.0f);
};

template <class TransferFunction>
void StoredOldBox::Transfer(TransferFunction& transfer)
{
    // Marks the data as version 1. The reader has to tell half extents from a full size by this,
    // as the current layout stores a different field.
    transfer.SetVersion(1);
    transfer.Transfer(extents, "m_Extents");
    transfer.Transfer(centre, "m_Center");
}

TEST_F(ColliderShapes, AVersionOneBoxReadsItsHalfExtentsAsTwiceTheSize)
{
    BoxCollider* box = NewTestObject<BoxCollider>();
    StoredOldBox stored;
    ReadObjectUnderStoredLayout(*box, stored);
    // Each stored half extent is doubled: 0.5, 1 and 2 become 1, 2 and 4. The centre is taken over
    // unchanged.
    EXPECT_EQ(box->GetSize(), Vector3f(1.0f, 2.0f, 4.0f));
    EXPECT_EQ(box->GetCenter(), Vector3f(0.0f, 3.0f, 0.0f));
    // This collider was made directly and not added to a game object of the fixture, so the test
    // destroys it itself.
    Object::DestroyObjectImmediately(box);
}
}
