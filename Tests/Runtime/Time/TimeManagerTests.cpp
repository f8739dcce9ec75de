/*
 * Moves a TimeManager through frames with a hand-moved clock and checks the dynamic, fixed, active
 * and unscaled times it derives. Frame() adds real seconds to the clock and then calls Update(),
 * so a test decides how long each frame took. After a reset the first update leaves frame time
 * alone and the second takes a nominal step of 0.02 times the scale, whatever the clock says.
 * Tests that measure ordinary frames therefore call Settle() first, while tests of the start
 * itself do not. The last test stands apart from the fixture and checks how the settings are
 * stored.
 */
#include <gtest/gtest.h>

#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/Time/ManualClock.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
class TimeSteps : public ::testing::Test
{
protected:
    // `clock` is declared before `time`, so the manual source is already installed when the
    // manager is created and reset. Swapping the two members would start the manager on another
    // clock.
    TimeSteps() : time(*NewTestObject<TimeManager>())
    {
        time.Reset();
        time.AwakeAfterLoad(0);
    }
    // The body runs before the members are destroyed, so the manager goes while the manual clock
    // is still installed.
    ~TimeSteps() override { Object::DestroyObjectImmediately(&time); }

    // A frame `seconds` of real time after the previous one.
    void Frame(double seconds)
    {
        clock.now += seconds;
        time.Update();
    }
    // Past the first frame and the nominal step that follows a reset.
    void Settle()
    {
        Frame(0.0);
        Frame(0.0);
    }
    // Reads the dynamic time, not the active one, because the active time shows the fixed clock
    // while fixed steps are being taken.
    double FrameTime() const { return time.GetDynamicTime().m_CurFrameTime; }

    ManualClock clock;
    TimeManager& time;
};

TEST_F(TimeSteps, TheFirstUpdateOnlyCountsAndTheSecondTakesTheNominalStep)
{
    const TimeHolder before = time.GetActiveTime();
    Frame(0.5);
    EXPECT_EQ(time.GetFrameCount(), 1);
    EXPECT_EQ(time.GetRenderFrameCount(), 1);
    EXPECT_EQ(FrameTime(), 0.0);
    EXPECT_EQ(time.GetActiveTime().m_CurFrameTime, before.m_CurFrameTime);
    EXPECT_FLOAT_EQ(time.GetDynamicTime().m_UnscaledDeltaTime, 0.5f);
    EXPECT_DOUBLE_EQ(time.GetDynamicTime().m_UnscaledTime, 0.5);

    // The scale changes before the nominal step and applies to it: 2 * 0.02 = 0.04, though 0.5 s
    // of real time went by.
    time.SetTimeScale(2.0f);
    Frame(0.5);
    EXPECT_EQ(FrameTime(), static_cast<double>(2.0f * 0.02f));
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.04f);
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), 0.04f);
}

TEST_F(TimeSteps, AHitchIsClampedToTheMaximumStepTimesTheScale)
{
    struct Case
    {
        float scale;
        float expectedStep;
    };
    // The 5 s hitch is cut to 1/3 s before scaling, giving 0.333 at scale 1 and 0.667 at scale 2.
    for (const Case& c : {Case{1.0f, 0.33333334f}, Case{2.0f, 0.6666667f}})
    {
        SCOPED_TRACE(c.scale);
        time.ResetTime();
        Settle();
        time.SetTimeScale(c.scale);
        const double before = FrameTime();
        Frame(5.0);
        EXPECT_FLOAT_EQ(static_cast<float>(FrameTime() - before), c.expectedStep);
        // The next frame measures from this one: the hitch is not made up later.
        const double afterHitch = FrameTime();
        Frame(0.1);
        EXPECT_NEAR(FrameTime() - afterHitch, 0.1 * c.scale, 1e-5);
    }
}

TEST_F(TimeSteps, UpdatesCloserThanTheMinimumStepAdvanceByItWithInverseOne)
{
    Settle();
    const double before = FrameTime();
    // 1e-7 s lies below the minimum step of 1e-5. The inverse is then 1, not the 100000 that
    // dividing by the step would give.
    Frame(1e-7);
    EXPECT_EQ(FrameTime() - before, static_cast<double>(1e-5f));
    EXPECT_EQ(time.GetInvDeltaTime(), 1.0f);
}

