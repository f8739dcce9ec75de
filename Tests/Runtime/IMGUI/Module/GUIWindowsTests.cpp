/*
 * Sends a mouse-down or a repaint through the GUI manager with windows on display 0, then checks
 * which windows ran, in what order, and which one holds front place and focus. A layout pass comes
 * before each of these events, and a window not marked used in it is destroyed. The helpers that
 * add windows therefore also note their ids, and the panel's layout action marks those ids again.
 * Recorded calls end in the event type: 0 for mouse-down, 7 for repaint, 8 for layout, 11 for
 * ignore.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/IMGUI/Module/GUIWindows.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Tests/Runtime/IMGUI/Module/GUITestWorld.h"

namespace
{
using Strings = std::vector<std::string>;

// Display 0's windows, declared again by the panel "P" in every layout pass.
class GUIWindows : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        // The fixture keeps the pointer it hands to display 0, so tests can set the focus and read
        // the order directly.
        list = KESTU_NEW(GUIWindowList, kMemManager)();
        manager().GetPersistent(0).windows = list;
        VurdelBehaviour& panel = AddPanel("P");
        SetAction(panel, [this](GUIState& state) {
            if (state.currentEvent->type == kEventLayout)
                Declare(state);
        });
    }
    void TearDown() override
    {
        // The event queue is shared between tests, so an event left in it would reach the next
        // one.
        GetGUIEventManager().ClearEvents();
        GUITest::TearDown();
    }

    // The order counts from the front, 0 being the frontmost. Without the id in the declared list,
    // the window would be gone after the next layout pass.
    GUIWindow& AddWindow(int32_t id, const Rectf& rect, int32_t order)
    {
        GUIWindow* window = KESTU_NEW(GUIWindow, kMemManager)();
        window->id = id;
        window->rect = rect;
        window->order = order;
        list->AddWindow(window);
        declared.push_back(id);
        return *window;
    }
    // A modal window is kept apart from the ordered windows, so Order() does not list it, but it
    // must be declared in the same way.
    GUIWindow& AddModal(int32_t id, const Rectf& rect)
    {
        GUIWindow* window = KESTU_NEW(GUIWindow, kMemManager)();
        window->id = id;
        window->rect = rect;
        list->SetModalWindow(window);
        declared.push_back(id);
        return *window;
    }
    // What the managed GUI would do each layout pass: mark the declared
    // windows used and give them their function again.
    void Declare(GUIState& state)
    {
        for (int32_t id : declared)
        {
            // An id whose window no longer exists is skipped.
            if (GUIWindow* window = state.windows->FindWindow(id))
            {
                window->used = true;
                // Drops the reference of the previous pass before a new object is taken.
                window->function.Release();
                window->function.AcquireStrong(NewScriptObject());
                window->style.Release();
                // The managed style points at the fixture's own native style, which has to outlive
                // every pass that draws with it.
                window->style.AcquireStrong(NewStyleObject(windowStyle));
            }
        }
    }
    void MouseDown(const Vector2f& position)
    {
        InputEvent event(0);
        event.type = kEventMouseDown;
        event.mousePosition = position;
        GetGUIEventManager().QueueEvent(event);
        // Cleared just before sending, so the record holds only what this event causes.
        Calls().clear();
        manager().SendQueuedEvents();
    }
    // The calls of the mouse-down itself, past its layout pass.
    Strings InputCalls() const
    {
        Strings input;
        for (const std::string& call : const_cast<GUIWindows*>(this)->Calls())
            if (call.back() != '8')
                input.push_back(call);
        return input;
    }
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids;
        for (GUIWindow* window : list->windows)
            ids.push_back(window->id);
        return ids;
    }

    GUIWindowList* list = nullptr;
    std::vector<int32_t> declared;
    GUIStyle windowStyle;
};

// The point (500, 500) lies in neither window. Focus becomes -1, meaning none, and the panel
// receives the mouse-down itself.
TEST_F(GUIWindows, AMouseDownOnEmptySpaceDropsWindowFocusAndRunsNoWindow)
{
    AddWindow(1, Rectf(0, 0, 100, 100), 0);
    AddWindow(2, Rectf(200, 0, 100, 100), 1);
    list->focusedWindowID = 1;
    MouseDown(Vector2f(500, 500));
    EXPECT_EQ(list->focusedWindowID, -1);
    EXPECT_EQ(InputCalls(), (Strings{"P 0"}));
}

TEST_F(GUIWindows, AMouseDownOnABackWindowBringsItToTheFrontAndTheOthersShiftBack)
{
    AddWindow(1, Rectf(0, 0, 100, 100), 0);
    AddWindow(2, Rectf(200, 0, 100, 100), 1);
    AddWindow(3, Rectf(400, 0, 100, 100), 2);
    MouseDown(Vector2f(450, 50));
    EXPECT_EQ(Order(), (std::vector<int32_t>{3, 1, 2}));
    // The stored orders are renumbered along with the list: window 3 goes from 2 to 0, window 2
    // from 1 to 2.
    EXPECT_EQ(list->windows[0]->order, 0);
    EXPECT_EQ(list->windows[2]->order, 2);
    EXPECT_EQ(list->focusedWindowID, 3);
    // The window gets the event before the panel does. The panel still reads a mouse-down, since
    // nothing in the window used the event up.
    EXPECT_EQ(InputCalls(), (Strings{"window 3 0", "P 0"}));
}

TEST_F(GUIWindows, AModalWindowTakesEveryMouseDownWhileTheGUIBehindReadsIgnore)
{
    AddWindow(1, Rectf(0, 0, 100, 100), 0);
    AddModal(9, Rectf(300, 300, 50, 50));
    // The point is inside window 1 and outside the modal one, yet window 1 does not run, gains no
    // focus and keeps its place.
    MouseDown(Vector2f(50, 50));
    EXPECT_EQ(InputCalls(), (Strings{"window 9 0", "P 11"}));
    EXPECT_EQ(list->focusedWindowID, 9);
    EXPECT_EQ(Order(), (std::vector<int32_t>{1}));

    // A repaint draws the modal window over everything.
    Calls().clear();
    manager().RepaintDisplay(0);
    EXPECT_EQ(InputCalls(), (Strings{"P 7", "window 1 7", "window 9 7"}));
}

TEST_F(GUIWindows, AWindowNotDeclaredInALayoutPassIsDestroyedAndItsFocusGoes)
{
    AddWindow(1, Rectf(0, 0, 100, 100), 0);
    AddWindow(2, Rectf(200, 0, 100, 100), 1);
    list->focusedWindowID = 2;
    // Window 2 stays in the list but is no longer marked by the panel, just as if a script had
    // stopped declaring it.
    declared = {1};
    manager().RepaintDisplay(0);
    EXPECT_EQ(Order(), (std::vector<int32_t>{1}));
    EXPECT_EQ(list->focusedWindowID, -1);
    // The panel runs first in the layout pass, and window 2 is gone before the windows take their
    // turn, so it does not run even once.
    EXPECT_EQ(Calls(), (Strings{"P 8", "window 1 8", "P 7", "window 1 7"}));
}

// Counts the texts it is asked to lay out.
class CountingTextRenderer : public TextRenderingModule
{
public:
    // Records the length and returns no mesh, so the caller has nothing to draw and no font is
    // needed.
    CachedTextMesh* GetCachedTextMesh(const UTF16String& text, TextRendering::Font*, int32_t, int32_t, bool, bool, ColorRGBA32, int32_t, float, float,
                                      float, float, int32_t) override
    {
        lengths.push_back(text.GetLength());
        return nullptr;
    }
    Vector2f GetCursorPosition(const CachedTextMesh&, const Rectf&, int32_t) override { return Vector2f(0, 0); }
    int32_t GetCursorIndexAtPosition(const CachedTextMesh&, const Rectf&, const Vector2f&) override { return 0; }
    void ClearCache() override {}
    int32_t GetNumCharactersThatFitWithinWidth(TextRendering::Font&, const UTF16Char*, int32_t, int32_t, int32_t, float) override { return 0; }
    std::vector<int32_t> lengths;
};

TEST_F(GUIWindows, ARepaintDrawsEachWindowsTitleWithItsStyle)
{
    CountingTextRenderer text;
    SetTextRenderingModule(&text);
    GUIWindow& window = AddWindow(1, Rectf(0, 0, 100, 100), 0);
    window.title.text = UTF16String("Title");
    manager().RepaintDisplay(0);
    // The renderer lives on this test's stack, so it must be unregistered before the test returns.
    SetTextRenderingModule(nullptr);
    EXPECT_EQ(text.lengths, (std::vector<int32_t>{5})) << "once, in the repaint";
}

TEST_F(GUIWindows, MovingAWindowToTheRectItHasKeepsItsMovedFlag)
{
    GUIWindow& window = AddWindow(4, Rectf(10, 20, 30, 40), 0);
    GUIState& state = GetGUIStateForDisplay(0);
    // No pass runs here, so the list is put into display 0's state by hand for the window
    // functions to find. It is taken out again at the end.
    state.windows = list;
    MoveGUIWindow(4, Rectf(10, 20, 30, 40));
    EXPECT_FALSE(window.moved);
    MoveGUIWindow(4, Rectf(10, 20, 31, 40));
    EXPECT_TRUE(window.moved);
    // The flag records that a move happened. Repeating the same rect changes nothing and does not
    // clear it.
    MoveGUIWindow(4, Rectf(10, 20, 31, 40));
    EXPECT_TRUE(window.moved);
    // An unknown id is ignored when moving and answers an all-zero rect when read.
    MoveGUIWindow(5, Rectf(0, 0, 0, 0));
    EXPECT_EQ(GetGUIWindowRect(4), Rectf(10, 20, 31, 40));
    EXPECT_EQ(GetGUIWindowRect(5), Rectf(0, 0, 0, 0));
    state.windows = nullptr;
}
}
