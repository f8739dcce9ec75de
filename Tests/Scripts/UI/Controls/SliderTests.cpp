/*
 * Drives a slider through its setters and through delivered pointer and axis events, then checks
 * the stored value, the anchors of the fill and knob rects, and the strings its listener leaves in
 * the journal. The fixture builds a complete slider on request, so a test that loops over cases
 * gets a fresh one each time, while the journal is shared by them all. Tests that compare the
 * journal therefore clear it once setup is done and just before the change under test. A raised
 * change reads "slider:" followed by the value, and an empty journal means that nothing was
 * raised.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
using Journal = std::vector<std::string>;

// A 200 x 20 slider at the origin with a fill area and a knob area filling
// it; the fill is all anchors, the knob 20 wide at its anchor. Screen points
// are world points (no camera): x runs from -100 to 100 along the track.
class SliderTest : public ControlsTest
{
protected:
    // The listener is attached last, so nothing raised while the direction and the rects are being
    // set can reach the journal through it. The direction goes in before the rects, so the slider
    // already knows its axis when it takes them over.
    Slider_t* NewSlider(int32_t direction = kGrowsRight, bool imageFill = false)
    {
        auto* slider = static_cast<Slider_t*>(AddControl("Slider", "slider"));
        RectTransform_set_sizeDelta(static_cast<RectTransform_t*>(Component_get_transform(slider)), Vector2_t{200, 20});
        GameObject& fillArea = MakeUIObject("fill area", &NativeObject(slider), {}, {200, 20});
        GameObject& fill = MakeUIObject("fill", &fillArea, {}, {0, 0});
        if (imageFill)
        {
            AddComponentByName(fill, "CanvasRenderer", nullptr);
            auto* image = static_cast<Image_t*>(static_cast<VurdelBehaviour*>(AddComponent(fill, &NativeType::VurdelBehaviour, ClassNamed("Image")))->GetInstance());
            // The draw mode is set before the slider is given the fill rect, so the image is
            // already in fill mode when the slider takes it up.
            Image_set_drawMode(image, kFillDraw);
        }
        GameObject& knobArea = MakeUIObject("knob area", &NativeObject(slider), {}, {200, 20});
        // The zero height is relative to the anchors: the slider stretches the knob's anchors over
        // the whole cross axis, which makes the knob as tall as the 20 unit track.
        GameObject& knob = MakeUIObject("knob", &knobArea, {}, {20, 0});
        Slider_set_increaseDirection(slider, direction);
        Slider_set_fillBarRect(slider, ManagedRect(fill));
        Slider_set_knobRect(slider, ManagedRect(knob));
        ListenTo(slider->m_CurrentValueChanged, AddListener(NativeObject(slider), "slider"), "Valued", kListenerModeEventDefined);
        return slider;
    }
    // The point lies on the track's centre line, y = 0. The record starts as a left button one, so
    // a test for another button has to overwrite m_PressedButton.
    PointerEventRecord_t* At(Slider_t* slider, float x)
    {
        PointerEventRecord_t* record = PointerRecord(kLeftButton, slider);
        record->m_ScreenPoint = Vector2_t{x, 0};
        return record;
    }
    // The record carries just a direction. How far the value goes, or whether the selection moves
    // instead, is decided by the slider.
    void Move(Slider_t* slider, int32_t move)
    {
        AxisEventRecord_t* record = AxisEventRecord_New(system);
        record->m_MoveDirection = move;
        Deliver(slider, record, kIMoveReceiver);
    }
};

TEST_F(SliderTest, WholeNumbersRoundHalvesToEvenWithinTheBounds)
{
    Slider_t* slider = NewSlider();
    Slider_set_upperBound(slider, 10);
    Slider_set_integersOnly(slider, true);
    EXPECT_EQ(Slider_get_stepLength(slider), 1.0f);
    struct Case
    {
        float set;
        float stored;
    };
    // 2.5 and 3.5 are both ties and go to the even neighbours 2 and 4, where rounding halves up
    // would give 3 for the first. 6.6 rounds in the ordinary way, and -3 and 12.4 end on the
    // bounds 0 and 10.
    for (const Case& test : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-3, 0}, Case{12.4f, 10}, Case{6.6f, 7}})
    {
        SCOPED_TRACE(test.set);
        Slider_set_currentValue(slider, test.set);
        EXPECT_EQ(slider->m_CurrentValue, test.stored);
    }
}

TEST_F(SliderTest, AMoveThatReachesTheBoundRaisesOnceAndTheNextRaisesNothing)
{
    Slider_t* slider = NewSlider();
    // The final false makes the assignment silent. One step to the right is 0.1, so the first move
    // asks for 1.05 and is held at the bound of 1.
    Slider_AssignCurrentValue(slider, 0.95f, false);
    ControlJournal().clear();
    Move(slider, kMoveRight);
    EXPECT_EQ(slider->m_CurrentValue, 1.0f);
    Move(slider, kMoveRight);
    // The setter is given the value already held, so it must stay as quiet as the second move. The
    // single journal entry covers all three calls.
    Slider_set_currentValue(slider, 1);
    EXPECT_EQ(ControlJournal(), Journal{"slider:1"});
}

TEST_F(SliderTest, TheFillRunsFromTheStartOfTheDirectionToTheValueAndTheKnobSitsThere)
{
    struct Case
    {
        int32_t direction;
        Vector2_t fillMin;
        Vector2_t fillMax;
        float knob;
    };
    // At a value of 0.25 the directions that grow left or down start from the far edge, so their
    // fill spans 1 - 0.25 = 0.75 up to 1 and the knob sits at 0.75.
    const Case cases[] = {
        {kGrowsRight, {0, 0}, {0.25f, 1}, 0.25f},
        {kGrowsLeft, {0.75f, 0}, {1, 1}, 0.75f},
        {kGrowsUp, {0, 0}, {1, 0.25f}, 0.25f},
        {kGrowsDown, {0, 0.75f}, {1, 1}, 0.75f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.direction);
        Slider_t* slider = NewSlider(test.direction);
        Slider_set_currentValue(slider, 0.25f);
        const Vector2_t fillMin = RectTransform_get_anchorMin(slider->m_FillBarRect);
        const Vector2_t fillMax = RectTransform_get_anchorMax(slider->m_FillBarRect);
        EXPECT_FLOAT_EQ(fillMin.x, test.fillMin.x);
        EXPECT_FLOAT_EQ(fillMin.y, test.fillMin.y);
        EXPECT_FLOAT_EQ(fillMax.x, test.fillMax.x);
        EXPECT_FLOAT_EQ(fillMax.y, test.fillMax.y);
        // Along the slider's axis both knob anchors meet at one point, so the knob keeps its own
        // width there. 1 - axis selects the other component, where the anchors must span 0 to 1.
        const int32_t axis = AxisOf(test.direction);
        EXPECT_FLOAT_EQ(AxisComponent(RectTransform_get_anchorMin(slider->m_KnobRect), axis), test.knob);
        EXPECT_FLOAT_EQ(AxisComponent(RectTransform_get_anchorMax(slider->m_KnobRect), axis), test.knob);
        EXPECT_EQ(AxisComponent(RectTransform_get_anchorMin(slider->m_KnobRect), 1 - axis), 0.0f);
        EXPECT_EQ(AxisComponent(RectTransform_get_anchorMax(slider->m_KnobRect), 1 - axis), 1.0f);
    }
}

TEST_F(SliderTest, AFillImageInFillModeKeepsFullAnchorsAndShowsTheValueAsItsFraction)
{
    Slider_t* slider = NewSlider(kGrowsRight, true);
    // NewSlider never sets this field itself, so a value here shows that the slider found the
    // image through the fill rect. The assertion stops the test before the pointer is used.
    ASSERT_NE(slider->m_FillImage, nullptr);
    Slider_set_currentValue(slider, 0.25f);
    EXPECT_FLOAT_EQ(slider->m_FillImage->m_FillFraction, 0.25f);
    const Vector2_t fillMin = RectTransform_get_anchorMin(slider->m_FillBarRect);
    const Vector2_t fillMax = RectTransform_get_anchorMax(slider->m_FillBarRect);
    // The image crops itself by its fraction, so the rect has to stay full. Moving the anchors as
    // well would cut the fill twice, with fillMax.x at 0.25.
    EXPECT_EQ(fillMin.x, 0.0f);
    EXPECT_EQ(fillMax.x, 1.0f);
    EXPECT_EQ(fillMax.y, 1.0f);
}

// From 0.5 a press at x = 50 (beside the knob) jumps to 0.75; the knob then
// spans [40, 60], and a press at 45 followed by a drag to 65 moves the value
// by the drag's 20 units only: 0.85.
TEST_F(SliderTest, APressBesideTheKnobJumpsAndADragFromTheKnobMovesByTheDragOnly)
{
    Slider_t* slider = NewSlider();
    Slider_set_currentValue(slider, 0.5f);
    Deliver(slider, At(slider, 50), kIPointerDownReceiver);
    EXPECT_NEAR(slider->m_CurrentValue, 0.75f, 1e-6f);
    // The press lands 5 units left of the knob's centre at 50, and that offset is kept for the
    // drag. At 65 the centre belongs at 70, and (70 + 100) / 200 gives 0.85; without the offset
    // the result would be 0.825.
    Deliver(slider, At(slider, 45), kIPointerDownReceiver);
    EXPECT_NEAR(slider->m_CurrentValue, 0.75f, 1e-6f) << "grabbing the knob moves nothing";
    Deliver(slider, At(slider, 65), kIDragReceiver);
    EXPECT_NEAR(slider->m_CurrentValue, 0.85f, 1e-5f);
    // This point is well away from the knob, so a left press would jump to (-90 + 100) / 200 =
    // 0.05. An unchanged value therefore shows that the button was checked.
    PointerEventRecord_t* right = At(slider, -90);
    right->m_PressedButton = kRightButton;
    Deliver(slider, right, kIPointerDownReceiver);
    Deliver(slider, right, kIDragReceiver);
    EXPECT_NEAR(slider->m_CurrentValue, 0.85f, 1e-5f) << "another button does nothing";
}

TEST_F(SliderTest, ChangingALimitBringsTheValueWithinItAndRaises)
{
    struct Case
    {
        const char* name;
        std::function<void(Slider_t*)> change;
        float value;
        Journal raised;
    };
    // Each change acts on a value of 0.3. A lower bound of 0.1 still contains it, so nothing is
    // raised, while whole numbers round it down to 0 and raise that.
    const Case cases[] = {
        {"lower bound above the value", [](Slider_t* s) { Slider_set_lowerBound(s, 0.5f); }, 0.5f, {"slider:0.5"}},
        {"upper bound below the value", [](Slider_t* s) { Slider_set_upperBound(s, 0.2f); }, 0.2f, {"slider:0.2"}},
        {"lower bound below the value", [](Slider_t* s) { Slider_set_lowerBound(s, 0.1f); }, 0.3f, {}},
        {"whole numbers", [](Slider_t* s) { Slider_set_integersOnly(s, true); }, 0, {"slider:0"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Slider_t* slider = NewSlider();
        // The silent form sets the starting value, and the clear after it removes what the
        // previous case left behind.
        Slider_AssignCurrentValue(slider, 0.3f, false);
        ControlJournal().clear();
        test.change(slider);
        EXPECT_FLOAT_EQ(slider->m_CurrentValue, test.value);
        EXPECT_EQ(ControlJournal(), test.raised);
    }
}

TEST_F(SliderTest, InSpatialNavigationMovesAlongTheSliderStepItAndMovesAcrossNavigate)
{
    Slider_t* slider = NewSlider();
    // The neighbour stands 150 units straight above the slider, where an upward move can find it
    // by position.
    Selectable_t* above = AddControl("Selectable", "above", nullptr, {0, 150});
    Slider_set_currentValue(slider, 0.5f);
    // The slider has to be the selected object first, or the later checks could not tell a
    // selection that stayed from one that moved.
    EventSystem_SelectShared(system, Component_get_gameObject(slider));
    Move(slider, kMoveLeft);
    EXPECT_NEAR(slider->m_CurrentValue, 0.4f, 1e-6f);
    EXPECT_EQ(system->m_SelectedObject, Component_get_gameObject(slider));
    // Up is across a horizontal track, so this move goes to navigation: the selection leaves and
    // the value stays at 0.4.
    Move(slider, kMoveUp);
    EXPECT_EQ(system->m_SelectedObject, Component_get_gameObject(above));
    EXPECT_NEAR(slider->m_CurrentValue, 0.4f, 1e-6f);
}
}
