/*
 * Drives whole frames of the particle system manager and checks what it schedules: which systems
 * update, how often, in which order, with what raycast budget, and which leave the list
 * afterwards. The fixture installs an update function that only records its start and end in one
 * shared log, and clears that log before each case. StartFrameUpdate prepares and starts the jobs,
 * FinishFrameUpdate closes the frame, and the cases then read the log. Order checks compare the
 * end of a parent with the start of its sub-emitter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_system_manager_tests
{
using particle_test::ParticleSystemTest;

// What the update jobs did, in the order they started and ended.
struct UpdateLog
{
    // The pointer serves only as an identity to compare; the log never reads through it.
    struct Event
    {
        const ParticleSystem* system;
        bool start;
    };
    std::mutex lock;
    std::vector<Event> events;

    // Called from several workers at once, so the order of events is the order in which they took
    // the lock. An update's own end still always follows its start.
    void Add(const ParticleSystem* system, bool start)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back({system, start});
    }
    // Locked: for a look while other updates still run.
    bool HasEnded(const ParticleSystem& system)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const Event& e : events)
            if (e.system == &system && !e.start)
                return true;
        return false;
    }
    // Takes no lock, so call it only when no update can be running. It counts starts; ends are
    // ignored.
    int Updates(const ParticleSystem& system)
    {
        int n = 0;
        for (const Event& e : events)
            n += e.system == &system && e.start ? 1 : 0;
        return n;
    }
    // Position of the n-th start or end event of the system, -1 when none.
    int IndexOf(const ParticleSystem& system, bool start, int n = 0)
    {
        // The decrement comes last in the condition, so it happens only for matching events and n
        // counts the matches still to skip: n = 1 finds the second one.
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].system == &system && events[i].start == start && n-- == 0)
                return static_cast<int>(i);
        return -1;
    }
};

// RecordingUpdate is a plain function without a context argument, so it reaches the log through
// this single instance, which outlives the cases.
UpdateLog& Log()
{
    static UpdateLog log;
    return log;
}

// Releases the module data between the two records, so an end event also means the data has been
// released.
void RecordingUpdate(ParticleUpdateData& data, float)
{
    Log().Add(data.system, true);
    data.ReleaseModuleData();
    Log().Add(data.system, false);
}

// Every case runs with two workers and with the jobs inline, for the same results.
class ParticleFrame : public ParticleSystemTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        GetParticleSystemManager().SetRunJobsInline(GetParam());
        // Without this, events from the previous case would be counted in the next.
        Log().events.clear();
        SetParticleUpdateFunction(&RecordingUpdate);
    }

    void TearDown() override
    {
        ParticleSystemTest::TearDown();
        // Set only by cases that called SetRaycastBudget. The slot is emptied before the object is
        // destroyed, so the slot is never left pointing at a dead object.
        if (m_Quality != nullptr)
        {
            SetGameManager(kManagerSlotQualitySettings, nullptr);
            Object::DestroyObjectImmediately(m_Quality);
        }
    }

    // Cases that need to look at a system between the start and the finish call the two steps
    // themselves.
    void RunFrame()
    {
        ParticleSystemManager& manager = GetParticleSystemManager();
        manager.StartFrameUpdate();
        manager.FinishFrameUpdate();
    }

    // Call at most once in a case: TearDown destroys only the object m_Quality points to last. The
    // budget goes into the entry of the current quality level before the settings are registered.
    void SetRaycastBudget(int32_t budget)
    {
        m_Quality = NewTestObject<QualitySettings>();
        m_Quality->Reset();
        m_Quality->m_QualitySettings[static_cast<size_t>(m_Quality->m_CurrentQuality)].particleRaycastBudget = budget;
        SetGameManager(kManagerSlotQualitySettings, m_Quality);
    }

    static void CollideWithTheWorld(ParticleSystem& system, int32_t quality)
    {
        CollisionModule& collision = system.GetModules().collision;
        collision.enabled = true;
        collision.type = kParticleCollisionWorld;
        collision.quality = quality;
    }

    // Created by SetRaycastBudget and destroyed by TearDown; null in cases that set no budget.
    QualitySettings* m_Quality = nullptr;
};

TEST_P(ParticleFrame, TheRaycastBudgetIsSharedAndTheRemainderGoesToTheFirst)
{
    SetRaycastBudget(256);
    ParticleSystem* systems[3] = {&MakePlayingSystem(100, "a"), &MakePlayingSystem(100, "b"), &MakePlayingSystem(100, "c")};
    for (ParticleSystem* system : systems)
        CollideWithTheWorld(*system, 1);
    GetParticleSystemManager().StartFrameUpdate();
    // 256 / 3 is 85 with 1 left over, and the first system takes it. Each has 100 particles, more
    // than its share.
    EXPECT_EQ(systems[0]->m_RaycastBudget, 86);
    EXPECT_EQ(systems[1]->m_RaycastBudget, 85);
    EXPECT_EQ(systems[2]->m_RaycastBudget, 85);
    GetParticleSystemManager().FinishFrameUpdate();
}

TEST_P(ParticleFrame, LowCollisionQualityQueriesEveryFifthFrameStartingFourFramesIn)
{
    SetRaycastBudget(256);
    ParticleSystem& system = MakePlayingSystem(40);
    CollideWithTheWorld(system, kParticleLowCollisionQuality);
    std::vector<int32_t> budgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        GetParticleSystemManager().StartFrameUpdate();
        budgets.push_back(system.m_RaycastBudget);
        GetParticleSystemManager().FinishFrameUpdate();
    }
    // Frames 4 and 9, counted from 0, get queries; the others get 0. The value is 40, not 256,
    // because the system has only 40 particles to query for.
    EXPECT_EQ(budgets, (std::vector<int32_t>{0, 0, 0, 0, 40, 0, 0, 0, 0, 40}));
}

TEST_P(ParticleFrame, AListedSubEmitterRunsAfterItsParentOnly)
{
    ParticleSystem& parent = MakePlayingSystem(10, "parent");
    // The child is playing in its own right as well, yet it must run once, below its parent, and
    // not a second time as a root.
    ParticleSystem& child = MakePlayingSystem(10, "child");
    ParticleSystem& grandchild = MakeSystem("grandchild");
    ListSubEmitter(parent, child);
    ListSubEmitter(child, grandchild, 2);
    RunFrame();
    EXPECT_EQ(Log().Updates(parent), 1);
    EXPECT_EQ(Log().Updates(child), 1);
    EXPECT_EQ(Log().Updates(grandchild), 1) << "an unlisted sub-emitter is scheduled below its parent";
    EXPECT_LT(Log().IndexOf(parent, false), Log().IndexOf(child, true));
    EXPECT_LT(Log().IndexOf(child, false), Log().IndexOf(grandchild, true));
    EXPECT_TRUE(child.GetState().emissionStopped);
    // Started with emission stopped, it finishes at the frame end without particles.
    EXPECT_TRUE(grandchild.GetState().emissionStopped);
    EXPECT_EQ(grandchild.GetManagerIndex(), -1);
    EXPECT_EQ(grandchild.GetState().playState, kParticleStopped);
}

// Root lists a and b, and a lists b: b runs once, below a, whichever of a
// and b the listing puts first.
TEST_P(ParticleFrame, ASubEmitterReachedTwiceRunsOnceAtTheDeeperPlace)
{
    for (bool deeperFirst : {true, false})
    {
        Log().events.clear();
        ParticleSystem& root = MakePlayingSystem(5, "root");
        ParticleSystem* made[2] = {&MakeSystem("first"), &MakeSystem("second")};
        // The listing sorts by instance ID.
        if (made[0]->GetInstanceID() > made[1]->GetInstanceID())
            std::swap(made[0], made[1]);
        // With deeperFirst, a has the lower ID and is visited first, so b is reached through a
        // before root's own listing. Otherwise root reaches b directly first, and b has to move
        // below a.
        ParticleSystem& a = deeperFirst ? *made[0] : *made[1];
        ParticleSystem& b = deeperFirst ? *made[1] : *made[0];
        ListSubEmitter(root, a);
        ListSubEmitter(root, b);
        ListSubEmitter(a, b);
        CapturedLog log;
        RunFrame();
        EXPECT_EQ(Log().Updates(b), 1) << deeperFirst;
        EXPECT_LT(Log().IndexOf(a, false), Log().IndexOf(b, true)) << deeperFirst;
        EXPECT_EQ(log.CountContaining("Sub-emitters must be children"), 0u);
        // The jobs must be over before the systems are taken out, and they are taken out so that
        // the second pass begins without those of the first.
        GetParticleSystemManager().SyncAll();
        for (ParticleSystem* system : {&root, &a, &b})
            system->RemoveFromManager();
    }
}

TEST_P(ParticleFrame, ASubEmitterSharedByTwoRootsIsReportedAndUpdatedTwice)
{
    ParticleSystem& first = MakePlayingSystem(5, "first");
    ParticleSystem& second = MakePlayingSystem(5, "second");
    ParticleSystem& shared = MakeSystem("shared");
    ListSubEmitter(first, shared);
    ListSubEmitter(second, shared);
    CapturedLog log;
    RunFrame();
    EXPECT_EQ(log.CountContaining("Sub-emitters must be children of the system that spawns them"), 1u);
    ASSERT_EQ(log.Entries().size(), 1u);
    // The error names the second root, the one that found the sub-emitter already taken.
    EXPECT_EQ(log.Entries()[0].instanceID, second.GetInstanceID());
    EXPECT_EQ(Log().Updates(shared), 2);
    // The last argument picks the second start of the shared system, which has to wait for the
    // second root.
    EXPECT_LT(Log().IndexOf(second, false), Log().IndexOf(shared, true, 1));
}

TEST_P(ParticleFrame, AZeroDeltaTimeRunsTheJobsButNoPostUpdate)
{
    ParticleSystem& system = MakePlayingSystem(5);
    // Serves as a marker for the post update, which clears it. After a frame with zero delta time
    // it must still be set, though the job ran and is no longer pending.
    system.GetState().transformNotificationPending = true;
    GetParticleSystemManager().SetDeltaTimes(0.0f, 0.0f);
    RunFrame();
    EXPECT_EQ(Log().Updates(system), 1);
    EXPECT_FALSE(system.m_JobPending);
    EXPECT_TRUE(system.GetState().transformNotificationPending);
    GetParticleSystemManager().SetDeltaTimes(0.02f, 0.02f);
    RunFrame();
    EXPECT_FALSE(system.GetState().transformNotificationPending);
}

TEST_P(ParticleFrame, SubEmitterCyclesFinishTheFrameWithOneErrorPerSystem)
{
    ParticleSystem& self = MakePlayingSystem(5, "self");
    ListSubEmitter(self, self);
    ParticleSystem& root = MakePlayingSystem(5, "root");
    ParticleSystem& a = MakeSystem("a");
    ParticleSystem& b = MakeSystem("b");
    ListSubEmitter(root, a);
    ListSubEmitter(a, b);
    ListSubEmitter(b, a);
    // Captures all three frames together, so a count of 2 also shows that a cycle is reported once
    // and not again every frame.
    CapturedLog log;
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    EXPECT_EQ(Log().Updates(self), 3);
    EXPECT_EQ(Log().Updates(root), 3);
    EXPECT_EQ(Log().Updates(b), 3);
    EXPECT_EQ(log.CountContaining("lead back to itself"), 2u) << "self and b each close a cycle";
}

TEST_P(ParticleFrame, FinishedSystemsLeaveTheListAtTheFrameEnd)
{
    ParticleSystem& emitting = MakePlayingSystem(0, "emitting");
    ParticleSystem& stopped = MakePlayingSystem(0, "stopped");
    ParticleSystem& alive = MakePlayingSystem(3, "alive");
    // Leaving takes both conditions, emission stopped and no particles. The first system still
    // emits and the third still has 3 particles, so only this one goes.
    stopped.GetState().emissionStopped = true;
    alive.GetState().emissionStopped = true;
    RunFrame();
    EXPECT_GE(emitting.GetManagerIndex(), 0);
    EXPECT_EQ(stopped.GetManagerIndex(), -1);
    EXPECT_EQ(stopped.GetState().playState, kParticleStopped);
    EXPECT_GE(alive.GetManagerIndex(), 0);
    // Removing a system shifts others in the list, so each stored index must again match its
    // position.
    for (size_t i = 0; i < GetParticleSystemManager().GetSystems().size(); ++i)
        EXPECT_EQ(GetParticleSystemManager().GetSystems()[i]->GetManagerIndex(), static_cast<int32_t>(i));
}

TEST_P(ParticleFrame, TheUpdateAgesAndRemovesParticles)
{
    // Takes the recorder from SetUp out again, as it would age nothing.
    SetParticleUpdateFunction(nullptr);
    ParticleSystem& system = MakePlayingSystem(8);
    // With no new particles, the count can change only through removal.
    system.GetModules().emission.enabled = false;
    for (size_t i = 0; i < 4; ++i)
        system.GetParticles().age[i] = 99.95f;
    RunFrame();
    ASSERT_EQ(system.GetParticles().Count(), 4u);
    // One frame adds 0.02 * 100 * 0.2 = 0.4. That takes the four at 99.95 past 100 and removes
    // them, and the survivors, which started at 0, end up at the front with 0.4.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(system.GetParticles().age[i], 0.02f * 100.0f * 0.2f);
}

TEST_P(ParticleFrame, ManySystemsRunOnceAFrameAndWaitingForAnyOneFindsItsUpdateEnded)
{
    // Systems nobody waits for alone share the workers: more of them than
    // start one wave, and more every frame.
    std::vector<ParticleSystem*> systems;
    ParticleSystemManager& manager = GetParticleSystemManager();
    for (int frame = 0; frame < 3; ++frame)
    {
        // Adds to the systems of earlier frames, so the frames run 40, 80 and then 120.
        for (int i = 0; i < 40; ++i)
            systems.push_back(&MakePlayingSystem(5));
        Log().events.clear();
        manager.StartFrameUpdate();
        // Last first: the waits do not come in the order of the preparation.
        for (size_t i = systems.size(); i-- > 0;)
        {
            systems[i]->SyncJobs(false);
            // Other updates may still be writing to the log here, hence the locked HasEnded; the
            // unlocked Updates waits until the frame is finished.
            EXPECT_TRUE(Log().HasEnded(*systems[i])) << "frame " << frame << ", system " << i;
            EXPECT_FALSE(systems[i]->m_JobPending);
        }
        manager.FinishFrameUpdate();
        for (size_t i = 0; i < systems.size(); ++i)
            EXPECT_EQ(Log().Updates(*systems[i]), 1) << "frame " << frame << ", system " << i;
    }
}

TEST_P(ParticleFrame, SharedAndSingleUpdatesMixInOneFrame)
{
    // Around a parent with a sub-emitter and a system that collides with
    // the world, systems nobody waits for alone: each runs once, the
    // sub-emitter after its parent.
    std::vector<ParticleSystem*> plain;
    for (int i = 0; i < 20; ++i)
        plain.push_back(&MakePlayingSystem(5));
    ParticleSystem& parent = MakePlayingSystem(5, "parent");
    ParticleSystem& child = MakeSystem("child");
    ListSubEmitter(parent, child);
    ParticleSystem& colliding = MakePlayingSystem(5, "colliding");
    CollideWithTheWorld(colliding, 0);
    for (int i = 0; i < 20; ++i)
        plain.push_back(&MakePlayingSystem(5));
    RunFrame();
    for (ParticleSystem* system : plain)
        EXPECT_EQ(Log().Updates(*system), 1);
    EXPECT_EQ(Log().Updates(parent), 1);
    EXPECT_EQ(Log().Updates(colliding), 1);
    // Stops the case if the child didn't run exactly once, since IndexOf would return -1 for a
    // missing start and the order check would mean little.
    ASSERT_EQ(Log().Updates(child), 1);
    EXPECT_LT(Log().IndexOf(parent, false), Log().IndexOf(child, true));
}

// Each case is instantiated twice. The suffix from the lambda must be unique and use only letters
// and digits to be a valid test name.
INSTANTIATE_TEST_SUITE_P(WorkersAndInline, ParticleFrame, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Inline" : "TwoWorkers"; });
} // namespace particle_system_manager_tests
