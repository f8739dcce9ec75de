/*
 * Sets values on bodies, colliders and materials through the engine's own objects and then reads
 * back the PhysX actor, shape or material behind them, so a value that is stored but not handed on
 * shows up as a failure. The physics fixture is shared by the body tests and the material tests.
 * Time passes when a test steps the world with manager->Simulate; the checks made without a step
 * show what a setter does at once. The serialization tests work on bare objects instead, comparing
 * the bytes written or the fields that come out of an older stored layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

using namespace physx;

namespace
{
using Rigidbodies = PhysicsWorld;

// The accepted range runs from 1e-7 to 1e9: 0 and -3 end at the lower bound, 2e9 at the upper, and
// 4 passes unchanged. Both comparisons are exact, so the stored value and the one given to the
// actor must be the same clamped float.
TEST_F(Rigidbodies, MassesAreClampedNeverRefused)
{
    Rigidbody& body = BodyOf(*MakeBody("Heavy", Vector3f(0.0f, 0.0f, 0.0f)));
    const struct
    {
        float given, stored;
    } cases[] = {{0.0f, 1e-7f}, {2e9f, 1e9f}, {-3.0f, 1e-7f}, {4.0f, 4.0f}};
    for (const auto& c : cases)
    {
        body.SetMass(c.given);
        EXPECT_EQ(body.GetMass(), c.stored) << c.given;
        EXPECT_EQ(body.GetActor()->getMass(), c.stored) << c.given;
    }
}

TEST_F(Rigidbodies, ABodyWithOnlyTriggersGetsUnitInertiaAtTheOrigin)
{
    GameObject* gameObject = MakeBody("Sensor", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    box.SetCenter(Vector3f(0.0f, 2.0f, 0.0f));
    // A solid box with these sides has inertia m/12 * (1 + 1) about x and m/12 * (16 + 1) about y
    // and z. The two differ for any mass, so the solid box can't be mistaken for unit inertia.
    box.SetSize(Vector3f(4.0f, 1.0f, 1.0f));
    PxRigidDynamic& actor = *BodyOf(*gameObject).GetActor();
    EXPECT_NE(actor.getMassSpaceInertiaTensor(), PxVec3(1.0f)) << "from the solid box";
    EXPECT_NEAR(actor.getCMassLocalPose().p.y, 2.0f, 1e-5f);
    // No step is simulated after this, so changing the flag must itself recompute the mass
    // properties. Without that, the centre of mass would stay at y = 2, where the solid box had
    // put it.
    box.SetIsTrigger(true);
    EXPECT_EQ(actor.getMassSpaceInertiaTensor(), PxVec3(1.0f));
    EXPECT_EQ(actor.getCMassLocalPose().p, PxVec3(0.0f));
}

TEST_F(Rigidbodies, RotationsMustBeNearUnitLength)
{
    Rigidbody& body = BodyOf(*MakeBody("Turning", Vector3f(0.0f, 0.0f, 0.0f)));
    CapturedLog log;
    // The length is off by 0.005 here, which is accepted, and by 0.02 two checks further on, which
    // is refused. The tolerance lies between the two.
    EXPECT_TRUE(body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.995f)));
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_FALSE(body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.98f)));
    // Comparisons such as less-than and greater-than are false for NaN, so a check that refuses
    // when the error is above a limit would let this through. The check has to accept what is
    // within the limit and refuse the rest.
    EXPECT_FALSE(body.MoveRotation(Quaternionf(0.0f, NAN, 0.0f, 1.0f)));
    ASSERT_EQ(log.CountContaining("Rotation quaternions must be unit length."), 2u);
    EXPECT_EQ(log.Entries()[0].instanceID, body.GetInstanceID());
    EXPECT_EQ(body.GetActor()->getGlobalPose().q.w, 1.0f) << "the kit gets it normalised; the refused ones change nothing";
}

TEST_F(Rigidbodies, ForcesFollowTheirModeAndSkipKinematicBodies)
{
    Rigidbody& body = BodyOf(*MakeBody("Pushed", Vector3f(0.0f, 0.0f, 0.0f)));
    body.SetMass(4.0f);
    body.SetUseGravity(false);
    // Mode 2 doesn't depend on the mass: the 1 given comes out as a velocity change of 1, where a
    // plain impulse of 1 on a mass of 4 would give 0.25.
    body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), 2);
    EXPECT_EQ(body.GetActor()->getPendingLinearVelocityChange(), PxVec3(1.0f, 0.0f, 0.0f)) << "an impulse of 4 on a mass of 4";
    body.SetIsKinematic(true);
    // This push goes along y because x still holds the pending change from the first one. A zero
    // in y therefore shows that the kinematic body took nothing.
    body.AddForce(Vector3f(0.0f, 5.0f, 0.0f), 1);
    EXPECT_EQ(body.GetActor()->getPendingLinearVelocityChange().y, 0.0f);
}

TEST_F(Rigidbodies, FrozenRotationLocksTheInertiaAxisAndUnfreezingRecomputesIt)
{
    GameObject* gameObject = MakeBody("Locked", Vector3f(0.0f, 0.0f, 0.0f));
    Add<BoxCollider>(*gameObject, "BoxCollider");
    Rigidbody& body = BodyOf(*gameObject);
    // Taken before any axis is frozen, as the reference for both checks: y must keep this value
    // while x is locked, and the whole tensor must return to it exactly afterwards.
    const PxVec3 inertia = body.GetActor()->getMassSpaceInertiaTensor();
    body.SetConstraints(16);
    // PhysX reads a zero inertia component as infinite, so torque can't turn the body about that
    // axis. Zero here means locked, not light.
    EXPECT_EQ(body.GetActor()->getMassSpaceInertiaTensor().x, 0.0f);
    EXPECT_EQ(body.GetActor()->getMassSpaceInertiaTensor().y, inertia.y);
    body.SetConstraints(0);
    EXPECT_EQ(body.GetActor()->getMassSpaceInertiaTensor(), inertia);
    // The two bits together freeze movement along x and z, so of the velocity (1, 1, 1) set next
    // just the y part remains.
    body.SetConstraints(2 | 8);
    body.SetVelocity(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(body.GetVelocity(), Vector3f(0.0f, 1.0f, 0.0f)) << "frozen axes get no velocity";
}

TEST_F(Rigidbodies, ABodyWithAChildSphereFallsAndIsWrittenBackUnlessAsleep)
{
    GameObject* gameObject = MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    GameObject* child = MakeEmpty("Ball", gameObject);
    SphereCollider& sphere = Add<SphereCollider>(*child, "SphereCollider");
    // The sphere sits on the child, which has no body of its own, so it must attach to the body
    // found on the parent.
    EXPECT_EQ(sphere.GetAttachedRigidbody(), &BodyOf(*gameObject));
    // Ten steps of 0.02 make 0.2 seconds. Under ordinary gravity of 9.81 that is a fall of about
    // 0.2, from 10 to roughly 9.8, which clears the 9.9 limit with room to spare.
    for (int i = 0; i < 10; ++i)
        manager->Simulate(0.02f);
    EXPECT_LT(PositionOf(*gameObject).y, 9.9f);
    // The child started 10 below its parent in world space. Writing the pose back to the parent
    // must carry the child along and keep that offset.
    EXPECT_NEAR(PositionOf(*child).y, PositionOf(*gameObject).y - 10.0f, 1e-4f) << "the child moves with it";

    GameObject* resting = MakeBody("Resting", Vector3f(5.0f, 10.0f, 0.0f));
    // An awake body would drop by about 0.004 in one step. The exact comparison with 10 below is
    // there to notice even that much.
    BodyOf(*resting).GetActor()->putToSleep();
    manager->Simulate(0.02f);
    EXPECT_EQ(PositionOf(*resting).y, 10.0f);
}

TEST_F(Rigidbodies, MovingATransformByHandSuppressesInterpolationUntilTheNextStep)
{
    GameObject* gameObject = MakeBody("Gliding", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = BodyOf(*gameObject);
    body.SetUseGravity(false);
    body.SetInterpolation(Rigidbody::kInterpolate);
    ASSERT_NE(body.GetInterpolationRecord(), nullptr);
    // This step gives the interpolation record a pose and leaves movedByUser clear, so the flag
    // seen after MoveTo can have come from that move alone.
    manager->Simulate(0.02f);
    EXPECT_FALSE(body.GetInterpolationRecord()->movedByUser);
    MoveTo(*gameObject, Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(body.GetInterpolationRecord()->movedByUser);
    EXPECT_EQ(body.GetActor()->getGlobalPose().p, PxVec3(3.0f, 0.0f, 0.0f)) << "the pose follows the transform";
    // Interpolation places the transform between the poses of recent steps. Without movedByUser it
    // would pull the object back from 3 towards 0 and undo the move.
    manager->InterpolatePoses();
    EXPECT_EQ(PositionOf(*gameObject), Vector3f(3.0f, 0.0f, 0.0f)) << "not interpolated";
    manager->Simulate(0.02f);
    EXPECT_FALSE(body.GetInterpolationRecord()->movedByUser);
}

TEST_F(Rigidbodies, AKinematicBodyFollowsItsTransformAndRootMotion)
{
    GameObject* gameObject = MakeBody("Driven", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = BodyOf(*gameObject);
    body.SetIsKinematic(true);
    // Moving a kinematic body's transform sets a kinematic target, which PhysX carries out in the
    // next step. This is unlike the dynamic body in the interpolation test, whose actor pose
    // changes at once.
    MoveTo(*gameObject, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(body.IsTransformDriven());
    PxTransform target;
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    EXPECT_EQ(target.p, PxVec3(1.0f, 2.0f, 3.0f));

    RootMotionData motion{Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity, 1.0f, false};
    // The handler reports back by setting handled in this very struct, even though the pointer is
    // passed as const. The struct itself must therefore not be const, and it has to outlive the
    // call.
    MessageData data(&NativeType::RootMotionData, static_cast<const void*>(&motion));
    gameObject->SendMessageAny(BuiltinMessages::kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.handled);
    // The transform stood at (1, 2, 3) and the root motion adds (1, 0, 0). The actor is there
    // without a step, and the body no longer counts as driven by its transform.
    EXPECT_EQ(body.GetActor()->getGlobalPose().p, PxVec3(2.0f, 2.0f, 3.0f));
    EXPECT_FALSE(body.IsTransformDriven());
}

// A body as the first layout stored it: one flag for all rotations.
struct StoredFirstBody
{
    DECLARE_SERIALIZE(Rigidbody)
    bool freezeRotation = true;
};

template <class TransferFunction>
void StoredFirstBody::Transfer(TransferFunction& transfer)
{
    // The version goes with the stored data and lets the reader recognise the older layout and
    // convert the flag. The field name given below must match the one that the conversion looks
    // for.
    transfer.SetVersion(1);
    transfer.Transfer(freezeRotation, "m_FreezeRotation");
}

TEST_F(Rigidbodies, AVersionOneFileFreezingRotationLoadsConstraints112)
{
    for (bool freeze : {true, false})
    {
        Rigidbody* body = NewTestObject<Rigidbody>();
        // A value that neither outcome produces. If the conversion did nothing when the flag is
        // false, 6 would survive, and the expected 0 would not be met.
        body->m_Constraints = 6;
        StoredFirstBody stored;
        stored.freezeRotation = freeze;
        ReadObjectUnderStoredLayout(*body, stored);
        // 112 is 16 + 32 + 64, the three rotation bits together; 16 is the one that locks the x
        // inertia in the test above.
        EXPECT_EQ(body->m_Constraints, freeze ? 112 : 0);
        Object::DestroyObjectImmediately(body);
    }
}

TEST_F(Rigidbodies, TheStreamedFormLaysOutTheFieldsInOrder)
{
    Rigidbody* body = NewTestObject<Rigidbody>();
    body->m_Mass = 2.0f;
    body->m_Interpolate = 1;
    body->m_Constraints = 112;
    body->m_CollisionDetection = 2;
    const std::vector<uint8_t> bytes = WriteObject(*body);
    // m_GameObject (file ID, path ID), 3 floats, 2 bools, a byte, 1 pad, 2 ints.
    ASSERT_EQ(bytes.size(), 12u + 12u + 4u + 8u);
    // The 12 bytes of the reference put the mass at 12. The two floats after it fill 16 to 23, the
    // flags and the byte take 24 to 26, and the padding at 27 brings the two ints to 28 and 32.
    float mass;
    std::memcpy(&mass, bytes.data() + 12, 4);
    EXPECT_EQ(mass, 2.0f);
    EXPECT_EQ(bytes[24], 1) << "m_UseGravity";
    EXPECT_EQ(bytes[25], 0) << "m_IsKinematic";
    EXPECT_EQ(bytes[26], 1) << "m_Interpolate";
    int32_t constraints, detection;
    std::memcpy(&constraints, bytes.data() + 28, 4);
    std::memcpy(&detection, bytes.data() + 32, 4);
    EXPECT_EQ(constraints, 112);
    EXPECT_EQ(detection, 2);
    Object::DestroyObjectImmediately(body);
}

using PhysicMaterials = PhysicsWorld;

TEST_F(PhysicMaterials, BouncinessIsStoredAsGivenAndHandedToTheKitWithinZeroToOne)
{
    for (float bounciness : {1.5f, -0.2f})
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>();
        material->Reset();
        material->bounciness = bounciness;
        // The fields are written directly, with no setter to pass them on, so they must be in
        // place before this call. Of the values used, 1.5 reaches the kit as 1 and -0.2 as 0,
        // while the field keeps what it was given.
        material->AwakeAfterLoad(0);
        ASSERT_NE(material->GetKitMaterial(), nullptr);
        EXPECT_EQ(material->bounciness, bounciness);
        EXPECT_EQ(material->GetKitMaterial()->getRestitution(), bounciness > 1.0f ? 1.0f : 0.0f);
        Object::DestroyObjectImmediately(material);
    }
}

TEST_F(PhysicMaterials, ACollidersOwnMaterialIsMadeOnceAndCopiesTheSharedOne)
{
    GameObject* gameObject = MakeEmpty("Slippery");
    BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
    PhysicMaterial* own = box.GetInstanceMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetName(), "Default (Instance)");
    EXPECT_EQ(box.GetInstanceMaterial(), own) << "made once";
    PxMaterial* onShape = nullptr;
    box.GetShape()->getMaterials(&onShape, 1);
    // The shape must use the new instance's kit material as well; otherwise changes made to the
    // instance would have no effect on contacts.
    EXPECT_EQ(onShape, own->GetKitMaterial());

    PhysicMaterial* ice = NewTestObject<PhysicMaterial>();
    ice->Reset();
    ice->SetName("Ice");
    ice->dynamicFriction = 0.05f;
    ice->staticFriction = 0.1f;
    ice->bounciness = 0.3f;
    ice->frictionCombine = 1;
    ice->bounceCombine = 3;
    ice->AwakeAfterLoad(0);
    // Assigning a shared material replaces the collider's own one, so the next GetInstanceMaterial
    // must make a new copy, from ice, instead of returning the earlier instance.
    box.SetMaterial(ice->GetInstanceID());
    PhysicMaterial* copy = box.GetInstanceMaterial();
    ASSERT_NE(copy, ice);
    EXPECT_STREQ(copy->GetName(), "Ice (Instance)");
    EXPECT_EQ(copy->dynamicFriction, 0.05f);
    EXPECT_EQ(copy->staticFriction, 0.1f);
    EXPECT_EQ(copy->bounciness, 0.3f);
    EXPECT_EQ(copy->frictionCombine, 1);
    EXPECT_EQ(copy->bounceCombine, 3);
    EXPECT_EQ(copy->GetOwner(), box.GetInstanceID());
    for (PhysicMaterial* material : {own, ice, copy})
        Object::DestroyObjectImmediately(material);
}

TEST_F(PhysicMaterials, TheStreamedFormHoldsTheNameThenTheFiveValues)
{
    PhysicMaterial* material = NewTestObject<PhysicMaterial>();
    material->Reset();
    material->SetName("Ice");
    material->bounciness = 0.5f;
    material->bounceCombine = 3;
    const std::vector<uint8_t> bytes = WriteObject(*material);
    // Name: length, 3 bytes, aligned to 4; then 3 floats and 2 ints.
    ASSERT_EQ(bytes.size(), 8u + 20u);
    // The name takes 4 + 3 + 1 = 8 bytes, so the floats start at 8 and the ints at 20. The two 0.6
    // values and the first combine mode of 0 weren't set here: they are what Reset leaves.
    float values[3];
    int32_t combines[2];
    std::memcpy(values, bytes.data() + 8, 12);
    std::memcpy(combines, bytes.data() + 20, 8);
    EXPECT_EQ(values[0], 0.6f);
    EXPECT_EQ(values[1], 0.6f);
    EXPECT_EQ(values[2], 0.5f);
    EXPECT_EQ(combines[0], 0);
    EXPECT_EQ(combines[1], 3);
    Object::DestroyObjectImmediately(material);
}
}
