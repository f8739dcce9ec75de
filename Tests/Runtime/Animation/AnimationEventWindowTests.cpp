/*
 * Checks which of a clip's events a playback window fires, and how often. A case usually gives the
 * clip a length, looping and event times with Shape, then lets Fired run ForEachEventInWindow from
 * one time to another and compares the times it collects. Forward and backward play, loops, clips
 * without a length and times too far away to count in cycles are covered.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class AnimationEventWindow : public ::testing::Test
{
protected:
    void SetUp() override { clip = NewTestObject<AnimationClip>(kMemAnimation); }
    void TearDown() override { Object::DestroyObjectImmediately(clip); }

    // The clip's muscle clip gives its length and whether it loops.
    void Shape(float length, bool loops, std::initializer_list<float> times)
    {
        WriteObject(*clip); // materialises the constant
        clip->m_MuscleClip->m_StartTime = 0.0f;
        clip->m_MuscleClip->m_StopTime = length;
        clip->m_MuscleClip->m_LoopTime = loops;
        clip->m_Events.clear();
        for (float time : times)
        {
            AnimationEvent event;
            event.time = time;
            clip->m_Events.push_back(event);
        }
    }

    // The playback times of the events fired, offset by their cycle.
    std::vector<float> Fired(float from, float to, float speed = 1.0f, uint8_t fireFlag = 0)
    {
        ClipEventWindow window;
        window.clip = clip;
        window.fromTime = from;
        window.toTime = to;
        window.speed = speed;
        window.fireFlag = fireFlag;
        // Collects each event's own time within the clip, so repeats in different cycles look
        // alike: 0.9 and 1.9 both come back as 0.9.
        std::vector<float> fired;
        ForEachEventInWindow(*clip, window, [&fired](const AnimationEvent& event) { fired.push_back(event.time); });
        return fired;
    }

    AnimationClip* clip = nullptr;
};

using Times = std::vector<float>;
} // namespace

TEST_F(AnimationEventWindow, AForwardWindowTakesItsEndAndNotItsStart)
{
    Shape(1.0f, false, {0.2f, 0.5f, 0.6f});
    EXPECT_EQ(Fired(0.2f, 0.5f), (Times{0.5f}));
    EXPECT_EQ(Fired(0.1f, 0.6f), (Times{0.2f, 0.5f, 0.6f}));
    EXPECT_EQ(Fired(0.5f, 0.5f), Times{}) << "equal times fire nothing";
    EXPECT_EQ(Fired(0.2f, 0.5f, -1.0f), Times{}) << "a forward span played backwards fires nothing";
    EXPECT_EQ(Fired(0.2f, 0.5f, -0.0f), Times{}) << "the sign bit decides";
}

TEST_F(AnimationEventWindow, ABackwardWindowTakesItsLowerEndAndNotItsStart)
{
    Shape(1.0f, false, {0.2f, 0.5f, 0.6f});
    EXPECT_EQ(Fired(0.5f, 0.2f, -1.0f), (Times{0.2f}));
    EXPECT_EQ(Fired(0.7f, 0.1f, -1.0f), (Times{0.6f, 0.5f, 0.2f}));
}

TEST_F(AnimationEventWindow, ALoopingClipFiresOncePerCyclePassed)
{
    Shape(1.0f, true, {0.5f});
    // The event falls at 0.5, 1.5 and 2.5, and just 1.5 lies between 0.8 and 2.3.
    EXPECT_EQ(Fired(0.8f, 2.3f), (Times{0.5f})) << "cycle 1 only: 1.5";
    Shape(1.0f, true, {0.9f});
    EXPECT_EQ(Fired(0.8f, 2.3f), (Times{0.9f, 0.9f})) << "0.9 and 1.9";
}

TEST_F(AnimationEventWindow, TheFireFlagDecidesAnEventAtZeroInTheLastCycle)
{
    Shape(1.0f, true, {0.0f});
    // One repeat of the event falls at 2.0, inside the window but at the very start of the cycle
    // in which the window ends. There it fires with the flag at 1 and is left out at 0.
    EXPECT_EQ(Fired(1.8f, 2.2f, 1.0f, 0), Times{});
    EXPECT_EQ(Fired(1.8f, 2.2f, 1.0f, 1), (Times{0.0f}));
}

TEST_F(AnimationEventWindow, ALoopingClipWithoutLengthFiresItsEventsOnce)
{
    for (float length : {0.0f, -1.0f})
    {
        Shape(length, true, {0.1f, 0.3f});
        EXPECT_EQ(Fired(0.0f, 0.5f), (Times{0.1f, 0.3f})) << length;
    }
}

TEST_F(AnimationEventWindow, AWindowOverCountlessCyclesEndsInBoundedWork)
{
    Shape(1e-6f, true, {0.0f});
    // The window spans 1e6 / 1e-6, or 1e12, cycles, so visiting each would take far too long; the
    // cap bounds the events fired as well.
    const std::vector<float> fired = Fired(0.0f, 1e6f, 1.0f, 1);
    EXPECT_LE(fired.size(), static_cast<size_t>(kMaxEventCyclesPerWindow));
    // A time of 2.3 reaches into cycles 0, 1 and 2, which makes three. A clip that does not loop
    // has one cycle, however late the time.
    EXPECT_EQ(AnimationEventCycleCount(2.3f, 1.0f, true), 3);
    EXPECT_EQ(AnimationEventCycleCount(0.5f, 1.0f, true), 1);
    EXPECT_EQ(AnimationEventCycleCount(5.0f, 1.0f, false), 1);
}

TEST_F(AnimationEventWindow, AClipWithoutEventsOrMuscleClipFiresNothing)
{
    EXPECT_EQ(Fired(0.0f, 1.0f), Times{});
    AnimationEvent event;
    event.time = 0.0f;
    clip->m_Events.push_back(event);
    EXPECT_EQ(Fired(-0.5f, 0.5f), (Times{0.0f})) << "length 0, one cycle";
}

TEST_F(AnimationEventWindow, EventsFarOutsideEveryCycleOrWithoutATimeStillLetTheOthersFire)
{
    // Over a clip a millionth long, these times are some 1e44 cycles away.
    Shape(1e-6f, true, {3e38f});
    // 3e38 / 1e-6 is 3e44, beyond the largest float of about 3.4e38, so the cycle number cannot be
    // held as a finite float.
    EXPECT_EQ(Fired(0.0f, 1e6f), Times{});
    Shape(1e-6f, true, {-3e38f});
    EXPECT_EQ(Fired(1e6f, 0.5f, -1.0f), Times{});
    // An event without a time fires never and leaves the latest time unknown.
    Shape(1.0f, true, {std::numeric_limits<float>::quiet_NaN(), 0.5f});
    // The NaN comes first in the list, yet the other event still fires at 0.5, 1.5 and 2.5.
    EXPECT_EQ(Fired(0.2f, 2.7f), (Times{0.5f, 0.5f, 0.5f}));
}