TEST_F(TimeSteps, AtScaleOneFrameTimeFollowsTheClockExactly)
{
    Settle();
    for (int i = 0; i < 50; ++i)
        Frame(0.0166);
    // The origin stays fixed from here, and the comparison below is exact. Frame time built by
    // adding up rounded float deltas would drift away from it.
    const double zero = clock.now - FrameTime();
    Frame(0.0171);
    EXPECT_EQ(FrameTime(), clock.now - zero);
    EXPECT_FLOAT_EQ(time.GetInvDeltaTime(), 1.0f / time.GetDeltaTime());
}

TEST_F(TimeSteps, SmoothingStartsAtTheDeltaAndLeansTowardsNewDeltas)
{
    time.ResetTime();
    Frame(0.0);
    Frame(0.0); // nominal: restarts the smoothing
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), 0.02f);
    Frame(0.1);
    // Weight 0.2 after the restart: the first real delta is taken whole.
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), 0.1f);
    Frame(0.05);
    // The weight decays by 0.8 and gains 0.2, giving 0.36. The new delta's share is 0.2 / 0.36 =
    // 0.556, so the result is 0.05 * 0.556 + 0.1 * 0.444 = 0.0722.
    const float weight = 0.2f * 0.8f + 0.2f;
    const float share = 0.2f / weight;
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), 0.05f * share + 0.1f * (1.0f - share));
}

TEST_F(TimeSteps, AtScaleZeroTimeStandsAndNoFurtherFixedStepRuns)
{
    time.SetTimeScale(0.0f);
    Settle();
    const double before = FrameTime();
    Frame(0.1);
    EXPECT_EQ(FrameTime(), before);
    EXPECT_EQ(time.GetDeltaTime(), 0.0f);
    EXPECT_EQ(time.GetInvDeltaTime(), 1.0f);
    // The first fixed frame runs at time 0 without needing frame time to be ahead, so it succeeds
    // even at scale zero.
    EXPECT_TRUE(time.StepFixedTime()); // the first fixed frame after the reset
    EXPECT_FALSE(time.StepFixedTime());
}

TEST_F(TimeSteps, FixedStepsAreTakenUntilTheFixedClockCatchesUp)
{
    EXPECT_TRUE(time.NeedsFixedStep());
    EXPECT_TRUE(time.StepFixedTime()); // first fixed frame: time stays 0
    EXPECT_EQ(time.GetFixedTime().m_CurFrameTime, 0.0);
    EXPECT_EQ(time.GetActiveTime().m_CurFrameTime, 0.0);
    EXPECT_FALSE(time.StepFixedTime());

    Settle();
    Frame(0.137);
    // Frame time is 0.02 + 0.137 = 0.157 and fixed time is 0, so seven steps fit and 0.017 is left
    // over.
    const double ahead = FrameTime() - time.GetFixedTime().m_CurFrameTime;
    int steps = 0;
    while (time.StepFixedTime())
    {
        ++steps;
        EXPECT_EQ(time.GetActiveTime().m_CurFrameTime, time.GetFixedTime().m_CurFrameTime);
        EXPECT_FLOAT_EQ(time.GetActiveTime().m_DeltaTime, 0.02f);
        ASSERT_LT(steps, 100);
    }
    // The small addition keeps a quotient that rounding left just under a whole number from being
    // cut to one step too few.
    EXPECT_EQ(steps, static_cast<int>(ahead / 0.02 + 1e-9));
    EXPECT_LT(FrameTime() - time.GetFixedTime().m_CurFrameTime, 0.02);
    EXPECT_GE(FrameTime() - time.GetFixedTime().m_CurFrameTime, 0.0);
    EXPECT_EQ(time.GetActiveTime().m_CurFrameTime, FrameTime());
    EXPECT_FALSE(time.NeedsFixedStep());
}

