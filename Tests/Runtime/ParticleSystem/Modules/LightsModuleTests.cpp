/*
 * Checks which particles the lights module lights, how its light records follow the template and
 * the particles, and how they reach a camera's list. SelectParticles marks particles in the
 * buffer's lightBits, UpdateTemplate takes the light to copy, UpdateParticles places a record for
 * each marked particle, and AddVisibleLights hands the records over with a reference apiece. The
 * helpers FillLit, Place and Hand wrap these steps and are used in that order. Whoever empties
 * m_Handed must release its lights first, and tests with a module of their own end by calling
 * ReleaseLights.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Rendering/ParticleLightCulling.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_lights_module_tests
{
class LightsModuleTest : public particle_test::ParticleSystemTest
{
protected:
    // Gives back the references that Hand took before the base fixture tears the scene down.
    void TearDown() override
    {
        for (ActiveLight& light : m_Handed)
            light.light->Release();
        m_Handed.clear();
        ParticleSystemTest::TearDown();
    }

    Light& MakeLight(int32_t type, float range = 5.0f, float intensity = 2.0f)
    {
        // The light belongs to its game object, and so to the fixture; a module that uses it as a
        // template does not own it.
        Light& light = *MakeGameObject("Light", {"Transform", "Light"}).QueryComponent<Light>();
        light.SetType(type);
        light.SetRange(range);
        light.SetIntensity(intensity);
        light.SetSpotAngle(40.0f);
        return light;
    }

    // Five particles at rest along x, every one lit, white.
    static void FillLit(LightsModule& lights, ParticleBuffer& buffer, size_t count = 5)
    {
        buffer.Reserve(32);
        buffer.Resize(count);
        for (size_t p = 0; p < count; ++p)
        {
            for (int axis = 0; axis < 3; ++axis)
                buffer.position[axis][p] = buffer.velocity[axis][p] = buffer.animatedVelocity[axis][p] = 0.0f;
            // x equals the particle's index, so a record's position tells which particle it
            // belongs to.
            buffer.position[0][p] = static_cast<float>(p);
            buffer.position[2][p] = 5.0f;
            buffer.size[0][p] = 1.0f;
            buffer.age[p] = 10.0f;
            buffer.inverseLifetime[p] = 0.2f;
            buffer.color[p] = ColorRGBA32(255, 255, 255, 255);
            buffer.randomSeed[p] = 100u + static_cast<uint32_t>(p);
        }
        lights.enabled = true;
        // A ratio of one marks all particles. The marks are kept in the buffer, so the selection
        // has to come after Resize.
        lights.ratio = 1.0f;
        lights.SelectParticles(buffer, 0, count);
    }

    void Place(LightsModule& lights, const ParticleBuffer& buffer, const Matrix4x4f& emitter = Matrix4x4f::identity)
    {
        lights.UpdateParticles(m_Modules, emitter, false, Vector3f(1.0f, 1.0f, 1.0f), false, buffer);
    }

    // Hands over the lights of one type and returns how many were added. New entries go behind
    // those already in m_Handed, so the reported count is checked against the growth of the list
    // and not its size.
    size_t Hand(const LightsModule& lights, int32_t type)
    {
        LightCullingParameters parameters;
        // Far beyond the lights of these tests, which stand at most a few units from the origin,
        // so distance does not cull them.
        parameters.farClip = 1000.0f;
        uint64_t added = 0;
        const size_t before = m_Handed.size();
        lights.AddVisibleLights(parameters, m_Handed, &added, type);
        EXPECT_EQ(added, m_Handed.size() - before);
        return static_cast<size_t>(added);
    }

    ParticleModuleSet m_Modules;
    dynamic_array<ActiveLight> m_Handed{kMemTempAlloc};
};

TEST_F(LightsModuleTest, RatioZeroLightsNothingAndEvenHalvesAlternateFromTheSecond)
{
    LightsModule lights;
    ParticleBuffer buffer;
    FillLit(lights, buffer, 8);
    for (bool randomly : {true, false})
    {
        lights.randomDistribution = randomly;
        lights.ratio = 0.0f;
        lights.SeedRandom(3);
        // FillLit marked all eight, so a ratio of zero must clear old marks and not merely set no
        // new ones.
        lights.SelectParticles(buffer, 0, 8);
        for (size_t p = 0; p < 8; ++p)
            EXPECT_FALSE(buffer.lightBits.test(p)) << (randomly ? "random " : "even ") << p;
    }
    lights.ratio = 0.5f;
    // Even distribution is still on from the last turn of the loop; seeding starts it afresh.
    lights.SeedRandom(3);
    // Each particle adds 0.5 and one is lit when the sum reaches 1: particle 1 is lit, and
    // particle 2 leaves 0.5 behind. The second call carries on from there and lights particle 3;
    // starting again from zero would light particle 4 instead.
    lights.SelectParticles(buffer, 0, 3);
    lights.SelectParticles(buffer, 3, 5);
    for (size_t p = 0; p < 8; ++p)
        EXPECT_EQ(buffer.lightBits.test(p), p % 2 == 1) << "particle " << p << ": the remainder carries over between spawns";

    lights.randomDistribution = true;
    ParticleBuffer many;
    FillLit(lights, many, 1000);
    lights.ratio = 0.5f;
    lights.SelectParticles(many, 0, 1000);
    size_t lit = 0;
    for (size_t p = 0; p < 1000; ++p)
        lit += many.lightBits.test(p) ? 1 : 0;
    // 1000 draws at one half have a mean of 500 and a standard deviation of about 16, so the
    // limits lie more than four deviations away.
    EXPECT_GT(lit, 430u);
    EXPECT_LT(lit, 570u);
}

TEST_F(LightsModuleTest, WithoutATemplateNothingIsMadeUntilOneIsAssigned)
{
    LightsModule lights;
    ParticleBuffer buffer;
    FillLit(lights, buffer);
    // The particles stay marked, but without a template there is nothing to copy into records.
    lights.UpdateTemplate(nullptr);
    Place(lights, buffer);
    // Active and pooled records are added up, so one that was made and then set aside would show
    // as well.
    EXPECT_EQ(lights.GetActiveCount() + lights.GetPooledCount(), 0u);
    EXPECT_EQ(Hand(lights, kLightPoint), 0u);
    Light& light = MakeLight(kLightPoint);
    lights.UpdateTemplate(&light);
    Place(lights, buffer);
    EXPECT_EQ(lights.GetActiveCount(), 5u);
    // Records follow the order of the particles: record 3 stands at x = 3 and has the template's
    // range of 5.
    EXPECT_FLOAT_EQ(lights.GetActiveRecord(3)->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(lights.GetActiveRecord(3)->range, 5.0f);
    lights.ReleaseLights();
}

TEST_F(LightsModuleTest, ReplacingTheTemplateDestroysThePoolChangingItKeepsIt)
{
    LightsModule lights;
    ParticleBuffer buffer;
    FillLit(lights, buffer);
    Light& first = MakeLight(kLightPoint);
    lights.UpdateTemplate(&first);
    Place(lights, buffer);
    // Holds addresses, so the later checks compare which records are in use and not what they
    // contain.
    std::set<const SharedLightData*> records;
    for (size_t i = 0; i < lights.GetActiveCount(); ++i)
        records.insert(lights.GetActiveRecord(i));

    // The same light with another intensity: the same records, updated; and
    // a steady frame makes no new ones.
    first.SetIntensity(3.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        lights.UpdateTemplate(&first);
        Place(lights, buffer);
        ASSERT_EQ(lights.GetActiveCount(), 5u);
        // Five records serve five particles in each frame; a spare one would mean that the module
        // had made more than it reused.
        EXPECT_EQ(lights.GetPooledCount(), 0u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(records.count(lights.GetActiveRecord(i))) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(lights.GetActiveRecord(0)->intensity, 3.0f);

    Light& second = MakeLight(kLightPoint, 1.0f, 1.0f);
    // Another light object replaces the pool even though its type is the same. The old records go
    // in this call, before the next placement.
    lights.UpdateTemplate(&second);
    EXPECT_EQ(lights.GetActiveCount() + lights.GetPooledCount(), 0u) << "another light: the pool goes";
    Place(lights, buffer);
    EXPECT_FLOAT_EQ(lights.GetActiveRecord(0)->range, 1.0f);
    lights.ReleaseLights();
}

TEST_F(LightsModuleTest, MaxLightsLimitsWhatOnePassHandsOverAndTinyLightsAreNeverHanded)
{
    LightsModule lights;
    ParticleBuffer buffer;
    FillLit(lights, buffer);
    Light& light = MakeLight(kLightPoint);
    lights.UpdateTemplate(&light);
    Place(lights, buffer);
    // The limit acts at the hand-over; all five records stay placed.
    lights.maxLights = 2;
    ASSERT_EQ(Hand(lights, kLightPoint), 2u);
    EXPECT_EQ(m_Handed[0].light, lights.GetActiveRecord(0));
    EXPECT_EQ(m_Handed[1].light, lights.GetActiveRecord(1));
    // The module holds the other reference.
    EXPECT_EQ(m_Handed[0].light->GetRefCount(), 2) << "one reference for the camera's list";
    // A pass asks for one type of light, and a module offers lights of its template's type alone.
    EXPECT_EQ(Hand(lights, kLightSpot), 0u) << "only the template's type";
    // Zero means no limit. The two lights handed over before are still in the list, but Hand
    // counts the new ones.
    lights.maxLights = 0;
    EXPECT_EQ(Hand(lights, kLightPoint), 5u);

    // The curve scales the template's range: 5 x 0.0000001 = 0.0000005, which is under the
    // threshold.
    lights.rangeCurve.Reset(kMinMaxCurveConstant, 0.0000001f);
    // Seven references are out by now, two and then five. Clearing the list drops the pointers
    // without releasing them, so that has to happen first.
    for (ActiveLight& handed : m_Handed)
        handed.light->Release();
    m_Handed.clear();
    Place(lights, buffer);
    EXPECT_EQ(Hand(lights, kLightPoint), 0u) << "range below 0.000001";
    // The range is made usable again, so that the intensity alone keeps the lights back.
    lights.rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
    lights.intensityCurve.Reset(kMinMaxCurveConstant, 0.0f);
    Place(lights, buffer);
    EXPECT_EQ(Hand(lights, kLightPoint), 0u) << "intensity below 0.000001";
    lights.ReleaseLights();
}

// Live blocks and bytes of every registered allocator.
std::vector<std::pair<int32_t, uint64_t>> AllocatorTotals()
{
    std::vector<std::pair<int32_t, uint64_t>> totals;
    const MemoryManager& memory = GetMemoryManager();
    // A slot may hold no allocator and is skipped. The order is that of registration, so two
    // results can be compared entry by entry.
    for (int i = 0; i < memory.GetRegisteredAllocatorCount(); ++i)
        if (const BaseAllocator* allocator = memory.GetRegisteredAllocator(i))
            totals.emplace_back(allocator->GetAllocationCount(), allocator->GetUsedBytes());
    return totals;
}

TEST_F(LightsModuleTest, AfterWarmUpAnUpdateReusesItsRecordsAndAllocatesNothing)
{
    LightsModule lights;
    ParticleBuffer buffer;
    FillLit(lights, buffer);
    Light& light = MakeLight(kLightPoint);
    // Warm-up: the records are made, handed to a camera and given back.
    for (int frame = 0; frame < 2; ++frame)
    {
        // The same steps as in the measured frames, with a hand-over added, so that records which
        // have been in a camera's list are covered too.
        lights.UpdateTemplate(&light);
        Place(lights, buffer);
        Hand(lights, kLightPoint);
        for (ActiveLight& handed : m_Handed)
            handed.light->Release();
        m_Handed.clear();
    }
    std::set<const SharedLightData*> records;
    for (size_t i = 0; i < lights.GetActiveCount(); ++i)
        records.insert(lights.GetActiveRecord(i));
    ASSERT_EQ(records.size(), 5u);
    // Taken after the warm-up, so the making of the records does not count.
    const auto before = AllocatorTotals();
    for (int frame = 0; frame < 3; ++frame)
    {
        lights.UpdateTemplate(&light);
        Place(lights, buffer);
        std::set<const SharedLightData*> now;
        for (size_t i = 0; i < lights.GetActiveCount(); ++i)
            now.insert(lights.GetActiveRecord(i));
        // Equal sets rule out both a replaced record and an additional one.
        EXPECT_EQ(now, records) << "frame " << frame << ": the same records, recycled";
        EXPECT_EQ(AllocatorTotals(), before) << "frame " << frame;
    }
    lights.ReleaseLights();
}

TEST_F(LightsModuleTest, ASpotOnARestingParticlePointsAlongXThroughTheEmitter)
{
    LightsModule lights;
    ParticleBuffer buffer;
    // The particle has neither velocity nor animated velocity, so its motion gives no direction
    // and the x axis stands in.
    FillLit(lights, buffer, 1);
    Light& light = MakeLight(kLightSpot);
    lights.UpdateTemplate(&light);
    Matrix4x4f emitter;
    // The parts are the sine and cosine of 45 degrees, which makes a turn of 90 degrees about y
    // and takes +x to -z.
    emitter.SetTR(Vector3f(0.0f, 2.0f, 0.0f), Quaternionf{0.0f, 0.70710678f, 0.0f, 0.70710678f});
    Place(lights, buffer, emitter);
    ASSERT_EQ(lights.GetActiveCount(), 1u);
    const Vector3f forward = lights.GetActiveRecord(0)->GetForward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, -1.0f, 1e-5f) << "(1, 0, 0) turned a quarter about y";
    EXPECT_NEAR(lights.GetActiveRecord(0)->GetPosition().y, 2.0f, 1e-5f);
    lights.ReleaseLights();
}

TEST_F(LightsModuleTest, TheRendererHookHandsTheLightsOfVisibleSystems)
{
    GameObject& gameObject = MakeGameObject("Lit", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
    LightsModule& lights = system.GetModules().lights;
    // The system's own module and buffer are filled, because the hook finds them by way of the
    // renderer.
    FillLit(lights, system.GetParticles());
    Light& light = MakeLight(kLightPoint);
    lights.UpdateTemplate(&light);
    Place(lights, system.GetParticles());
    BaseRenderer* visible[] = {gameObject.QueryComponent<ParticleSystemRenderer>()};
    LightCullingParameters parameters;
    parameters.farClip = 1000.0f;
    uint64_t added = 0;
    AddParticleLights(visible, 1, parameters, m_Handed, &added, kLightPoint);
    EXPECT_EQ(added, 5u);
    lights.enabled = false;
    // The counter is not set back, so a 5 that stays 5 means that this call added nothing.
    AddParticleLights(visible, 1, parameters, m_Handed, &added, kLightPoint);
    EXPECT_EQ(added, 5u) << "a disabled module hands nothing";
}
TEST_F(LightsModuleTest, TheHookJoinsTheLightGatheringWithTheFirstEnabledModule)
{
    // An earlier test may have left the hook registered. Taking it out first makes the count below
    // one without it.
    UnregisterParticleLightCulling();
    const size_t before = GetLightCullingCallbacks().GetCount();
    ParticleSystem& system = MakePlayingSystem(2);
    system.Simulate(0u, 0.1f);
    EXPECT_EQ(GetLightCullingCallbacks().GetCount(), before) << "no lights, no hook";
    system.GetModules().lights.enabled = true;
    // The hook is registered by an update that finds the module enabled; setting the flag alone
    // does not do it.
    system.Simulate(0u, 0.1f);
    EXPECT_EQ(GetLightCullingCallbacks().GetCount(), before + 1);
    system.Simulate(0u, 0.1f);
    EXPECT_EQ(GetLightCullingCallbacks().GetCount(), before + 1) << "once";
    // Leaves the global callback list as other tests expect it, without the hook.
    UnregisterParticleLightCulling();
}

TEST(LightsModuleReset, DefaultsComeBackButTheTemplateLightStays)
{
    LightsModule lights;
    // No light with this id has to exist, as the test compares the id and does not load the
    // object.
    lights.light = PPtr<Light>(InstanceID(1234));
    lights.enabled = true;
    lights.ratio = 0.5f;
    lights.maxLights = 3;
    lights.Reset();
    EXPECT_EQ(lights.light.GetInstanceID(), InstanceID(1234));
    EXPECT_FALSE(lights.enabled);
    EXPECT_EQ(lights.ratio, 0.0f);
    EXPECT_EQ(lights.maxLights, 20);
}

} // namespace particle_lights_module_tests
