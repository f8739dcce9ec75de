/*
 * Checks the tree wind at two levels: the manager, which turns wind zones into targets for the
 * registered winds, and a single TreeWind, driven through SetTarget and Advance. Times are
 * absolute seconds, and a wind takes its time step from its own lastUpdateTime, so tests choose
 * that value first. Wind parameters sit in the flat array p and are set by index. The fixture
 * replaces the global manager for each test, and winds handed to it stay owned by the test, which
 * takes them out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/ParticleSystem/Wind/TreeWind.h"
#include "Runtime/ParticleSystem/Wind/TreeWindManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/ParticleSystem/WindZoneTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_tree_wind_tests
{
// A fresh manager, whether or not runtime initialisation made one; the
// test leaves things as it found them.
class TreeWindTest : public particle_test::WindZoneTest
{
protected:
    void SetUp() override
    {
        particle_test::WindZoneTest::SetUp();
        // Done only when still needed, and left in place by TearDown.
        if (!PropertyNamesInitialized())
            InitializePropertyNames();
        // Has to be read before Cleanup, which resets the global pointer.
        m_HadManager = GetTreeWindManagerPtr() != nullptr;
        TreeWindManager::Cleanup(nullptr);
        ASSERT_EQ(GetTreeWindManagerPtr(), nullptr);
        TreeWindManager::Initialize(nullptr);
        manager = GetTreeWindManagerPtr();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the test's manager goes first, then the earlier
        // state is restored, and the base fixture comes last.
        TreeWindManager::Cleanup(nullptr);
        if (m_HadManager)
            TreeWindManager::Initialize(nullptr);
        particle_test::WindZoneTest::TearDown();
    }

    // Not owned. It dangles after TreeWindManager::Cleanup, so a test that creates the manager
    // again has to fetch it again.
    TreeWindManager* manager = nullptr;

private:
    bool m_HadManager = false;
};

// A wind blowing along +x at `strength`, settled, last updated at `time`.
std::unique_ptr<TreeWind> SettledWind(float strength, double time)
{
    auto wind = std::make_unique<TreeWind>();
    // p[0] is the response time of the strength and p[1] that of the direction, both in seconds.
    wind->p[0] = 2.0f;
    wind->p[1] = 4.0f;
    // Current, target and start values agree, so no change is under way until a test sets a new
    // target.
    wind->strength = wind->targetStrength = wind->strengthStart = strength;
    wind->direction = wind->targetDirection = wind->startDirection = Vector3f(1, 0, 0);
    wind->lastUpdateTime = time;
    return wind;
}

TEST_F(TreeWindTest, InitialisationFillsTheWindSlotAndLaysOutBothLayouts)
{
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopWindZonesUpdate], &TreeWindManager::UpdateFromPlayerLoop);
    EXPECT_NE(manager->GetLayoutHash(0), 0u);
    EXPECT_NE(manager->GetLayoutHash(1), 0u);
    EXPECT_NE(manager->GetLayoutHash(0), manager->GetLayoutHash(1));
    // One local wind per block of the pool.
    EXPECT_EQ(manager->GetLocalWindPool()->GetBlockSize(), sizeof(TreeLocalWind));
    EXPECT_EQ(manager->GetLocalWindPool()->GetBubbleSize(), 40960u);
    TreeWindManager::Cleanup(nullptr);
    // Cleanup has to empty the slot as well, or the player loop would go on calling into a manager
    // that no longer exists.
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopWindZonesUpdate], nullptr);
    EXPECT_EQ(GetTreeWindManagerPtr(), nullptr);
    TreeWindManager::Initialize(nullptr);
    // The fixture's pointer still refers to the manager that was cleaned up.
    manager = GetTreeWindManagerPtr();
}

TEST_F(TreeWindTest, WithNoWindsTheUpdateOnlyStoresTheTime)
{
    // A zone is present so that sampling it would be noticed: the directional wind time would no
    // longer be -1.
    MakeZone(0, 3.0f, Vector3f(0, 0, 0));
    manager->Update(2.5f);
    EXPECT_EQ(manager->GetTime(), 2.5f);
    EXPECT_EQ(manager->GetDirectionalWindTime(), -1.0f) << "the zones were not sampled";
    // The player-loop slot updates at the frame time (0 without a time manager).
    GetPlayerLoopCallbacks()[kPlayerLoopWindZonesUpdate]();
    const TimeManager* time = GetTimeManagerPtr();
    EXPECT_EQ(manager->GetTime(), time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f);
}

TEST_F(TreeWindTest, AGlobalWindWithoutZonesDropsToStrengthZeroOverItsResponseTime)
{
    std::unique_ptr<TreeWind> wind = SettledWind(1.0f, 10.0);
    manager->AddGlobalWind(*wind);
    // Update evaluates a wind only while this flag is set, and clears it afterwards.
    manager->SetGlobalWindEvaluate(*wind, true);
    manager->Update(10.5f);
    EXPECT_EQ(wind->targetStrength, 0.0f);
    EXPECT_EQ(wind->targetDirection, Vector3f(1, 0, 0)) << "the direction is kept";
    // The change is dated from the wind's last update, not from the time passed to Update.
    EXPECT_EQ(wind->strengthChangeStart, 10.0);
    // From 10 to 12, the time 10.5 is a quarter of the way: 0.25 x 0.25 x (3 - 2 x 0.25) =
    // 0.15625.
    EXPECT_EQ(wind->strengthChangeEnd, 12.0) << "f = 1: the whole p[0]";
    // A quarter of the way: smoothstep 0.15625.
    EXPECT_NEAR(wind->strength, 1.0f - 0.15625f, 1e-6f);
    EXPECT_EQ(wind->outputs[0].w, wind->strength);
    // The flag was cleared: the next update only takes the time.
    const float strength = wind->strength;
    manager->Update(11.0f);
    // The change would run until 12, yet the strength stands still because the wind was not
    // evaluated.
    EXPECT_EQ(wind->strength, strength);
    EXPECT_EQ(wind->lastUpdateTime, 11.0);
    // The test owns the wind, so it is taken out before the unique_ptr frees it.
    manager->RemoveGlobalWind(*wind);
}

TEST_F(TreeWindTest, GlobalWindsFollowTheDirectionalZonesAndLocalOnesTheSphericalToo)
{
    // Strengths 1 and 3 along world +x: 4 along +x.
    MakeZone(0, 1.0f, Vector3f(0, 0, 0), Vector3f(0, kQuarterTurn, 0));
    // Placed elsewhere to show that position does not matter for a directional zone: the strengths
    // still add up to 4.
    MakeZone(0, 3.0f, Vector3f(5, 5, 5), Vector3f(0, kQuarterTurn, 0));
    WindZone& sphere = MakeZone(1, 3.0f, Vector3f(0, -10, 0));
    sphere.radius = 20.0f;
    std::unique_ptr<TreeWind> global = SettledWind(0.0f, 1.0);
    // Starts along +z, so a target along +x can only have come from the zones.
    global->direction = global->targetDirection = Vector3f(0, 0, 1);
    std::unique_ptr<TreeWind> tree = SettledWind(0.0f, 1.0);
    manager->AddGlobalWind(*global);
    manager->SetGlobalWindEvaluate(*global, true);
    TreeLocalWind* local = manager->AddLocalWind(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 1)), *tree);
    ASSERT_NE(local, nullptr);
    local->evaluate = true;
    // The same time as the winds' last update, so no time passes and the checks look at the
    // targets alone.
    manager->Update(1.0f);
    EXPECT_NEAR(global->targetDirection.x, 1.0f, 1e-5f);
    // The spherical zone is left out here; including it would give 5, as for the tree.
    EXPECT_NEAR(global->targetStrength, 4.0f, 1e-5f);
    // The tree adds 3 straight up (towards half-way up its box): (4, 3, 0).
    EXPECT_NEAR(tree->targetStrength, 5.0f, 1e-4f);
    // (4, 3, 0) has length 5, which gives 4 / 5 and 3 / 5.
    EXPECT_NEAR(tree->targetDirection.x, 0.8f, 1e-5f);
    EXPECT_NEAR(tree->targetDirection.y, 0.6f, 1e-5f);
    EXPECT_FALSE(local->evaluate);
    manager->RemoveLocalWind(local);
    manager->RemoveGlobalWind(*global);
}

TEST_F(TreeWindTest, DirectionChangesLastLongerTheLargerTheTurn)
{
    struct Case
    {
        Vector3f to;
        double duration;
    };
    // p[1] = 4: the opposite way the whole p[1], a right angle three quarters.
    const Case cases[] = {{Vector3f(-1, 0, 0), 4.0}, {Vector3f(0, 1, 0), 3.0}};
    // A right angle takes 3 of the 4 seconds although it is half of the opposite turn, so the
    // duration is not proportional to the angle.
    for (const Case& c : cases)
    {
        std::unique_ptr<TreeWind> wind = SettledWind(0.5f, 3.0);
        wind->SetTarget(c.to, 0.5f);
        EXPECT_EQ(wind->directionChangeStart, 3.0);
        EXPECT_NEAR(wind->directionChangeEnd - wind->directionChangeStart, c.duration, 1e-6);
        // Still the initial 0, since the target strength equals the current one; strength and
        // direction changes are timed separately.
        EXPECT_EQ(wind->strengthChangeEnd, 0.0) << "the strength did not change";
    }
    // The same direction starts nothing; half-way through a turn the wind
    // passes the middle direction.
    std::unique_ptr<TreeWind> wind = SettledWind(0.5f, 3.0);
    wind->SetTarget(Vector3f(1, 0, 0), 0.5f);
    EXPECT_EQ(wind->directionChangeEnd, 0.0);
    wind->SetTarget(Vector3f(0, 1, 0), 0.5f);
    // The turn runs from 3 to 6, so 4.5 is its middle.
    wind->Advance(true, 4.5f);
    // The direction keeps unit length: 1 / sqrt(2) on both axes, where a plain average would give
    // 0.5.
    EXPECT_NEAR(wind->direction.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(wind->direction.y, 0.70710677f, 1e-5f);
}

TEST_F(TreeWindTest, AnInstantStrengthChangeKeepsTheStartStrength)
{
    std::unique_ptr<TreeWind> wind = SettledWind(0.3f, 1.0);
    // A response time of 0 makes a change without length. Advance then leaves the strength at 0.3,
    // even long after the change, and does not jump to 0.9.
    wind->p[0] = 0.0f;
    wind->SetTarget(wind->targetDirection, 0.9f);
    EXPECT_EQ(wind->strengthChangeStart, wind->strengthChangeEnd);
    wind->Advance(true, 5.0f);
    EXPECT_EQ(wind->strength, 0.3f);
}

TEST_F(TreeWindTest, StrengthLevelsPickTwoCurveEntries)
{
    struct Case
    {
        float strength;
        int lo, hi;
        float c;
    };
    // Ten entries span strengths 0 to 1, so the position is strength x 9: 0.5 gives 4.5, which
    // lies between entries 4 and 5 with weight 0.5. Strengths outside the range stay on the first
    // or last entry.
    const Case cases[] = {{1.0f, 9, 9, 0.0f}, {0.5f, 4, 5, 0.5f}, {0.0f, 0, 1, 0.0f}, {-0.5f, 0, 0, 0.0f}, {2.0f, 9, 9, 0.0f}};
    for (const Case& c : cases)
    {
        const TreeWindLevel level = TreeWindStrengthLevel(c.strength);
        EXPECT_EQ(level.lo, c.lo) << c.strength;
        EXPECT_EQ(level.hi, c.hi) << c.strength;
        EXPECT_FLOAT_EQ(level.c, c.c) << c.strength;
    }
    // Frequency curve 0 holding its level: B = 0.5 advances phase 0 by 4.5 per second.
    std::unique_ptr<TreeWind> wind = SettledWind(0.5f, 1.0);
    for (int l = 0; l < 10; ++l)
        wind->p[4 + l] = static_cast<float>(l);
    // From 1 to 3 is 2 s, and 4.5 x 2 = 9.
    wind->Advance(true, 3.0f);
    EXPECT_FLOAT_EQ(wind->phaseIncrements[0], 9.0f);
    EXPECT_FLOAT_EQ(wind->phases[0], 9.0f);
    EXPECT_FLOAT_EQ(wind->outputs[1].x, 9.0f);
}

TEST_F(TreeWindTest, OutputsRestWithoutEvaluationAndGuardTheirDivisions)
{
    std::unique_ptr<TreeWind> wind = SettledWind(0.5f, 1.0);
    // A marker value: an output that still reads 7 afterwards was not written.
    for (Vector4f& output : wind->outputs)
        output = Vector4f(7, 7, 7, 7);
    // Without evaluation the wind still takes the new time and writes its resting outputs.
    wind->Advance(false, 2.0f);
    EXPECT_EQ(wind->lastUpdateTime, 2.0);
    const Vector4f* o = wind->outputs;
    EXPECT_EQ(o[0].x, 1.0f);
    EXPECT_EQ(o[0].w, 0.0f);
    EXPECT_EQ(o[1].z, 1.0f);
    EXPECT_EQ(o[1].w, 1.0f);
    EXPECT_EQ(o[5].x, 0.0f);
    EXPECT_EQ(o[5].w, 7.0f) << "the anchor length keeps its value";
    EXPECT_EQ(o[4].z, 7.0f) << "not written";
    EXPECT_EQ(o[8].z, 1.0f);
    EXPECT_EQ(o[11].z, 1.0f);
    EXPECT_EQ(o[14].w, 1.0f);
    EXPECT_EQ(o[14].x, 0.0f);

    // p[104] 0 gives 1, frequency curves below 2^-23 no twitch, a zero anchor zeros.
    wind->Advance(true, 3.0f);
    EXPECT_EQ(o[1].z, 1.0f);
    EXPECT_EQ(o[10].y, 0.0f);
    EXPECT_EQ(o[5].x, 0.0f);
    EXPECT_EQ(o[5].w, 0.0f);
    // The output is the reciprocal, 1 / 4; the earlier 0 had to be caught before dividing.
    wind->p[104] = 4.0f;
    // Curves have ten entries each and start at p[4], so curve 5 begins at 4 + 5 x 10 = 54. Both
    // neighbours are set, so blending them gives exactly 2.
    wind->p[54 + 4] = wind->p[54 + 5] = 2.0f; // frequency curve 5 at B = 0.5
    wind->p[242] = 3.0f;
    // Together with p[334] this is an anchor of (3, 4): length 5, direction (0.6, 0.8).
    wind->p[333] = 3.0f;
    wind->p[334] = 4.0f;
    wind->Advance(true, 4.0f);
    EXPECT_EQ(o[1].z, 0.25f);
    EXPECT_FLOAT_EQ(o[10].y, 15.0f);
    EXPECT_FLOAT_EQ(o[5].x, 0.6f);
    EXPECT_FLOAT_EQ(o[5].y, 0.8f);
    EXPECT_FLOAT_EQ(o[5].w, 5.0f);
}

TEST_F(TreeWindTest, AGustFrequencyOf100StartsAGustWheneverOneMay)
{
    // A last update time below zero is what leaves the first advance without a time step.
    std::unique_ptr<TreeWind> wind = SettledWind(0.2f, -1.0);
    wind->gustsEnabled = true;
    wind->p[0] = 1.0f;
    wind->p[326] = 100.0f;
    wind->p[327] = 0.6f;
    wind->p[328] = 0.3f;
    for (int i = 329; i <= 332; ++i)
        wind->p[i] = 0.5f;
    // The first advance has no time step, and nothing starts without one.
    wind->Advance(true, 1.0f);
    EXPECT_EQ(wind->gustStart, 0.0);
    int started = 0;
    for (int k = 1; k <= 200; ++k)
    {
        const double t = 1.0 + 0.05 * k;
        // Worked out before Advance, which moves these times when a gust starts. A new gust may
        // begin once the last is over, or while it holds between its rise and its fall.
        const bool may = t > wind->gustEnd || (t > wind->gustRiseEnd && t < wind->gustFallStart);
        wind->Advance(true, static_cast<float>(t));
        // Advance receives a float, so the start is compared with the rounded time; a double such
        // as 1.05 would not match.
        const bool began = wind->gustStart == static_cast<float>(t);
        EXPECT_EQ(began, may) << t;
        started += began ? 1 : 0;
        EXPECT_GE(wind->gust, 0.0f);
        // 1 - 0.2 = 0.8, so strength and gust together do not exceed 1.
        EXPECT_LE(wind->gust, 0.8f + 1e-6f) << "at most 1 - strength";
    }
    // Without this the loop would also pass if no gust were ever allowed.
    EXPECT_GT(started, 5);
    // A frequency of 0 never starts one.
    std::unique_ptr<TreeWind> calm = SettledWind(0.2f, 1.0);
    // Gusts are enabled but p[326] is left at 0, so the frequency alone keeps them from starting.
    calm->gustsEnabled = true;
    calm->p[0] = 1.0f;
    for (int k = 1; k <= 50; ++k)
        calm->Advance(true, 1.0f + 0.05f * static_cast<float>(k));
    EXPECT_EQ(calm->gustStart, 0.0);
    EXPECT_EQ(calm->gust, 0.0f);
}
} // namespace particle_tree_wind_tests
