/*
 * Checks event records as data: their starting values, how the press target's setter keeps the old
 * target, what counts as moving or scrolling, and the text form. Most tests make a record without
 * an event system and write its fields directly. The last fixture gives the records an owner, to
 * show that the selection is looked up there on request and not copied when the record is made.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
class PointerEventRecords : public UIEventsTest
{
protected:
    GameObject_t* Object(const char* name) { return Managed(MakeGameObject(name)); }
};

TEST_F(PointerEventRecords, ANewRecordIsTheLeftButtonsWithTheThresholdOnAndNothingPressed)
{
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);
    EXPECT_EQ(record->m_PointerKey, -1);
    EXPECT_TRUE(record->m_ApplyDragThreshold);
    EXPECT_EQ(record->m_PressedButton, kLeftButton);
    EXPECT_FALSE(record->m_ClickEligible);
    EXPECT_FALSE(record->m_IsDragging);
    EXPECT_FALSE(EventRecord_get_consumed(record));
    ASSERT_NE(record->m_HoverChain, nullptr);
    EXPECT_EQ(record->m_HoverChain->size, 0);
    // Compared by address, since two empty chains would look alike. With a shared list, hover
    // changes of one pointer would show up in another.
    EXPECT_NE(PointerEventRecord_New(nullptr)->m_HoverChain, record->m_HoverChain) << "every record has its own chain";
    for (GameObject_t* target : {record->m_HoverTarget, record->m_PressTarget, record->m_PreviousPressTarget, record->m_RawPressTarget,
                                 record->m_DragTarget})
        EXPECT_EQ(target, nullptr);
    EXPECT_EQ(record->m_PointerCurrentRaycast.worldNormal.y, 0.0f) << "the empty result, not a reset one";
}

TEST_F(PointerEventRecords, SettingThePressTargetKeepsThePreviousOneOnlyWhenItChanges)
{
    GameObject_t* first = Object("first");
    GameObject_t* second = Object("second");
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);

    struct Step
    {
        GameObject_t* value;
        GameObject_t* expectedPrevious;
    };
    // The steps run in order on one record, so each expectation rests on the state the step before
    // left. Writing none over second moves second to the previous target, and writing none again
    // leaves it there. The last step replaces none with first, so the previous target becomes none
    // and second is forgotten.
    const Step steps[] = {
        {first, nullptr},
        {first, nullptr},  // the same value changes nothing
        {second, first},
        {nullptr, second},  // none moves the old target back
        {nullptr, second},
        {first, nullptr},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        // Goes through the setter, because assigning m_PressTarget directly would leave
        // m_PreviousPressTarget as it was.
        PointerEventRecord_set_pressTarget(record, steps[i].value);
        EXPECT_EQ(record->m_PressTarget, steps[i].value) << "step " << i;
        EXPECT_EQ(record->m_PreviousPressTarget, steps[i].expectedPrevious) << "step " << i;
    }
}

TEST_F(PointerEventRecords, MovingAndScrollingNeedANonZeroVectorOfTheirOwn)
{
    struct Case
    {
        Vector2_t delta;
        Vector2_t scroll;
        bool moving;
        bool scrolling;
    };
    // One component is enough and its sign does not matter: (0, -1) counts as moving. Neither
    // vector speaks for the other, so a scroll of (2, 0) leaves moving false.
    const Case cases[] = {
        {{0, 0}, {0, 0}, false, false},
        {{0, -1}, {0, 0}, true, false},
        {{0, 0}, {2, 0}, false, true},
        {{3, 4}, {-1, -1}, true, true},
    };
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);
    record->m_ClickEligible = true;  // pressed: still not moving without a delta
    for (const Case& c : cases)
    {
        record->m_FrameDelta = c.delta;
        record->m_ScrollAmount = c.scroll;
        EXPECT_EQ(PointerEventRecord_IsMoving(record), c.moving) << c.delta.x << ", " << c.delta.y;
        EXPECT_EQ(PointerEventRecord_HasScroll(record), c.scrolling) << c.scroll.x << ", " << c.scroll.y;
    }
}

TEST_F(PointerEventRecords, TheCamerasAreNoneWithoutARaycasterAndTheRaycastersOtherwise)
{
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);
    EXPECT_EQ(PointerEventRecord_get_hoverCamera(record), nullptr);
    EXPECT_EQ(PointerEventRecord_get_pressCamera(record), nullptr);
    // Until here there was no raycaster to ask; from here on the current raycast has one, whose
    // camera is null. Both cases must end in null without an error.
    record->m_PointerCurrentRaycast.sourceRaycaster = AddRaycaster("caster");
    EXPECT_EQ(PointerEventRecord_get_hoverCamera(record), nullptr) << "the stub casts from no camera";
    EXPECT_EQ(PointerEventRecord_get_pressCamera(record), nullptr);
}

TEST_F(PointerEventRecords, TheTextListsThePointerStateThenBothRaycasts)
{
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);
    RaycasterBase_t* raycaster = AddRaycaster("caster");
    record->m_HoverTarget = Object("hovered");
    record->m_ClickEligible = true;
    record->m_PointerCurrentRaycast.sourceRaycaster = raycaster;
    record->m_PointerCurrentRaycast.m_GameObject = Object("under");
    record->m_PointerCurrentRaycast.graphicDepth = 6;

    const std::string text = vurdel::ToUTF8(PointerEventRecord_ToString(record));
    const size_t hover = text.find("hovered");
    const size_t current = text.find("Name: under");
    const size_t press = text.find("Press raycast:");
    // These have to be asserted before the positions are compared: npos is the largest size_t, so
    // a missing text would otherwise pass as coming last.
    ASSERT_NE(hover, std::string::npos) << text;
    ASSERT_NE(current, std::string::npos) << text;
    ASSERT_NE(press, std::string::npos) << text;
    EXPECT_LT(hover, current);
    EXPECT_LT(current, press);
    EXPECT_NE(text.find("graphicDepth: 6"), std::string::npos) << text;
    // The search starts at the press heading, because the current raycast has already printed a
    // name before it.
    EXPECT_EQ(text.find("Name:", press), std::string::npos) << "the empty press raycast prints nothing";
    EXPECT_NE(text.find("True"), std::string::npos) << "click eligibility is listed";
}

class BasicEventRecords : public UIEventsTest
{
};

TEST_F(BasicEventRecords, TheOwnersModuleAndSelectionAreReadWhenAsked)
{
    GameObject& holder = MakeGameObject("system");
    auto* system = static_cast<EventSystem_t*>(AddScriptComponent(holder, EventSystemClass()));
    BasicEventRecord_t* record = BasicEventRecord_New(system);
    EXPECT_EQ(record->m_OwnerSystem, system);
    EXPECT_EQ(BasicEventRecord_get_selection(record), nullptr);
    GameObject_t* selected = Managed(MakeGameObject("selected"));
    // Set after the record was made, so the record can report it only by asking its owner.
    system->m_SelectedObject = selected;
    EXPECT_EQ(BasicEventRecord_get_selection(record), selected);
    // The holder was given no input module, so there is none to report.
    EXPECT_EQ(BasicEventRecord_get_activeModule(record), nullptr);

    AxisEventRecord_t* axis = AxisEventRecord_New(system);
    EXPECT_EQ(axis->m_MoveDirection, kNoMove);
    EXPECT_EQ(axis->m_MoveAmount.x, 0.0f);
    // An axis record answers through the same base function, so it sees the owner's selection too.
    EXPECT_EQ(BasicEventRecord_get_selection(axis), selected);
}
}
