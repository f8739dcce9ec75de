/*
 * Checks ray, overlap, closest-point and particle queries against box, sphere and capsule
 * colliders whose hit points can be worked out by hand. The fixture adds colliders to a fresh
 * physics world, and the tests query it directly or through the IRaycast and IPhysics interfaces.
 * Most ray tests share one ray along X from the origin, so a collider's position and size give the
 * expected distance at once. The particle tests build groups of four lanes with OneLane, sweep or
 * test them, and follow the resulting forces into a simulated step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/ParticleQueries.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
const Ray kAlongX(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));

// The helpers make objects without a Rigidbody, so their colliders are static; tests that need a
// body use MakeBody.
class PhysicsQueries : public PhysicsWorld
{
protected:
    BoxCollider& AddBox(const char* name, const Vector3f& position, const Vector3f& size = Vector3f(1.0f, 1.0f, 1.0f), uint32_t layer = 0)
    {
        GameObject* gameObject = MakeEmpty(name);
        // Layer and position are set before the collider is added, so it starts out with both.
        gameObject->SetLayer(layer);
        MoveTo(*gameObject, position);
        BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
        box.SetSize(size);
        return box;
    }
    SphereCollider& AddSphere(const char* name, const Vector3f& position, float radius)
    {
        GameObject* gameObject = MakeEmpty(name);
        MoveTo(*gameObject, position);
        SphereCollider& sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
        sphere.SetRadius(radius);
        return sphere;
    }
};

// Compares each axis on its own with a tolerance of 1e-4. A failure is reported at the lines in
// here, so look at the printed values to find the call.
void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The box around the origin reaches from -1 to 1 and is skipped by the closest and the collecting
// query alike. The one behind has its near face at 5 - 0.5 = 4.5. A box has no triangles to name,
// hence the face index -1.
TEST_F(PhysicsQueries, ARayStartingInsideABoxReportsTheColliderBehindIt)
{
    AddBox("Around", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    BoxCollider& behind = AddBox("Behind", Vector3f(5.0f, 0.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(kAlongX, kAllLayers, 0, hit, kFloatInfinity));
    EXPECT_EQ(hit.collider, &behind);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    ExpectNear(hit.point, Vector3f(4.5f, 0.0f, 0.0f));
    ExpectNear(hit.normal, Vector3f(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(hit.faceIndex, -1);
    EXPECT_EQ(RaycastAll(kAlongX, kAllLayers, 0, kFloatInfinity).size(), 1u);
}

TEST_F(PhysicsQueries, TriggersAreHitByTheTriggerSetting)
{
    // The trigger stands in front of the wall. When it is left out the ray still ends at the wall,
    // so every case has a hit and only the collider differs.
    BoxCollider& trigger = AddBox("Trigger", Vector3f(3.0f, 0.0f, 0.0f));
    trigger.SetIsTrigger(true);
    AddBox("Wall", Vector3f(6.0f, 0.0f, 0.0f));
    struct Case
    {
        int32_t setting;
        bool settingsHitTriggers;
        bool hitsTrigger;
    };
    // Settings outside 0 to 2 act as 0.
    const Case cases[] = {{2, false, true}, {1, true, false}, {0, true, true}, {0, false, false}, {7, true, true}, {-3, false, false}};
    for (const Case& c : cases)
    {
        manager->m_QueriesHitTriggers = c.settingsHitTriggers;
        RaycastHit hit;
        ASSERT_TRUE(RaycastClosest(kAlongX, kAllLayers, c.setting, hit, 100.0f));
        EXPECT_EQ(hit.collider == &trigger, c.hitsTrigger) << c.setting << " " << c.settingsHitTriggers;
    }
}

// Layer 31 uses the top bit of the mask, so the mask must stay unsigned. The nearer box does not
// block the ray when its layer is masked out: with only bit 4 set, the box at x = 6 is hit behind
// it.
TEST_F(PhysicsQueries, LayerMaskSelectsByTheLayersBit)
{
    BoxCollider& high = AddBox("Layer31", Vector3f(3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 31);
    AddBox("Layer4", Vector3f(6.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 4);
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(kAlongX, 1u << 31, 0, hit, 100.0f));
    EXPECT_EQ(hit.collider, &high);
    ASSERT_TRUE(RaycastClosest(kAlongX, 1u << 4, 0, hit, 100.0f));
    EXPECT_NE(hit.collider, &high);
    EXPECT_FALSE(RaycastClosest(kAlongX, 1u << 5, 0, hit, 100.0f));
    EXPECT_FALSE(RaycastAny(kAlongX, 100.0f, 1u << 5, 0));
    EXPECT_TRUE(RaycastAny(kAlongX, 100.0f, 1u << 31, 0));
}

// A kinematic body is found like any other until collision detection is turned off; then the
// closest, the any and the collecting query all miss it.
TEST_F(PhysicsQueries, ABodyThatDetectsNoCollisionsIsInvisible)
{
    GameObject* body = MakeBody("Body", Vector3f(3.0f, 0.0f, 0.0f));
    BoxCollider& box = Add<BoxCollider>(*body, "BoxCollider");
    BodyOf(*body).SetIsKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(RaycastClosest(kAlongX, kAllLayers, 0, hit, 100.0f));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(GetHitGameObject(hit), body);
    BodyOf(*body).SetDetectCollisions(false);
    EXPECT_FALSE(RaycastClosest(kAlongX, kAllLayers, 0, hit, 100.0f));
    EXPECT_FALSE(RaycastAny(kAlongX, 100.0f, kAllLayers, 0));
    EXPECT_TRUE(RaycastAll(kAlongX, kAllLayers, 0, 100.0f).empty());
}

// The row is long so that the hits cannot fit one small batch. Counting alone could hide one hit
// reported twice and another lost, so each hit is also traced back to its box.
TEST_F(PhysicsQueries, RaycastAllReturnsEveryHitThroughManyBatches)
{
    for (int i = 0; i < 300; ++i)
        AddBox("Row", Vector3f(2.0f * static_cast<float>(i) + 2.0f, 0.0f, 0.0f));
    const dynamic_array<RaycastHit>& hits = RaycastAll(kAlongX, kAllLayers, 0, kFloatInfinity);
    ASSERT_EQ(hits.size(), 300u);
    std::vector<bool> seen(300, false);
    for (const RaycastHit& hit : hits)
    {
        // Box i is centred at 2i + 2 and hit half a unit earlier. For box 10 the distance is 21.5,
        // and (21.5 + 0.5 - 2) / 2 gives 10. Rounding absorbs the float error.
        const int index = static_cast<int>(std::lround((hit.distance + 0.5f - 2.0f) / 2.0f));
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 300);
        seen[static_cast<size_t>(index)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
    // Through the interface, appended to what the caller had.
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    dynamic_array<RaycastHit> into(kMemTempAlloc);
    // One blank entry stands for earlier results. 1 + 300 = 301 shows that the call appends and
    // does not clear the array.
    into.push_back(RaycastHit{});
    raycast->RaycastAllInto(kAlongX, kAllLayers, 0, into, kFloatInfinity);
    EXPECT_EQ(into.size(), 301u);
}

// The box in front would stop a world query, but this one looks at the given sphere alone. Its
// surface is at 5 - 1 = 4, so a maximum distance of 3 finds nothing.
TEST_F(PhysicsQueries, ColliderRaycastTestsOneCollider)
{
    SphereCollider& sphere = AddSphere("Ball", Vector3f(5.0f, 0.0f, 0.0f), 1.0f);
    AddBox("InFront", Vector3f(2.0f, 0.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(ColliderRaycast(sphere, kAlongX, hit, 100.0f));
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_FALSE(ColliderRaycast(sphere, kAlongX, hit, 3.0f));
    // From inside: no hit.
    EXPECT_FALSE(ColliderRaycast(sphere, Ray(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), hit, 100.0f));
}

TEST_F(PhysicsQueries, ClosestPointsMatchTheirClosedForms)
{
    SphereCollider& sphere = AddSphere("Ball", Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    sphere.SetCenter(Vector3f(1.0f, 0.0f, 0.0f));
    const Transform& transform = *sphere.GetGameObject().QueryComponent<Transform>();
    // ClosestPoint takes the pose as arguments, so the lambda passes the collider's current
    // transform along with it.
    auto closest = [&](Collider& collider, const Vector3f& point) {
        const Transform& t = *collider.GetGameObject().QueryComponent<Transform>();
        return ClosestPoint(collider, point, t.GetPosition(), t.GetRotation());
    };
    // The sphere's centre is offset to x = 1. The point lies straight above that centre, so the
    // answer is one radius of 2 up from it.
    ExpectNear(closest(sphere, Vector3f(1.0f, 5.0f, 0.0f)), Vector3f(1.0f, 2.0f, 0.0f));
    // Inside: the point itself.
    ExpectNear(closest(sphere, Vector3f(1.5f, 0.5f, 0.0f)), Vector3f(1.5f, 0.5f, 0.0f));
    (void)transform;

    GameObject* pill = MakeEmpty("Pill");
    MoveTo(*pill, Vector3f(10.0f, 0.0f, 0.0f));
    CapsuleCollider& capsule = Add<CapsuleCollider>(*pill, "CapsuleCollider");
    capsule.SetHeight(4.0f);
    capsule.SetRadius(0.5f);
    // Along Y by default: the top cap's tip is 2 above the centre.
    ExpectNear(closest(capsule, Vector3f(10.0f, 7.0f, 0.0f)), Vector3f(10.0f, 2.0f, 0.0f));
    // Height 4 includes both caps of radius 0.5, so the straight part runs from -1.5 to 1.5. A
    // point at y = 1 is therefore nearest to the side, at 10 + 0.5.
    ExpectNear(closest(capsule, Vector3f(13.0f, 1.0f, 0.0f)), Vector3f(10.5f, 1.0f, 0.0f));

    BoxCollider& box = AddBox("Box", Vector3f(-10.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    // The box covers -11 to -9 in x and -1 to 1 in y and z. Clamping each axis gives (-9, 1, 0.5).
    ExpectNear(closest(box, Vector3f(-5.0f, 5.0f, 0.5f)), Vector3f(-9.0f, 1.0f, 0.5f));

    float sqrDistance = 0.0f;
    ExpectNear(ClosestPointOnBounds(box, Vector3f(-5.0f, 0.0f, 0.0f), sqrDistance), Vector3f(-9.0f, 0.0f, 0.0f));
    // The last argument returns the squared distance: from -5 to -9 is 4, squared 16.
    EXPECT_NEAR(sqrDistance, 16.0f, 1e-4f);
}

// The user data must point to a vector of Collider pointers, as the cast cannot check it.
void Collect(Collider* collider, void* userData) { static_cast<std::vector<Collider*>*>(userData)->push_back(collider); }

TEST_F(PhysicsQueries, OverlapBoxCallsBackForEveryOverlappingCollider)
{
    BoxCollider& a = AddBox("A", Vector3f(1.0f, 0.0f, 0.0f));
    BoxCollider& b = AddBox("B", Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 3);
    AddBox("Far", Vector3f(10.0f, 0.0f, 0.0f));
    std::vector<Collider*> seen;
    ASSERT_NE(GetIPhysics(), nullptr);
    // The size is given as half extents: the query reaches from -0.8 to 0.8 and meets the boxes
    // that begin at 0.5 and -0.5. As a full size it would reach only 0.4 and miss both.
    GetIPhysics()->OverlapBoxCallback(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.8f, 0.8f, 0.8f), Quaternionf::identity, kAllLayers, 0, &Collect, &seen);
    // No order of callbacks is assumed, so both lists are sorted by address before they are
    // compared.
    std::sort(seen.begin(), seen.end());
    std::vector<Collider*> expected{&a, &b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    seen.clear();
    GetIPhysics()->OverlapBoxCallback(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.8f, 0.8f, 0.8f), Quaternionf::identity, 1u << 3, 0, &Collect, &seen);
    EXPECT_EQ(seen, std::vector<Collider*>{&b});
}

// All four lanes get the same segment, but only lane 0 gets the given index; the others get 1000.
// Sweeps that are told of fewer particles skip those lanes and yield at most one record per group.
// BatchTestColliders takes no particle count, so there the copied lanes count as well.
ParticleSegmentGroup OneLane(const Vector3f& start, const Vector3f& end, float radius, int32_t index = 0)
{
    ParticleSegmentGroup group{};
    for (int lane = 0; lane < 4; ++lane)
    {
        group.particleIndex[lane] = lane == 0 ? index : 1000;
        group.startX[lane] = start.x;
        group.startY[lane] = start.y;
        group.startZ[lane] = start.z;
        group.endX[lane] = end.x;
        group.endY[lane] = end.y;
        group.endZ[lane] = end.z;
        group.radius[lane] = radius;
    }
    return group;
}

TEST_F(PhysicsQueries, ParticlesCollideWithTheWorld)
{
    BoxCollider& floor = AddBox("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f));
    // As the tests use them, the first four values are the layer mask, the room for candidates,
    // the force multiplier and whether colliders of dynamic bodies are included.
    const ParticleQuerySettings settings{kAllLayers, 16, 0.0f, 1, 0, 0, 0};
    dynamic_array<ParticleSegmentGroup> groups(kMemTempAlloc);
    // Falling onto the floor: hits where the sphere, grown back by 0.151 r, meets the top.
    groups.push_back(OneLane(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -0.5f, 0.0f), 0.1f, 7));
    // Starting inside the floor: pushed out upwards, its normal reversed.
    groups.push_back(OneLane(Vector3f(3.0f, -0.2f, 0.0f), Vector3f(3.0f, -0.3f, 0.0f), 0.1f, 8));
    // Far above: nothing.
    groups.push_back(OneLane(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, 4.0f, 0.0f), 0.1f, 9));
    dynamic_array<ParticleCollisionRecord> collisions(kMemTempAlloc);
    dynamic_array<ParticleForceRecord> forces(kMemTempAlloc);
    // With 100 particles, indices 7, 8 and 9 are valid and 1000 is not. Otherwise the two hitting
    // groups would give eight records instead of two.
    BatchSweepParticles(ParticleStepParameters{0.02f}, groups, 100, settings, collisions, forces);
    ASSERT_EQ(collisions.size(), 2u);
    const ParticleCollisionRecord& falling = collisions[0];
    EXPECT_EQ(falling.particleIndex, 7);
    EXPECT_EQ(falling.colliderID, floor.GetInstanceID());
    // The floor has no body, so the collider's own ID stands in both fields.
    EXPECT_EQ(falling.bodyOrColliderID, floor.GetInstanceID());
    ExpectNear(falling.normal, Vector3f(0.0f, 1.0f, 0.0f));
    ExpectNear(falling.direction, Vector3f(0.0f, -1.0f, 0.0f));
    // The swept sphere (radius 0.0849) touches y = 0 with its centre there,
    // having come 0.0151 further: the point is one particle radius up.
    ExpectNear(falling.point, Vector3f(0.0f, 0.1f, 0.0f));
    const ParticleCollisionRecord& inside = collisions[1];
    EXPECT_EQ(inside.particleIndex, 8);
    ExpectNear(inside.normal, Vector3f(0.0f, -1.0f, 0.0f));
    // Depth 0.2 + 0.0849, pushed out by it plus 0.0151.
    ExpectNear(inside.point, Vector3f(3.0f, -0.2f + 0.2849f + 0.0151f, 0.0f));
    EXPECT_TRUE(forces.empty());
    // Without room for candidates nothing is queried.
    collisions.clear();
    const ParticleQuerySettings none{kAllLayers, 0, 0.0f, 1, 0, 0, 0};
    BatchSweepParticles(ParticleStepParameters{0.02f}, groups, 100, none, collisions, forces);
    EXPECT_TRUE(collisions.empty());
}

// Results are written per lane: 1 for a touch and 0 for none. Lane 3 is a copy of lane 0 and is
// not checked.
TEST_F(PhysicsQueries, ParticleTestsMarkTheLanesThatTouchListedColliders)
{
    BoxCollider& box = AddBox("Box", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& far = AddBox("Far", Vector3f(50.0f, 0.0f, 0.0f));
    ParticleTestGroup groups[2] = {};
    // Assigning through the base type fills the segment and leaves the result fields alone.
    static_cast<ParticleSegmentGroup&>(groups[0]) = OneLane(Vector3f(-3.0f, 0.0f, 0.0f), Vector3f(3.0f, 0.0f, 0.0f), 0.1f);
    // Lane 1 passes above, lane 2 does not move (its direction is up) from just above the top.
    groups[0].startY[1] = groups[0].endY[1] = 2.0f;
    groups[0].startX[2] = groups[0].endX[2] = 0.0f;
    // The box's top is at 0.5, so a sphere of radius 0.1 centred at 0.55 already overlaps it
    // without moving.
    groups[0].startY[2] = groups[0].endY[2] = 0.55f;
    static_cast<ParticleSegmentGroup&>(groups[1]) = OneLane(Vector3f(20.0f, 0.0f, 0.0f), Vector3f(21.0f, 0.0f, 0.0f), 0.1f);
    // 5 is neither of the two possible answers, so any write to this lane would show.
    groups[1].result[0] = 5;
    Collider* colliders[2] = {&box, &far};
    BatchTestColliders(groups, 2, colliders, 2);
    EXPECT_EQ(groups[0].result[0], 1);
    EXPECT_EQ(groups[0].result[1], 0);
    EXPECT_EQ(groups[0].result[2], 1);
    // A group that meets no kept collider keeps its results.
    EXPECT_EQ(groups[1].result[0], 5);
}

TEST_F(PhysicsQueries, ParticlesPushTheBodiesTheyHit)
{
    GameObject* crate = MakeBody("Crate", Vector3f(0.0f, 0.0f, 0.0f));
    Add<BoxCollider>(*crate, "BoxCollider");
    Rigidbody& body = BodyOf(*crate);
    // With gravity off, the downward velocity checked at the end can come only from the applied
    // force.
    body.SetUseGravity(false);
    // Falling 0.02 per step of 0.01 s: speed 2.
    dynamic_array<ParticleSegmentGroup> groups(kMemTempAlloc);
    // The crate's top is at 0.5. The sphere swept with radius 0.0849 starts 0.0151 above it, so
    // the move of 0.02 is just enough to hit.
    groups.push_back(OneLane(Vector3f(0.2f, 0.6f, 0.0f), Vector3f(0.2f, 0.58f, 0.0f), 0.1f));
    dynamic_array<ParticleCollisionRecord> collisions(kMemTempAlloc);
    dynamic_array<ParticleForceRecord> forces(kMemTempAlloc);
    const ParticleQuerySettings settings{kAllLayers, 8, 3.0f, 1, 0, 1, 1};
    BatchSweepParticles(ParticleStepParameters{0.01f}, groups, 1, settings, collisions, forces);
    ASSERT_EQ(collisions.size(), 1u);
    // The collider belongs to a body here, so the record carries the body's ID and not the
    // collider's.
    EXPECT_EQ(collisions[0].bodyOrColliderID, body.GetInstanceID());
    ASSERT_EQ(forces.size(), 1u);
    // Straight down onto the top: angle factor 1, times the speed 2, times 3.
    ExpectNear(forces[0].force, Vector3f(0.0f, -6.0f, 0.0f));
    EXPECT_EQ(forces[0].body, &body);
    // Static colliders are left out without dynamic ones asked for.
    collisions.clear();
    forces.clear();
    // The fourth value is the only change from the settings above. At 0 the crate, which has a
    // dynamic body, is no longer found.
    const ParticleQuerySettings staticOnly{kAllLayers, 8, 3.0f, 0, 0, 1, 1};
    BatchSweepParticles(ParticleStepParameters{0.01f}, groups, 1, staticOnly, collisions, forces);
    EXPECT_TRUE(collisions.empty());
    // Applied at the point: the body is pushed down and turned.
    ApplyParticleForces(dynamic_array<ParticleForceRecord>(1, ParticleForceRecord{Vector3f(0.0f, -6.0f, 0.0f), Vector3f(0.2f, 0.5f, 0.0f), &body}, kMemTempAlloc));
    // The force changes the velocity only once a step runs. Acting 0.2 to the side of the centre,
    // 6 downward gives a torque of 0.2 * -6 = -1.2 about Z, which is the turn checked below.
    manager->Simulate(0.02f);
    EXPECT_LT(body.GetVelocity().y, 0.0f);
    EXPECT_NE(body.GetAngularVelocity().z, 0.0f);
}
}
