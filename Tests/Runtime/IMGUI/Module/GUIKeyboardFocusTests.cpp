/*
 * Runs NextKeyboardControl over a table of container lists to check where the keyboard focus goes
 * on tab and shift-tab. Container builds the focus record of one container from its control range,
 * Next passes a list of them on as pointers, and each row names the control expected to receive
 * the focus, with 0 for none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/Module/GUIKeyboardFocus.h"
#include "Runtime/IMGUI/Module/GUIState.h"

namespace
{
// A container whose controls are first..last, with the focus on current
// (0 for none: the focus is elsewhere).
ObjectGUIState Container(int32_t first, int32_t last, int32_t current = 0)
{
    ObjectGUIState state;
    state.firstKeyboardControl = first;
    state.lastKeyboardControl = last;
    if (current != 0)
    {
        state.hasKeyboardControl = true;
        // IDs in a container are consecutive here, and -1 marks an end. Container(3, 6, 3) gets
        // previous -1 and next 4, so going back has to leave the container or wrap.
        state.previousKeyboardControl = current > first ? current - 1 : -1;
        state.nextKeyboardControl = current < last ? current + 1 : -1;
    }
    return state;
}

// The containers are taken by value because the rows are const while the call needs non-const
// pointers. The copies live until the call returns.
int32_t Next(std::vector<ObjectGUIState> containers, bool forward)
{
    std::vector<ObjectGUIState*> pointers;
    for (ObjectGUIState& container : containers)
        pointers.push_back(&container);
    return NextKeyboardControl(pointers.data(), pointers.size(), forward);
}

TEST(NextKeyboardControl, TabAndShiftTabMoveWithinAndAcrossContainersWrappingAround)
{
    // With -1 at both ends the container offers nothing to focus. Placed between 3..6 and 10..12,
    // it is skipped, and tabbing from 6 gives 10.
    const ObjectGUIState none = Container(-1, -1);
    const struct
    {
        const char* name;
        std::vector<ObjectGUIState> containers;
        bool forward;
        int32_t expected;
    } cases[] = {
        {"no container", {}, true, 0},
        {"no container offers a control", {none, none}, true, 0},
        {"no container offers a control, backwards", {none, none}, false, 0},
        {"within the container", {Container(3, 6, 4)}, true, 5},
        {"back within the container", {Container(3, 6, 4)}, false, 3},
        {"from the last to the next container", {Container(3, 6, 6), none, Container(10, 12)}, true, 10},
        {"from the last of the last container round to the first", {Container(3, 6), Container(10, 12, 12)}, true, 3},
        {"one container wraps onto itself", {Container(3, 6, 6)}, true, 3},
        {"shift-tab from the first control wraps to the last", {Container(3, 6, 3)}, false, 6},
        {"back from the first to the previous container", {Container(3, 6), none, Container(10, 12, 10)}, false, 6},
        {"no focus: forward starts at the first container", {none, Container(3, 6), Container(10, 12)}, true, 3},
        {"no focus: backwards starts at the last container", {Container(3, 6), Container(10, 12)}, false, 12},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Next(test.containers, test.forward), test.expected) << test.name;
}
}
