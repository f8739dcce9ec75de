/*
 * Drags, presses, moves and sets a scrollbar and checks its stored fraction, the stepped fraction
 * it reads back, the anchors of its thumb and the events it raises. Screen positions turn into
 * fractions through the room the thumb leaves free, and fractions turn into thumb anchors the same
 * way. A held press goes on working through frames, so that test runs them between its readings.
 * Bars built in a loop stay in the scene, which matters where navigation searches for neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
using Journal = std::vector<std::string>;

// A 200 x 20 bar at the origin whose sliding area fills it; the thumb is the
// area's child, its size all anchors. Screen points are world points here
// (no camera), so x runs from -100 to 100 along the bar.
class ScrollbarTest : public ControlsTest
{
protected:
    // The thumb has no size of its own, so its anchors alone decide where it lies. The listener is
    // added last, which keeps the setup calls out of the journal.
    Scrollbar_t* NewBar(int32_t direction = kGrowsRight)
    {
        auto* bar = static_cast<Scrollbar_t*>(AddControl("Scrollbar", "bar"));
        RectTransform_set_sizeDelta(static_cast<RectTransform_t*>(Component_get_transform(bar)), Vector2_t{200, 20});
        GameObject& area = MakeUIObject("area", &NativeObject(bar), {}, {200, 20});
        GameObject& thumb = MakeUIObject("thumb", &area, {}, {0, 0});
        Scrollbar_set_increaseDirection(bar, direction);
        Scrollbar_set_thumbRect(bar, ManagedRect(thumb));
        ListenTo(bar->m_FractionChanged, AddListener(NativeObject(bar), "bar"), "Valued", kListenerModeEventDefined);
        return bar;
    }
    PointerEventRecord_t* At(Scrollbar_t* bar, float x, int32_t button = kLeftButton)
    {
        PointerEventRecord_t* record = PointerRecord(button, bar);
        record->m_ScreenPoint = Vector2_t{x, 0};
        return record;
    }
    // Anchors are fractions of the 200-unit sliding area, so an anchor of 0.6 lies at -100 + 0.6 x
    // 200 = 20 on the screen.
    static std::pair<float, float> ThumbSpan(Scrollbar_t* bar, int32_t axis)
    {
        const Vector2_t anchorMin = RectTransform_get_anchorMin(bar->m_ThumbRect);
        const Vector2_t anchorMax = RectTransform_get_anchorMax(bar->m_ThumbRect);
        return axis == 0 ? std::pair{anchorMin.x, anchorMax.x} : std::pair{anchorMin.y, anchorMax.y};
    }
};

// room = 200 x (1 - 0.2) = 160; an ungrabbed drag at x puts the thumb's
// left edge at x - 20, so the fraction is (x + 80) / 160.
TEST_F(ScrollbarTest, ADraggedValueIsSteppedOnReadingAndClampedOnStoring)
{
    struct Case
    {
        float x;
        float stored;
        float read;
    };
    // Five steps lie 0.25 apart. At x = -32 the bar stores 48 / 160 = 0.3 and reads 0.25. The
    // halfway values go to the even step: 0.375 is 1.5 steps and reads 0.5, while 0.125 is half a
    // step and reads 0. At x = 200 the result, 1.75, is clamped to 1.
    const Case cases[] = {{-32, 0.3f, 0.25f}, {-20, 0.375f, 0.5f}, {-60, 0.125f, 0.0f}, {200, 1.0f, 1.0f}};
    Scrollbar_t* bar = NewBar();
    Scrollbar_set_stepCount(bar, 5);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.x);
        // No begin-drag comes first, so there is no grab offset and the thumb centres on the
        // pointer. Each case depends on its own x alone, which lets them share one bar.
        Deliver(bar, At(bar, test.x), kIDragReceiver);
        EXPECT_FLOAT_EQ(bar->m_Fraction, test.stored);
        EXPECT_FLOAT_EQ(Scrollbar_get_fraction(bar), test.read);
    }
    Scrollbar_set_fraction(bar, 1.5f);
    EXPECT_EQ(bar->m_Fraction, 1.0f);
}

TEST_F(ScrollbarTest, TheEventComparesTheStoredValueWithTheNewSteppedOne)
{
    struct Case
    {
        const char* name;
        int32_t steps;
        float stored;
        float set;
        Journal raised;
    };
    // Setting 0.25 over a stored 0.3 raises an event although both read as 0.25 with five steps.
    // Setting 0.3 over a stored 0.25 is stepped to 0.25 first, equals the stored value and raises
    // nothing.
    const Case cases[] = {
        {"stepped down onto its step", 5, 0.3f, 0.25f, {"bar:0.25"}},
        {"stepped to the value it was", 5, 0.25f, 0.3f, {}},
        {"continuous, unchanged", 0, 0.4f, 0.4f, {}},
        {"continuous, changed", 0, 0.4f, 0.5f, {"bar:0.5"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Scrollbar_t* bar = NewBar();
        bar->m_StepCount = test.steps;
        // Puts the starting value in place before the journal is cleared, so what is compared
        // below comes from the one set call.
        Scrollbar_AssignFraction(bar, test.stored, false);
        ControlJournal().clear();
        Scrollbar_set_fraction(bar, test.set);
        EXPECT_EQ(ControlJournal(), test.raised);
    }
}

TEST_F(ScrollbarTest, TheThumbSpansItsSizeAtTheValueFromTheStartOfItsDirection)
{
    struct Case
    {
        int32_t direction;
        float fraction;
        float from;
        float to;
    };
    // The thumb is 0.2 long and starts at fraction x 0.8 from the end where its direction begins:
    // 0.5 gives 0.4 to 0.6 either way round. At 0 a bar growing left has its thumb at the right
    // end, 0.8 to 1.
    const Case cases[] = {
        {kGrowsRight, 0.5f, 0.4f, 0.6f}, {kGrowsLeft, 0.5f, 0.4f, 0.6f}, {kGrowsRight, 0, 0, 0.2f},
        {kGrowsLeft, 0, 0.8f, 1},        {kGrowsUp, 1, 0.8f, 1},         {kGrowsDown, 1, 0, 0.2f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.direction << " at " << test.fraction);
        Scrollbar_t* bar = NewBar(test.direction);
        Scrollbar_set_fraction(bar, test.fraction);
        const int32_t axis = AxisOf(test.direction);
        const auto [from, to] = ThumbSpan(bar, axis);
        EXPECT_NEAR(from, test.from, 1e-6f);
        EXPECT_NEAR(to, test.to, 1e-6f);
        // Across the bar the thumb fills the whole area, whatever the fraction.
        const auto [acrossFrom, acrossTo] = ThumbSpan(bar, 1 - axis);
        EXPECT_EQ(acrossFrom, 0.0f);
        EXPECT_EQ(acrossTo, 1.0f);
    }
}

// The thumb starts at [60, 100]; a press held at x = -90 pages it left by
// the thumb size at once and at the end of every frame until it lies under
// the pointer ([-100, -60] at 0).
TEST_F(ScrollbarTest, AHeldPressBesideTheThumbPagesEachFrameUntilTheThumbIsUnderThePointer)
{
    Scrollbar_t* bar = NewBar();
    Scrollbar_set_fraction(bar, 1);
    PointerEventRecord_t* press = At(bar, -90);
    Deliver(bar, press, kIPointerDownReceiver);
    // The first reading comes before a frame runs, because the press itself already pages once,
    // from 1 to 0.8.
    std::vector<float> fractions{Scrollbar_get_fraction(bar)};
    for (int frame = 0; frame < 6; ++frame)
    {
        RunFrame();
        fractions.push_back(Scrollbar_get_fraction(bar));
    }
    // One reading after the press and six after frames. At 0.2 the thumb starts at -100 + 0.2 x
    // 160 = -68, still right of the pointer at -90, so one more page follows; at 0 it covers the
    // pointer and the value rests.
    const std::vector<float> expected{0.8f, 0.6f, 0.4f, 0.2f, 0, 0, 0};
    ASSERT_EQ(fractions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(fractions[i], expected[i], 1e-5f) << i;

    Deliver(bar, press, kIPointerUpReceiver);
    RunFrame();
    EXPECT_EQ(bar->m_RepeatRoutine, nullptr) << "the release ends the paging";
    // The thumb now spans [-100, -60], so x = 90 lies beside it and a left press there would page
    // to 0.2.
    Deliver(bar, At(bar, 90, kRightButton), kIPointerDownReceiver);
    RunFrame();
    EXPECT_NEAR(Scrollbar_get_fraction(bar), 0, 1e-5f) << "another button does not page";
}

// The thumb at 0.5 spans [-20, 20]; grabbed 2 units inside its left edge,
// that point stays under the pointer.
TEST_F(ScrollbarTest, ADragKeepsTheGrabbedPointOfTheThumbUnderThePointer)
{
    Scrollbar_t* bar = NewBar();
    Scrollbar_set_fraction(bar, 0.5f);
    Deliver(bar, At(bar, -18), kIBeginDragReceiver);
    // The offset is measured from the thumb's centre, which is at 0 here, and not from its left
    // edge.
    EXPECT_NEAR(bar->m_GrabOffset.x, -18, 1e-4f);
    // The pointer travels 40 units of the 160 free ones, which adds 0.25 to the fraction. The left
    // anchor becomes 0.75 x 0.8 = 0.6.
    Deliver(bar, At(bar, 22), kIDragReceiver);
    EXPECT_NEAR(Scrollbar_get_fraction(bar), 0.75f, 1e-5f);
    EXPECT_NEAR(ThumbSpan(bar, 0).first, 0.6f, 1e-5f) << "the left edge at 20";
}

TEST_F(ScrollbarTest, MovesAlongTheBarStepItsValueAndMovesAcrossItNavigate)
{
    struct Case
    {
        const char* name;
        int32_t direction;
        int32_t steps;
        int32_t move;
        float fraction;
        bool navigatesAway;
    };
    // A continuous bar moves by 0.1 and a bar with five steps by one step, from 0.5 to 0.75. The
    // sign follows the bar's direction, so moving right lowers a bar that grows left.
    const Case cases[] = {
        {"right on a bar growing right", kGrowsRight, 0, kMoveRight, 0.6f, false},
        {"left on a bar growing right", kGrowsRight, 0, kMoveLeft, 0.4f, false},
        {"right on a bar growing left", kGrowsLeft, 0, kMoveRight, 0.4f, false},
        {"right with five steps", kGrowsRight, 5, kMoveRight, 0.75f, false},
        {"up off a horizontal bar", kGrowsRight, 0, kMoveUp, 0.5f, true},
        {"down on a bar growing down", kGrowsDown, 0, kMoveDown, 0.6f, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Scrollbar_t* bar = NewBar(test.direction);
        // Gives the move across the bar a target; otherwise the selection would have nowhere to
        // go.
        Selectable_t* above = AddControl("Selectable", "above", nullptr, {0, 150});
        Scrollbar_set_stepCount(bar, test.steps);
        Scrollbar_set_fraction(bar, 0.5f);
        EventSystem_SelectShared(system, Component_get_gameObject(bar));
        AxisEventRecord_t* record = AxisEventRecord_New(system);
        record->m_MoveDirection = test.move;
        Deliver(bar, record, kIMoveReceiver);
        EXPECT_NEAR(Scrollbar_get_fraction(bar), test.fraction, 1e-6f);
        // A move that changes the value must leave the selection on the bar. The cast gives both
        // branches of the conditional one type.
        EXPECT_EQ(system->m_SelectedObject, Component_get_gameObject(test.navigatesAway ? above : static_cast<Selectable_t*>(bar)));
        EventSystem_SelectShared(system, nullptr);
        // The objects outlive their case, so they are disabled to keep them from being found as
        // neighbours in the next one.
        Behaviour_set_enabled(above, false);
        Behaviour_set_enabled(bar, false);
    }
}
}
