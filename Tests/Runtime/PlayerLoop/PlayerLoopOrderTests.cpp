/*
 * Fills the frame's slots with recorders, runs PlayerLoop() and compares the slots it called with
 * an order written out by hand. That order comes in three parts, frame start, fixed step and frame
 * end, which the tests join and thin out for each situation. The cases vary the due fixed steps,
 * the batch, rendering and device flags, and what a step does in mid-frame: call the loop again,
 * edit the callback table or throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/PlayerLoop/PlayerLoopTestSupport.h"
#include "Tests/Runtime/Time/ManualClock.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Slots = std::vector<int>;

// Both ends are included, so Append(slots, 8, 36) adds 29 slots.
void Append(Slots& slots, int first, int last)
{
    for (int slot = first; slot <= last; ++slot)
        slots.push_back(slot);
}

Slots Concat(std::initializer_list<Slots> parts)
{
    Slots all;
    for (const Slots& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The frame's order, written out from the frame's definition.
Slots FrameStartOrder()
{
    // 3 runs before 2, and 7 is left out. The three order lists together hold each slot from 0 to
    // 113 once, except 7 and 100.
    Slots slots = {0, 1, 3, 2, 4, 5, 6};
    Append(slots, 8, 36);
    return slots;
}

Slots FixedStepOrder()
{
    // 50 runs second, ahead of 38 to 49.
    Slots slots = {37, 50};
    Append(slots, 38, 49);
    return slots;
}

Slots FrameEndOrder()
{
    // Slots out of numeric order here are 59 (before 55), 79, 80 and 112 (before 75), 78 (after
    // 90), 113 (after 93) and 111, which stands where 100 would be.
    Slots slots = {51, 52, 53, 54, 59, 55, 56, 57, 58};
    Append(slots, 60, 74);
    for (int slot : {79, 80, 112, 75, 76, 77})
        slots.push_back(slot);
    Append(slots, 81, 90);
    for (int slot : {78, 91, 92, 93, 113})
        slots.push_back(slot);
    Append(slots, 94, 99);
    slots.push_back(111);
    Append(slots, 101, 110);
    return slots;
}

// Works on its own copy and keeps the order of what remains. A skipped slot disappears at each
// place it occurs, repeated fixed passes included.
Slots Without(Slots slots, const std::set<int>& skipped)
{
    std::erase_if(slots, [&](int slot) { return skipped.count(slot) != 0; });
    return slots;
}

class FrameOrder : public PlayerLoopTest
{
protected:
    FrameOrder()
    {
        // Without this flag the frame leaves out slot 55, as the NoMouseEvents case shows.
        InstallBuildSettings().usesOnMouseEvents = true;
        FillFrameSlotsWithRecorders();
    }
};

TEST_F(FrameOrder, OneFrameRunsEveryFilledSlotInTheFrameOrder)
{
    PlayerLoop();
    // No time manager, no fixed step; a rendering frame leaves slot 95 to
    // the cameras; 7 and 100 are never called by the loop.
    EXPECT_EQ(SlotCalls(), Without(Concat({FrameStartOrder(), FrameEndOrder()}), {95}));
}

TEST_F(FrameOrder, ThreeDueFixedStepsRunTheFixedSlotsThreeTimesAndNoneWhenNoneIsDue)
{
    ManualClock clock;
    TimeManager& time = InstallManager<TimeManager>(kManagerSlotTimeManager);
    // Past the first frame and the nominal step, with the fixed clock caught up.
    for (int frame = 0; frame < 3; ++frame)
        time.Update();
    // Uses up the fixed steps already due, so that the first measured frame has none.
    while (time.StepFixedTime())
    {
    }
    FillFrameSlotsWithRecorders();
    // A plain recorder in this slot would stop time from advancing. This one updates the time
    // manager and still records its slot, 0.
    GetPlayerLoopCallbacks()[kPlayerLoopTimeUpdate] = [] {
        GetTimeManager().Update();
        SlotCalls().push_back(0);
    };

    PlayerLoop();
    const Slots noFixedStep = Without(Concat({FrameStartOrder(), FrameEndOrder()}), {95});
    EXPECT_EQ(SlotCalls(), noFixedStep);

    SlotCalls().clear();
    // Makes three fixed steps due. The fixed slots run as three complete passes between 36 and 51,
    // not as each slot three times in a row.
    clock.now += 0.07;
    PlayerLoop();
    const Slots fixed = FixedStepOrder();
    EXPECT_EQ(SlotCalls(), Without(Concat({FrameStartOrder(), fixed, fixed, fixed, FrameEndOrder()}), {95}));
}

// Which filled slots a frame leaves out, by batch mode, rendering and device state.
struct GateCase
{
    const char* name;
    bool batch;
    bool rendering;
    bool deviceValid;
    bool mouseEvents;
    std::set<int> skipped;
};

class FrameGates : public FrameOrder, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P(FrameGates, SkipOnlyTheGatedSlots)
{
    const GateCase& gate = GetParam();
    SetBatchMode(gate.batch);
    SetRenderingThisFrame(gate.rendering);
    device.valid = gate.deviceValid;
    GetBuildSettings().usesOnMouseEvents = gate.mouseEvents;
    PlayerLoop();
    EXPECT_EQ(SlotCalls(), Without(Concat({FrameStartOrder(), FrameEndOrder()}), gate.skipped));
}

// Reading the cases against each other gives the gates: 14 and 17 drop out in batch mode; 22, 94,
// 96, 98 and 111 need rendering; 84, 90 and 91 need rendering and a valid device; 55 needs mouse
// events. Slot 95 is the reverse and runs only when the frame is not rendering.
INSTANTIATE_TEST_SUITE_P(
    PlayerLoop, FrameGates,
    ::testing::Values(
        GateCase{"Rendering", false, true, true, true, {95}},
        // Nothing is rendered or presented, no mouse test runs and no renderer
        // visibility is tracked; the cameras' intermediate-renderer lists are
        // still emptied (slot 95).
        GateCase{"BatchMode", true, false, true, true, {14, 17, 22, 84, 90, 91, 94, 96, 98, 111}},
        GateCase{"LostDevice", false, true, false, true, {84, 90, 91, 95}},
        GateCase{"NoMouseEvents", false, true, true, false, {55, 95}},
        GateCase{"NotRenderingOutsideBatchMode", false, false, true, true, {22, 84, 90, 91, 94, 96, 98, 111}}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(FrameOrder, ANestedCallLogsTheRecursionMessageOnceAndTheOuterFrameGoesOn)
{
    CapturedLog log;
    // Records its slot before the nested call. If that inner call ran any steps, it would reach
    // this slot again and recurse without end; the unchanged slot list shows that it returns after
    // logging.
    GetPlayerLoopCallbacks()[kPlayerLoopBehaviourUpdate] = [] {
        SlotCalls().push_back(60);
        PlayerLoop();
    };
    PlayerLoop();

    EXPECT_EQ(log.CountContaining("the PlayerLoop internal function has been called recursively"), 1u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, kLogModeError);
    EXPECT_EQ(log.Entries()[0].line, 51);
    EXPECT_EQ(SlotCalls(), Without(Concat({FrameStartOrder(), FrameEndOrder()}), {95}));
}

// The loop reads the table as it reaches each slot, not once at the start. The replaced step does
// not record itself, so 13 is missing; the two slots it clears, 88 and 109, are passed over.
TEST_F(FrameOrder, AStepFillsAndClearsLaterSlotsOfTheSameFrame)
{
    GetPlayerLoopCallbacks()[kPlayerLoopMainThreadJobCallbacks] = [] {
        GetPlayerLoopCallbacks()[7] = RecorderFor(7); // never called by the loop
        GetPlayerLoopCallbacks()[100] = RecorderFor(100);
        GetPlayerLoopCallbacks()[kPlayerLoopQueuedObjectMessages] = nullptr;
        GetPlayerLoopCallbacks()[kPlayerLoopGameServiceCallbacks] = nullptr;
    };
    PlayerLoop();
    EXPECT_EQ(SlotCalls(), Without(Concat({FrameStartOrder(), FrameEndOrder()}), {13, 88, 95, 109}));
}

TEST_F(FrameOrder, AnExceptionLeavingAStepEndsTheFrameAndTheNextFrameRuns)
{
    GetPlayerLoopCallbacks()[kPlayerLoopBehaviourUpdate] = [] { throw std::runtime_error("step failed"); };
    EXPECT_THROW(PlayerLoop(), std::runtime_error);
    // 58 comes directly before 60 in the frame order, so nothing ran after the step that threw.
    EXPECT_EQ(SlotCalls().back(), 58);

    CapturedLog log;
    SlotCalls().clear();
    GetPlayerLoopCallbacks()[kPlayerLoopBehaviourUpdate] = RecorderFor(60);
    PlayerLoop();
    // An empty log means the exception also ended the loop's running state; otherwise this call
    // would be reported as recursive.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(SlotCalls(), Without(Concat({FrameStartOrder(), FrameEndOrder()}), {95}));
}
}
