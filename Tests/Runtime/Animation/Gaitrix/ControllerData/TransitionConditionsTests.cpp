/*
 * Checks the rules that decide whether a transition starts: exit times, parameter conditions, the
 * two combined, trigger consumption, and the order of interruption lists. The condition tests
 * share a fixture with five parameters of known value. The last test covers finding a state by ID
 * and finding the active transition from the machine's memory.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Animation/Gaitrix/ControllerData/TransitionConditions.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"

namespace
{
using namespace gaitrix;

// One step of normalized time from before to now. The expected overshoot is how far now lies past
// the exit time, or 0 when it does not fire.
struct ExitTimeCase
{
    float exitTime, before, now;
    bool fires;
    float overshoot;
};

TEST(TransitionConditions, ExitTimesFireOncePerLoopOrOnceAfterTheFirst)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The step excludes its start and includes its end, so two steps that meet at the exit time
    // fire once. An exit time of at most one loop repeats: 0.9 from 1.85 to 2.05 is crossed at
    // 1.9, overshoot 0.15, and 0.5 from 0.95 to 1.6 is crossed at 1.5, overshoot 0.1. An exit time
    // of 2.5 is compared as it stands.
    const ExitTimeCase cases[] = {
        {0.9f, 0.85f, 1.05f, true, 0.15f},  // within the first loop
        {0.9f, 1.85f, 2.05f, true, 0.15f},  // the same fraction of a later loop
        {0.9f, 0.95f, 1.05f, false, 0.0f},  // already past it this loop, not yet in the next
        {0.9f, 0.5f, 0.9f, true, 0.0f},     // reaching it exactly
        {0.9f, 0.9f, 1.0f, false, 0.0f},    // leaving it
        {0.5f, 0.95f, 1.6f, true, 0.1f},    // crossing into the next loop past it
        {2.5f, 2.25f, 2.75f, true, 0.25f},  // beyond one loop: once, at that time
        {2.5f, 0.25f, 0.75f, false, 0.0f},  // not at its fraction of an earlier loop
        {0.5f, 1e20f, 1e20f, false, 0.0f},  // a time beyond any loop count: still a time
        {0.9f, kNaN, 1.0f, false, 0.0f},    // no time before
        {0.9f, 0.5f, kNaN, false, 0.0f},    // no time now
    };
    for (const ExitTimeCase& c : cases)
    {
        // Starts at a value that is not expected in any case, which proves that the function
        // writes the overshoot even when it does not fire.
        float overshoot = -1.0f;
        EXPECT_EQ(ExitTimeFires(c.exitTime, c.before, c.now, overshoot), c.fires) << c.exitTime << " from " << c.before << " to " << c.now;
        EXPECT_NEAR(overshoot, c.overshoot, 1e-5f) << c.exitTime << " from " << c.before << " to " << c.now;
    }
}

// Parameters: float 10 = 0.5, int 20 = 2, bool 30 = true, trigger 40 = false, trigger 50 = true.
class ConditionTest : public ::testing::Test
{
protected:
    // The last field is the slot within the value array of that type. Triggers are stored with the
    // bools, so parameters 30, 40 and 50 use bool slots 0, 1 and 2.
    ValueConstant entries[5] = {{10, kFloatType, 0}, {20, kIntType, 0}, {30, kBoolType, 0}, {40, kTriggerType, 1}, {50, kTriggerType, 2}};
    ValueArrayConstant constant{5, nullptr};
    ValueArray* values = nullptr;
    CountingAllocator allocator;
    ConditionParameters parameters{};

    void SetUp() override
    {
        // The entries must be attached before the value array is created, because its size comes
        // from them.
        constant.m_ValueArray = entries;
        values = CreateValueArray(&constant, allocator);
        values->m_FloatValues[0] = 0.5f;
        values->m_IntValues[0] = 2;
        values->m_BoolValues[0] = true;
        values->m_BoolValues[1] = false;
        values->m_BoolValues[2] = true;
        parameters = {&constant, values};
    }
    // Only the value array came from the allocator; the constant and its entries are members of
    // the fixture.
    void TearDown() override { DestroyValueArray(values, allocator); }
};

struct ConditionCase
{
    uint32_t mode, parameter;
    float threshold;
    bool holds;
};

TEST_F(ConditionTest, EachModeTestsTheParameterTypesItFits)
{
    // Greater and less are strict: 0.5 is not greater than 0.5. A type that does not fit the mode
    // gives false instead of being converted. The integer 2 does not equal 2.5, so the threshold
    // is not cut down to an integer before the test.
    const ConditionCase cases[] = {
        {kConditionIf, 30, 0, true},         {kConditionIf, 40, 0, false},       {kConditionIfNot, 40, 0, true},
        {kConditionIfNot, 30, 0, false},     {kConditionIf, 10, 0, false},       // a float is not a bool
        {kConditionGreater, 10, 0.25f, true}, {kConditionGreater, 10, 0.5f, false}, {kConditionLess, 10, 0.75f, true},
        {kConditionGreater, 20, 1.5f, true}, {kConditionLess, 20, 2.0f, false},  {kConditionGreater, 30, 0, false}, // a bool is not a number
        {kConditionEquals, 20, 2.0f, true},  {kConditionEquals, 20, 2.5f, false}, {kConditionNotEquals, 20, 3.0f, true},
        {kConditionEquals, 10, 0.5f, false}, // equality tests integers only
        {5, 20, 2.0f, false},                // an unknown mode
        {kConditionIf, 99, 0, false},        // a missing parameter
    };
    for (const ConditionCase& c : cases)
    {
        const ConditionConstant condition{c.mode, c.parameter, c.threshold, 0.0f};
        EXPECT_EQ(ConditionHolds(condition, parameters), c.holds) << "mode " << c.mode << " on " << c.parameter;
    }
}

TEST_F(ConditionTest, ATransitionNeedsAnExitTimeOrConditionsAndAllOfThemToHold)
{
    ConditionConstant trueCondition{kConditionIf, 30, 0, 0};
    ConditionConstant falseCondition{kConditionIf, 40, 0, 0};
    OffsetPtr<ConditionConstant> conditions[2];
    conditions[0] = &trueCondition;
    conditions[1] = &falseCondition;
    TransitionConstant transition{};
    float overshoot = -1.0f;
    // With neither an exit time nor a condition there is nothing to wait for, and the transition
    // does not fire.
    EXPECT_FALSE(TransitionFires(transition, 0.0f, 1.0f, parameters, overshoot));

    transition.m_HasExitTime = true;
    transition.m_ExitTime = 0.9f;
    EXPECT_TRUE(TransitionFires(transition, 0.85f, 1.05f, parameters, overshoot));
    EXPECT_NEAR(overshoot, 0.15f, 1e-5f);

    transition.m_ConditionConstantArray = conditions;
    // The count decides how much of the array is tested: 1 takes in the true condition alone, 2
    // adds the false one.
    transition.m_ConditionConstantCount = 1;
    EXPECT_TRUE(TransitionFires(transition, 0.85f, 1.05f, parameters, overshoot));
    EXPECT_FALSE(TransitionFires(transition, 0.2f, 0.3f, parameters, overshoot)); // conditions hold, the exit time does not
    // The earlier 0.15 must not survive a failed test, or a caller would start with a stale
    // offset.
    EXPECT_EQ(overshoot, 0.0f);
    transition.m_ConditionConstantCount = 2;
    EXPECT_FALSE(TransitionFires(transition, 0.85f, 1.05f, parameters, overshoot));
    transition.m_HasExitTime = false;
    transition.m_ConditionConstantCount = 1;
    // The same step failed above with the exit time on. Without it, time plays no part and the
    // condition decides alone.
    EXPECT_TRUE(TransitionFires(transition, 0.2f, 0.3f, parameters, overshoot));
}

TEST_F(ConditionTest, OnlyTriggersTestedByAnIfConditionAreConsumed)
{
    ConditionConstant ifTrigger{kConditionIf, 50, 0, 0};
    ConditionConstant ifNotTrigger{kConditionIfNot, 40, 0, 0};
    ConditionConstant ifBool{kConditionIf, 30, 0, 0};
    OffsetPtr<ConditionConstant> conditions[3];
    conditions[0] = &ifTrigger;
    conditions[1] = &ifNotTrigger;
    conditions[2] = &ifBool;
    // One flag for each bool or trigger parameter, indexed by bool slot and not by the condition's
    // position in the list.
    bool resets[3] = {};
    ConsumeTriggers(conditions, 3, parameters, resets);
    EXPECT_FALSE(resets[0]); // the bool
    EXPECT_FALSE(resets[1]); // the trigger of the if-not condition stays
    EXPECT_TRUE(resets[2]);
    // Without a reset array the call has nothing to write to and must still return.
    ConsumeTriggers(conditions, 3, parameters, nullptr);
}

TEST(TransitionConditions, OrderedInterruptionStopsAtTheListOfTheTransitionsOrigin)
{
    // Rows: interruption sources 0..5; columns: origins any state, current, other.
    const int32_t expected[6][3] = {{0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 2}, {0, 2, 1}, {0, -1, -1}};
    // A result is the place of the origin's list in the order of checking, and -1 means the list
    // is not checked. The any-state list is at place 0 for every source. Source 3 puts the current
    // state's list before the other's (1, 2) and source 4 the other way round (2, 1). Sources 0
    // and 5 have the any-state list alone.
    for (int32_t source = 0; source < 6; ++source)
        for (int32_t origin = 0; origin < 3; ++origin)
            EXPECT_EQ(GetInterruptionListIndex(source, origin), expected[source][origin]) << source << ", " << origin;
}

TEST(TransitionConditions, StatesAreFoundByAnyOfTheirIDsAndTransitionsByTheirSource)
{
    TransitionConstant fromAny{}, fromState{};
    OffsetPtr<TransitionConstant> anyList[1];
    anyList[0] = &fromAny;
    OffsetPtr<TransitionConstant> stateList[2];
    // Slot 0 stays empty, so a lookup that ignored the transition index would not find fromState.
    stateList[1] = &fromState;
    StateConstant states[2]{};
    states[0].m_NameID = 7;
    states[1].m_PathID = 7;
    states[1].m_FullPathID = 8;
    states[1].m_TransitionConstantCount = 2;
    states[1].m_TransitionConstantArray = stateList;
    OffsetPtr<StateConstant> stateSlots[2];
    stateSlots[0] = &states[0];
    stateSlots[1] = &states[1];
    StateMachineConstant machine{};
    machine.m_StateConstantCount = 2;
    machine.m_StateConstantArray = stateSlots;
    machine.m_AnyStateTransitionConstantCount = 1;
    machine.m_AnyStateTransitionConstantArray = anyList;

    // ID 7 is the name of state 0 and the path of state 1; the lower index wins.
    EXPECT_EQ(FindStateIndex(machine, 7), 0);
    EXPECT_EQ(FindStateIndex(machine, 8), 1);
    EXPECT_EQ(FindStateIndex(machine, 9), -1);

    StateMachineMemory memory{};
    // Zeroed memory would point at transition 0, so both indices are set to the no-transition
    // value first.
    memory.m_TransitionIndex = kNoTransition;
    memory.m_TransitionSourceStateIndex = kNoTransition;
    EXPECT_EQ(GetActiveTransition(machine, memory), nullptr);
    memory.m_TransitionIndex = 0;
    // The source state is still unset, and that is what marks the active transition as one from
    // any state. Index 0 then refers to the machine's own list.
    EXPECT_TRUE(IsAnyStateTransition(memory));
    EXPECT_EQ(GetActiveTransition(machine, memory), &fromAny);
    memory.m_TransitionIndex = 1;
    // With a source state set, index 1 refers to the list of state 1 instead.
    memory.m_TransitionSourceStateIndex = 1;
    EXPECT_FALSE(IsAnyStateTransition(memory));
    EXPECT_EQ(GetActiveTransition(machine, memory), &fromState);
}
} // namespace