TEST_F(TimeSteps, ATenthOfASecondAheadTakesFiveFixedSteps)
{
    Settle(); // the nominal step leaves frame time at exactly one timestep
    // Takes the first fixed frame at time 0, then one step to 0.02, so both clocks agree before
    // the tenth of a second is added.
    while (time.StepFixedTime())
    {
    }
    ASSERT_EQ(time.GetFixedTime().m_CurFrameTime, FrameTime());
    Frame(0.1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(time.StepFixedTime()) << i;
    EXPECT_FALSE(time.StepFixedTime());
    EXPECT_LT(FrameTime() - time.GetFixedTime().m_CurFrameTime, 0.02);
}

TEST_F(TimeSteps, FixedUnscaledTimeIsBackDatedToWhenTheStepWasReached)
{
    // Uses up the first fixed frame, which leaves the time at 0; the step checked below is then
    // the one that reaches 0.02.
    time.StepFixedTime();
    Frame(0.0);
    time.SetTimeScale(2.0f);
    Frame(1.0); // nominal 0.04 of frame time; 1 s of real time
    ASSERT_TRUE(time.StepFixedTime());
    // 0.02 of fixed time lies 0.02 of frame time before the frame: 0.01 s real.
    EXPECT_NEAR(time.GetFixedTime().m_UnscaledTime, time.GetDynamicTime().m_UnscaledTime - 0.01, 1e-9);
}

TEST_F(TimeSteps, ConsistencyBringsTheSettingsIntoRange)
{
    struct Case
    {
        float timestep;
        float expectedTimestep;
        float expectedMaximum;
    };
    // The maximum step may not be shorter than the timestep: it stays at 1/3 for a tiny timestep,
    // but rises to 10 and to 0.5 for the other two.
    for (const Case& c : {Case{0.0f, 0.0001f, 0.33333334f}, Case{20.0f, 10.0f, 10.0f}, Case{0.5f, 0.5f, 0.5f}})
    {
        SCOPED_TRACE(c.timestep);
        time.Reset();
        time.SetFixedDeltaTime(c.timestep);
        time.CheckConsistency();
        EXPECT_FLOAT_EQ(time.GetFixedDeltaTime(), c.expectedTimestep);
        EXPECT_FLOAT_EQ(time.GetMaximumDeltaTime(), c.expectedMaximum);
        EXPECT_GE(time.GetMaximumParticleTimestep(), c.expectedTimestep);
    }
}

TEST_F(TimeSteps, RealTimeCountsFromTheLastResetAndLevelTimeFromTheLastLoad)
{
    clock.now = 250.0;
    time.ResetTime();
    clock.now = 253.5;
    EXPECT_DOUBLE_EQ(time.GetRealtime(), 3.5);

    Settle();
    Frame(0.1);
    // Loading a level brings back the start sequence, so of the two 0.3 s frames below the first
    // adds nothing and the second adds 0.02.
    time.DidLoadLevel();
    EXPECT_EQ(time.GetTimeSinceLevelLoad(), 0.0);
    const double loadedAt = FrameTime();
    Frame(0.3); // only refreshes the unscaled values
    EXPECT_EQ(FrameTime(), loadedAt);
    Frame(0.3); // nominal step
    EXPECT_NEAR(time.GetTimeSinceLevelLoad(), 0.02, 1e-7);
}

TEST_F(TimeSteps, APauseChangeStepsNominallySoThePausedTimeNeverCounts)
{
    Settle();
    const double before = FrameTime();
    time.RequestNominalStep();
    // The minute spent paused counts as one nominal 0.02; the next frame adds its real 0.05,
    // making 0.07.
    Frame(60.0);
    EXPECT_FLOAT_EQ(static_cast<float>(FrameTime() - before), 0.02f);
    Frame(0.05);
    EXPECT_NEAR(FrameTime() - before, 0.07, 1e-6);
}

TEST(TimeManagerSettings, TheFourSettingsRoundTripAsSixteenBytes)
{
    TimeManager& original = *NewTestObject<TimeManager>();
    original.Reset();
    original.SetFixedDeltaTime(0.01f);
    original.SetMaximumDeltaTime(0.25f);
    original.SetTimeScale(1.5f);
    original.SetMaximumParticleTimestep(0.05f);

    const std::vector<uint8_t> bytes = Write(original);
    ASSERT_EQ(bytes.size(), 16u);
    float first;
    std::memcpy(&first, bytes.data(), 4);
    EXPECT_EQ(first, 0.01f);

    TimeManager& copy = *NewTestObject<TimeManager>();
    copy.Reset();
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, copy), 16u);
    copy.AwakeAfterLoad(0);
    EXPECT_EQ(copy.GetFixedDeltaTime(), 0.01f);
    EXPECT_EQ(copy.GetMaximumDeltaTime(), 0.25f);
    EXPECT_EQ(copy.GetTimeScale(), 1.5f);
    EXPECT_EQ(copy.GetMaximumParticleTimestep(), 0.05f);
    // The inverse is not among the sixteen bytes; it has to be derived again from the timestep
    // that was read, 1 / 0.01 = 100.
    EXPECT_EQ(copy.GetFixedTime().m_InvDeltaTime, 100.0f);
    Object::DestroyObjectImmediately(&original);
    Object::DestroyObjectImmediately(&copy);
}
}
