/*
 * Steps playables by fixed deltas and checks the time and flags that UpdateTime leaves behind. The
 * first two tests vary the extrapolation mode and the duration, the third mixes SetTime with
 * updates, and the last connects two playables to see when a set time reaches the input.
 */
#include <cfloat>

#include "Tests/Runtime/Director/DirectorTestSupport.h"

namespace
{
using PlayableTime = DirectorTest;

TEST_F(PlayableTime, ExtrapolationModesAdvanceLoopHoldOrRunOn)
{
    struct Case
    {
        int32_t extrapolation;
        double duration;
        double delta;
        int updates;
        double time;
        uint32_t flags; // looped / reached end after the last update
    };
    // Three updates of 0.4 make 1.2 against a duration of 1.0: kExtrapolationNone stops at 1.0
    // without a flag, looping wraps to 0.2, holding stops at 1.0 and reports the end, and mode 7,
    // which matches none of these, runs on to 1.2.
    const Case cases[] = {
        {kExtrapolationNone, 1.0, 0.4, 3, 1.0, 0},
        {kExtrapolationLoop, 1.0, 0.4, 3, 0.2, kPlayableLooped},
        {kExtrapolationLoop, 1.0, 0.4, 2, 0.8, 0},
        {kExtrapolationLoop, 0.0, 0.4, 3, 0.0, kPlayableLooped},
        {kExtrapolationHold, 1.0, 0.4, 3, 1.0, kPlayableReachedEnd},
        {kExtrapolationHold, 1.0, 0.4, 2, 0.8, 0},
        {7, 1.0, 0.4, 3, 1.2, 0},
    };
    for (const Case& c : cases)
    {
        Playable playable;
        playable.SetExtrapolation(c.extrapolation);
        playable.SetDuration(c.duration);
        for (int i = 0; i < c.updates; ++i)
            playable.UpdateTime(c.delta);
        EXPECT_NEAR(playable.GetTime(), c.time, 1e-9) << c.extrapolation << " " << c.duration << " " << c.updates;
        EXPECT_EQ(playable.GetFlags() & (kPlayableLooped | kPlayableReachedEnd), c.flags) << c.extrapolation << " " << c.updates;
        EXPECT_NE(playable.GetFlags() & kPlayableTimeAdvanced, 0u);
    }
}

TEST_F(PlayableTime, LoopingWithDurationZeroReportsALoopEveryUpdate)
{
    Playable playable;
    playable.SetExtrapolation(kExtrapolationLoop);
    playable.SetDuration(0.0);
    for (int i = 0; i < 4; ++i)
    {
        playable.UpdateTime(0.1);
        EXPECT_EQ(playable.GetTime(), 0.0);
        EXPECT_NE(playable.GetFlags() & kPlayableLooped, 0u) << i;
    }
}

TEST_F(PlayableTime, SetTimeDuringAFrameSuppressesItsAdvanceAndReportsASeek)
{
    Playable playable;
    EXPECT_EQ(playable.GetDuration(), DBL_MAX);
    playable.UpdateTime(0.5);
    playable.SetTime(2.0);
    // This update takes up the pending SetTime instead of adding 0.5, so the time stays 2.0 and
    // the previous time is still the 0.0 from before the first update. The next update advances
    // again, to 2.5.
    playable.UpdateTime(0.5);
    EXPECT_EQ(playable.GetTime(), 2.0);
    EXPECT_EQ(playable.GetPreviousTime(), 0.0);
    EXPECT_EQ(playable.GetFlags() & (kPlayableTimeAdvanced | kPlayableTimeSet), 0u);
    playable.UpdateTime(0.5);
    EXPECT_EQ(playable.GetTime(), 2.5);
    EXPECT_NE(playable.GetFlags() & kPlayableTimeAdvanced, 0u);
}

TEST_F(PlayableTime, SetTimePropagatesToInputsOnlyWhenAsked)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* parent = graph->CreatePlayable<Playable>();
    Playable* child = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(ConnectPlayables(child, parent, 0, -1));
    parent->SetTime(1.0);
    EXPECT_EQ(child->GetTime(), 0.0);
    parent->SetFlags(kPlayableSetTimePropagates);
    parent->SetTime(3.0);
    EXPECT_EQ(child->GetTime(), 3.0);
}
} // namespace
