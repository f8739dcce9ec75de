#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
// A 300 x 300 scroll view at the origin whose viewport is its child of the
// same size; the content (300 wide, 900 high by default) hangs from the
// view's top edge by its own top (pivot and anchors at the top centre), so
// its anchored y is how far it is scrolled up. Screen points are world
// points (no camera).
class ScrollRectTest : public ControlsTest
{
protected:
    ScrollRect_t* NewView(float contentHeight = 900, float contentWidth = 300)
    {
        GameObject& holder = MakeUIObject("scroll", canvasObject, {}, {300, 300});
        view = &MakeUIObject("view", &holder, {}, {300, 300});
        content = &MakeUIObject("content", view, {}, {contentWidth, contentHeight});
        RectTransform& rect = *content->QueryComponent<RectTransform>();
        rect.SetPivot(Vector2f(0.5f, 1));
        rect.SetAnchorMin(Vector2f(0.5f, 1));
        rect.SetAnchorMax(Vector2f(0.5f, 1));
        rect.SetAnchoredPosition(Vector2f(0, 0));
        auto* scroll =
            static_cast<ScrollRect_t*>(static_cast<VurdelBehaviour*>(AddComponent(holder, &NativeType::VurdelBehaviour, ClassNamed("ScrollRect")))->GetInstance());
        scroll->m_ContentRect = ManagedRect(*content);
        ScrollRect_set_viewportRect(scroll, ManagedRect(*view));
        scroll->m_ScrollsHorizontally = false;
        return scroll;
    }
    float ContentY() const { return content->QueryComponent<RectTransform>()->GetAnchoredPosition().y; }
    void SetContentY(float y) { content->QueryComponent<RectTransform>()->SetAnchoredPosition(Vector2f(0, y)); }
    PointerEventRecord_t* PointerAt(float x, float y)
    {
        PointerEventRecord_t* record = PointerEventRecord_New(system);
        record->m_PressedButton = kLeftButton;
        record->m_ScreenPoint = Vector2_t{x, y};
        return record;
    }
    static void Send(ScrollRect_t* scroll, BasicEventRecord_t* record, ReceiverKind kind)
    {
        EventDispatch_DeliverTo(Component_get_gameObject(scroll), record, kind);
    }
    // A drag from (0, 0) by dy in one step, released.
    void DragBy(ScrollRect_t* scroll, float dy)
    {
        Send(scroll, PointerAt(0, 0), kIBeginDragReceiver);
        Send(scroll, PointerAt(0, dy), kIDragReceiver);
        Send(scroll, PointerAt(0, dy), kIEndDragReceiver);
    }

    GameObject* view = nullptr;
    GameObject* content = nullptr;
};

