/*
 * Checks how the collision module answers planes: the bounce, the new position, the age cost,
 * which plane wins, and the sub-emitters fired. The fixture builds a world-space system in plane
 * mode, and its helpers place planes, set up one particle and run a step. Each step depends on
 * Prepare having gathered the planes before Update runs over the particles. Tests that look at the
 * gathered planes, move them to local space or attach sub-emitters make those calls themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace collision_module_tests
{
// The time passed to each update, in seconds.
constexpr float kStep = 0.02f;

class CollisionModuleTest : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        system = &MakeSystem("Colliding");
        system->GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        CollisionModule& collision = system->GetModules().collision;
        collision.enabled = true;
        // Type 0 collides with the listed planes; the last test also runs the other mode.
        collision.type = 0;
    }

    // A plane through `position` whose normal is the transform's up axis.
    Transform& AddPlane(int slot, const Vector3f& position, const Quaternionf& rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f))
    {
        // The plane is a bare transform. The module stores a reference to it by slot, so the order
        // of slots, not the order of creation, decides which plane comes first.
        Transform& transform = *MakeGameObject("Plane", {"Transform"}).QueryComponent<Transform>();
        transform.SetPositionAndRotation(position, rotation);
        system->GetModules().collision.planes[slot] = PPtr<Transform>(&transform);
        return transform;
    }

    // One particle of size 1 (radius 0.5) at p moving with v.
    void SetParticle(const Vector3f& p, const Vector3f& v, float age = 10.0f)
    {
        ParticleBuffer& buffer = system->GetParticles();
        buffer.Resize(0);
        AddParticles(*system, 1);
        for (int a = 0; a < 3; ++a)
        {
            buffer.position[a][0] = p[a];
            buffer.velocity[a][0] = v[a];
            // Cleared so that v is the particle's whole velocity in the collision.
            buffer.animatedVelocity[a][0] = 0.0f;
        }
        buffer.size[0][0] = 1.0f;
        buffer.age[0] = age;
    }

    // One collision step over the particles, with the planes prepared as
    // the main thread prepares them.
    void Step()
    {
        ParticleUpdateData data(*system);
        system->GetModules().collision.Prepare(data);
        system->GetModules().collision.Update(data, system->GetParticles(), 0, kStep);
    }

    Vector3f Velocity() const
    {
        const ParticleBuffer& b = system->GetParticles();
        return {b.velocity[0][0], b.velocity[1][0], b.velocity[2][0]};
    }
    Vector3f Position() const
    {
        const ParticleBuffer& b = system->GetParticles();
        return {b.position[0][0], b.position[1][0], b.position[2][0]};
    }

    ParticleSystem* system = nullptr;
};

// Compares by component with a small tolerance, since reflected values carry rounding errors.
void ExpectNear(const Vector3f& got, const Vector3f& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
}

// Runs one particle through each setting of the response. The incoming (1, -2, 0) splits into 1
// along the ground and 2 into it: bounce scales the part that is turned round, and dampen then
// shrinks the whole. With bounce 1 and dampen 0.5 this gives (1, 2, 0) and then (0.5, 1, 0). The
// kill speed of 10000 keeps that rule out of the other cases.
TEST_F(CollisionModuleTest, TheResponseBouncesDampensAndTakesLifetime)
{
    struct Case
    {
        const char* what;
        float bounce;
        float dampen;
        float energyLoss;
        float maxKillSpeed;
        float age;
        Vector3f velocity;
        bool dies;
    };
    // A particle at height 0.1 moving (1, -2, 0) into the ground plane.
    const Case cases[] = {
        {"bounce 1 dampen 0 mirrors", 1.0f, 0.0f, 0.0f, 10000.0f, 10.0f, {1.0f, 2.0f, 0.0f}, false},
        {"bounce 0 keeps the motion along the surface", 0.0f, 0.0f, 0.0f, 10000.0f, 10.0f, {1.0f, 0.0f, 0.0f}, false},
        {"bounce 2 doubles the reflected normal speed", 2.0f, 0.0f, 0.0f, 10000.0f, 10.0f, {1.0f, 4.0f, 0.0f}, false},
        {"dampen halves", 1.0f, 0.5f, 0.0f, 10000.0f, 10.0f, {0.5f, 1.0f, 0.0f}, false},
        {"energy loss 1 kills a particle that has lived", 1.0f, 0.0f, 1.0f, 10000.0f, 0.001f, {1.0f, 2.0f, 0.0f}, true},
        {"energy loss 1 at age 0 leaves exactly 100", 1.0f, 0.0f, 1.0f, 10000.0f, 0.0f, {1.0f, 2.0f, 0.0f}, false},
        {"max kill speed 0 kills a moving particle", 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, {1.0f, 2.0f, 0.0f}, true},
    };
    AddPlane(0, Vector3f(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CollisionModule& collision = system->GetModules().collision;
        collision.m_Bounce.Reset(kMinMaxCurveConstant, c.bounce);
        collision.m_Dampen.Reset(kMinMaxCurveConstant, c.dampen);
        collision.m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, c.energyLoss);
        collision.maxKillSpeed = c.maxKillSpeed;
        SetParticle(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(1.0f, -2.0f, 0.0f), c.age);
        Step();
        // The velocity is checked for dying particles too: the response is written even when the
        // collision ends their life.
        ExpectNear(Velocity(), c.velocity);
        const float age = system->GetParticles().age[0];
        // Death means an age strictly above 100. Energy loss 1 adds 100, so age 0 ends at exactly
        // 100 and lives, while 0.001 goes past it and dies.
        EXPECT_EQ(age > 100.0f, c.dies) << age;
        // A killed particle gets the smallest float above 100, whichever rule killed it and
        // whatever its age was.
        if (c.dies)
            EXPECT_EQ(age, std::nextafter(100.0f, 200.0f));
    }
}

TEST_F(CollisionModuleTest, TheParticleIsPlacedAtItsMirroredDepthBeyondTheContact)
{
    AddPlane(0, Vector3f(0.0f, 0.0f, 0.0f));
    // Going back from height 0.1 to 0.5 at speed 2 takes 0.2 seconds, ten times kStep. The contact
    // is therefore found along the line of motion and is not limited to the last step.
    SetParticle(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(1.0f, -2.0f, 0.0f));
    Step();
    // Contact where the centre is one radius up: (-0.2, 0.5, 0). The offset
    // from it, (0.2, -0.4, 0), is mirrored in the plane: 0.4 above.
    ExpectNear(Position(), Vector3f(0.0f, 0.9f, 0.0f));
}

TEST_F(CollisionModuleTest, OnlyMotionIntoAPlaneCollides)
{
    struct Case
    {
        const char* what;
        Vector3f velocity;
        bool collides;
    };
    const Case cases[] = {
        {"into the plane", {0.0f, -1.0f, 0.0f}, true},
        {"away from it", {0.0f, 1.0f, 0.0f}, false},
        {"along it", {3.0f, 0.0f, 0.0f}, false},
        {"at rest", {0.0f, 0.0f, 0.0f}, false},
    };
    AddPlane(0, Vector3f(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // At height 0.2 the particle, of radius 0.5, already overlaps the plane in every case, so
        // only the direction of motion decides.
        SetParticle(Vector3f(0.0f, 0.2f, 0.0f), c.velocity);
        Step();
        EXPECT_EQ(Velocity() != c.velocity, c.collides);
    }
}

TEST_F(CollisionModuleTest, TheFirstPlaneInFieldOrderWinsAndDeadReferencesAreSkipped)
{
    // Slot 1 a ground plane, slot 3 a wall facing -x at x = 0.3; slot 0 empty.
    AddPlane(1, Vector3f(0.0f, 0.0f, 0.0f));
    // A quarter turn about z takes the up axis (0, 1, 0) to (-1, 0, 0).
    AddPlane(3, Vector3f(0.3f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707964f), 0));
    // The particle is 0.3 from the wall and 0.2 from the ground, both under its radius, and moves
    // into both. Either plane could take it, so the result shows which was tried first.
    SetParticle(Vector3f(0.0f, 0.2f, 0.0f), Vector3f(1.0f, -1.0f, 0.0f));
    ParticleUpdateData data(*system);
    system->GetModules().collision.Prepare(data);
    // Empty slots are dropped and the rest packed in slot order: slot 1 becomes entry 0 and slot 3
    // entry 1.
    ASSERT_EQ(data.collisionDataCount, 2);
    const auto* planes = static_cast<const CollisionPlane*>(data.collisionData);
    ExpectNear(planes[0].normal, Vector3f(0.0f, 1.0f, 0.0f));
    ExpectNear(planes[1].normal, Vector3f(-1.0f, 0.0f, 0.0f));
    // Points on a plane satisfy dot(normal, p) + distance = 0. For the wall, -1 * 0.3 + 0.3 = 0.
    EXPECT_NEAR(planes[1].distance, 0.3f, 1e-5f);
    system->GetModules().collision.Update(data, system->GetParticles(), 0, kStep);
    // The ground reflected it; the wall, listed later, did not.
    ExpectNear(Velocity(), Vector3f(1.0f, 1.0f, 0.0f));
}

TEST_F(CollisionModuleTest, ALocalSystemMeetsThePlanesInItsOwnSpace)
{
    system->GetMainSettings().moveWithTransform = kParticleSpaceLocal;
    // The emitter sits 10 up: the world ground plane is at local y = -10.
    Matrix4x4f inverse = Matrix4x4f::identity;
    inverse.SetTranslate(Vector3f(0.0f, -10.0f, 0.0f));
    system->GetState().inverseEmitterMatrix = inverse;
    AddPlane(0, Vector3f(0.0f, 0.0f, 0.0f));
    ParticleUpdateData data(*system);
    system->GetModules().collision.Prepare(data);
    // Prepare gives world planes; this turns them into the space the particles are stored in and
    // must come before Update.
    TransformCollisionPlanes(data, inverse);
    const auto* plane = static_cast<const CollisionPlane*>(data.collisionData);
    ExpectNear(plane->normal, Vector3f(0.0f, 1.0f, 0.0f));
    // The local plane is y + 10 = 0, so its distance is 10 with the normal unchanged.
    EXPECT_NEAR(plane->distance, 10.0f, 1e-5f);
    struct Case
    {
        float localHeight;
        bool collides;
    };
    // Height 0.1 would hit the plane if it were still in world space, but in local space it is
    // 10.1 away. Height -9.9 is 0.1 above it and hits.
    for (const Case& c : {Case{0.1f, false}, Case{-9.9f, true}})
    {
        SCOPED_TRACE(c.localHeight);
        SetParticle(Vector3f(0.0f, c.localHeight, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
        system->GetModules().collision.Update(data, system->GetParticles(), 0, kStep);
        EXPECT_EQ(Velocity().y > 0.0f, c.collides);
    }
}

TEST_F(CollisionModuleTest, EachCollisionFiresTheCollisionSubEmittersFromTheFirstBurst)
{
    ParticleSystem& child = MakeSystem("Sparks");
    child.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
    // Without a shape the sparks start right at the point they are emitted from, so their heights
    // can be checked.
    child.GetModules().shape.enabled = false;
    EmissionModule& emission = child.GetModules().emission;
    emission.m_BurstCount = 1;
    // Equal bounds take the chance out of the burst: two hits of three sparks make six.
    emission.m_Bursts[0].minCount = emission.m_Bursts[0].maxCount = 3;
    AddPlane(0, Vector3f(0.0f, 0.0f, 0.0f));
    // Two particles hit, a third passes high above.
    SetParticle(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    // Adds two to the one already there; particle 0 keeps what SetParticle gave it.
    AddParticles(*system, 2);
    ParticleBuffer& buffer = system->GetParticles();
    buffer.position[1][1] = 0.2f, buffer.velocity[1][1] = -1.0f, buffer.size[0][1] = 1.0f;
    buffer.position[1][2] = 5.0f, buffer.velocity[1][2] = -1.0f, buffer.size[0][2] = 1.0f;
    SubEmitterEntry entry;
    entry.system = &child;
    ParticleUpdateData data(*system);
    // data only points at the local entry, so the entry has to live until Update returns.
    data.collisionEntries = &entry;
    data.collisionCount = 1;
    system->GetModules().collision.Prepare(data);
    system->GetModules().collision.Update(data, buffer, 0, kStep);
    EXPECT_EQ(child.GetParticles().Count(), 6u);
    EXPECT_EQ(buffer.Count(), 3u);
    // Hits are answered last to first, each after the particle's bounce:
    // the first sparks start where particle 1 was put back, 0.8 up.
    EXPECT_NEAR(child.GetParticles().position[1][0], 0.8f, 0.01f);
    // Sparks 0 to 2 come from particle 1 and 3 to 5 from particle 0. Each height is mirrored about
    // 0.5: 0.2 becomes 0.8 and 0.1 becomes 0.9.
    EXPECT_NEAR(child.GetParticles().position[1][3], 0.9f, 0.01f);
}

TEST_F(CollisionModuleTest, WithoutPlanesOrInWorldModeWithoutPhysicsNothingHappens)
{
    for (int32_t type : {0, kParticleCollisionWorld})
    {
        SCOPED_TRACE(type);
        system->GetModules().collision.type = type;
        // This would bounce off a ground plane, but no slot is filled, so in both modes the
        // velocity has to come through unchanged.
        SetParticle(Vector3f(0.0f, 0.1f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
        Step();
        ExpectNear(Velocity(), Vector3f(0.0f, -1.0f, 0.0f));
    }
}
} // namespace collision_module_tests