// Pulled 100 below its top in a 300-unit view the content shows
// 300 x (1 - 1 / (100 x 0.55 / 300 + 1)) = 46.5 units of the pull; released
// at time scale 0 it springs back on real time.
TEST_F(ScrollRectTest, SpringBackContentPulledPastItsTopGivesWayAndSpringsBack)
{
    ScrollRect_t* scroll = NewView();
    time.SetTimeScale(0);
    Send(scroll, PointerAt(0, 0), kIBeginDragReceiver);
    Send(scroll, PointerAt(0, -100), kIDragReceiver);
    EXPECT_NEAR(ContentY(), -46.5f, 0.1f);
    Send(scroll, PointerAt(0, -100), kIEndDragReceiver);
    RunFor(0.1);
    EXPECT_GT(ContentY(), -46.0f) << "moving back";
    RunFor(1.0);
    EXPECT_NEAR(ContentY(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ClampToViewContentNeverLeavesTheView)
{
    struct Case
    {
        const char* name;
        float drag;
        float wheel;
        float y;
    };
    // The content may rise until its bottom (900 below its top) reaches the
    // view's bottom: 600.
    const Case cases[] = {
        {"dragged down past its top", -100, 0, 0},
        {"dragged up inside", 300, 0, 300},
        {"dragged up past its bottom", 1000, 0, 600},
        {"wheeled up past its bottom", 0, -1000, 600},
        {"wheeled down past its top", 0, 1000, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ScrollRect_t* scroll = NewView();
        scroll->m_BoundsMode = kClampToView;
        if (test.drag != 0)
            DragBy(scroll, test.drag);
        if (test.wheel != 0)
        {
            PointerEventRecord_t* wheel = PointerAt(0, 0);
            wheel->m_ScrollAmount = Vector2_t{0, test.wheel};
            Send(scroll, wheel, kIScrollReceiver);
        }
        EXPECT_NEAR(ContentY(), test.y, 1e-3f);
        RunFor(0.5);
        EXPECT_NEAR(ContentY(), test.y, 1e-3f) << "nothing springs";
    }
}

// The injected clock: 50 frames of 0.02 s at time scale 0.
TEST_F(ScrollRectTest, AFlickKeepsTheFalloffOfItsSpeedPerSecondOfRealTime)
{
    ScrollRect_t* scroll = NewView();
    scroll->m_BoundsMode = kUnbounded;
    time.SetTimeScale(0);
    scroll->m_ScrollVelocity = Vector2_t{0, 1000};
    RunFor(1.0);
    EXPECT_NEAR(scroll->m_ScrollVelocity.y, 135.0f, 0.5f);
    EXPECT_GT(ContentY(), 300.0f);
}

TEST_F(ScrollRectTest, WithoutMomentumTheContentStopsAtTheRelease)
{
    for (bool momentum : {true, false})
    {
        SCOPED_TRACE(momentum);
        ScrollRect_t* scroll = NewView();
        scroll->m_KeepsMomentum = momentum;
        SetContentY(200);
        RunFrame();
        Send(scroll, PointerAt(0, 0), kIBeginDragReceiver);
        for (int frame = 1; frame <= 5; ++frame)
        {
            Send(scroll, PointerAt(0, 20.0f * frame), kIDragReceiver);
            RunFrame();
        }
        Send(scroll, PointerAt(0, 100), kIEndDragReceiver);
        const float released = ContentY();
        EXPECT_NEAR(released, 300, 1e-3f);
        RunFor(0.1);
        if (momentum)
            EXPECT_GT(ContentY(), released + 10);
        else
            EXPECT_EQ(ContentY(), released);
    }
}

TEST_F(ScrollRectTest, AWheelStepOnAVerticalViewMovesTheContentByTheWheelFactor)
{
    struct Case
    {
        Vector2_t step;
        float dy;
    };
    for (const Case& test : {Case{{0, 1}, -5}, Case{{1, 0}, 5}, Case{{0, -1}, 5}})
    {
        SCOPED_TRACE(testing::Message() << test.step.x << ", " << test.step.y);
        ScrollRect_t* scroll = NewView();
        scroll->m_WheelFactor = 5;
        SetContentY(100);
        PointerEventRecord_t* wheel = PointerAt(0, 0);
        wheel->m_ScrollAmount = test.step;
        Send(scroll, wheel, kIScrollReceiver);
        EXPECT_NEAR(ContentY(), 100 + test.dy, 1e-4f);
    }
}

TEST_F(ScrollRectTest, ContentOfTheViewsSizeHasFractionsZero)
{
    ScrollRect_t* scroll = NewView(300, 300);
    EXPECT_EQ(ScrollRect_GetFraction(scroll, 0), 0.0f);
    EXPECT_EQ(ScrollRect_GetFraction(scroll, 1), 0.0f);
}

// Fraction 1 is the content's top at the view's top (anchored y 0); 0 its
// bottom at the view's bottom (600).
TEST_F(ScrollRectTest, VerticalFractionsPlaceTheContentBetweenItsTopAndBottomEdges)
{
    ScrollRect_t* scroll = NewView();
    SetContentY(300);
    scroll->m_ScrollVelocity = Vector2_t{0, 50};
    EXPECT_NEAR(ScrollRect_GetFraction(scroll, 1), 0.5f, 1e-5f);
    ScrollRect_SetFraction(scroll, 1, 1);
    EXPECT_NEAR(ContentY(), 0, 1e-3f);
    EXPECT_EQ(scroll->m_ScrollVelocity.y, 0.0f);
    ScrollRect_SetFraction(scroll, 0, 1);
    EXPECT_NEAR(ContentY(), 600, 1e-3f);
    ScrollRect_SetFraction(scroll, 0.00001f, 1);
    EXPECT_NEAR(ContentY(), 600, 1e-3f) << "a move of 0.01 or less is ignored";
}

// A 20-wide vertical bar beside the view, with a gap of 4: while the
// content fits the bar hides and the view fills the component; once the
// content outgrows the view the bar shows and the view gives it 24 units.
TEST_F(ScrollRectTest, HideAndResizeViewGivesTheBarsRoomToTheViewWhileTheContentFits)
{
    ScrollRect_t* scroll = NewView(200);
    auto* bar = static_cast<Scrollbar_t*>(AddControl("Scrollbar", "bar", &NativeObject(scroll), {140, 0}));
    RectTransform_set_sizeDelta(static_cast<RectTransform_t*>(Component_get_transform(bar)), Vector2_t{20, 300});
    scroll->m_VerticalBarGap = 4;
    ScrollRect_set_verticalBarMode(scroll, kHideAndResizeView);
    ScrollRect_set_verticalBar(scroll, bar);
    RunFrame();
    Canvas_ForceUpdateCanvases();
    RunFrame();
    EXPECT_FALSE(NativeObject(bar).IsActive());
    EXPECT_EQ(view->QueryComponent<RectTransform>()->GetSizeDelta().x, 0.0f);

    content->QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(300, 900));
    RunFrame();  // measures the grown content
    RunFrame();  // shows the bar, which queues the layout
    Canvas_ForceUpdateCanvases();
    EXPECT_TRUE(NativeObject(bar).IsActive());
    EXPECT_EQ(view->QueryComponent<RectTransform>()->GetSizeDelta().x, -24.0f);
}

TEST_F(ScrollRectTest, TheBarFollowsTheContentAndMovesIt)
{
    ScrollRect_t* scroll = NewView();
    auto* bar = static_cast<Scrollbar_t*>(AddControl("Scrollbar", "bar", &NativeObject(scroll), {140, 0}));
    ScrollRect_set_verticalBar(scroll, bar);
    Canvas_ForceUpdateCanvases();
    EXPECT_NEAR(bar->m_ThumbSize, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(Scrollbar_get_fraction(bar), 1, 1e-5f);
    Scrollbar_set_fraction(bar, 0.5f);
    EXPECT_NEAR(ContentY(), 300, 1e-3f);
}

// The report comes from the frame after the change, once per change, with
// the normalised position (the content halfway: 0.5 vertically).
TEST_F(ScrollRectTest, APositionChangeIsRaisedOnceWithTheScrollFraction)
{
    ScrollRect_t* scroll = NewView();
    ListenTo(scroll->m_PositionChanged, AddListener(NativeObject(scroll), "view"), "Scrolled", kListenerModeEventDefined);
    RunFrame();
    ControlJournal().clear();
    PointerEventRecord_t* wheel = PointerAt(0, 0);
    wheel->m_ScrollAmount = Vector2_t{0, -300};
    Send(scroll, wheel, kIScrollReceiver);
    EXPECT_TRUE(ControlJournal().empty());
    RunFrame();
    RunFrame();
    EXPECT_EQ(ControlJournal(), std::vector<std::string>{"view:0,0.5"});
}
}
