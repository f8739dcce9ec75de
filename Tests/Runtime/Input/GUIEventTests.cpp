#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Input/GUI/DefaultCursor.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/GUI/GUIHooks.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

namespace
{
InputEvent MakeEvent(int32_t type, int32_t display, const char* command = nullptr)
{
    InputEvent event(display);
    event.type = type;
    event.SetCommandName(command);
    return event;
}

class GUIEventQueueTest : public ::testing::Test
{
protected:
    ~GUIEventQueueTest() override { queue.ClearEvents(); }
    GUIEventManager& queue = GetGUIEventManager();
};

TEST(InputEvent, AFreshEventIsIgnoreForItsDisplayAndCopiesOwnTheirCommandName)
{
    InputEvent fresh(3);
    EXPECT_EQ(fresh.type, kEventIgnore);
    EXPECT_EQ(fresh.displayIndex, 3);
    EXPECT_EQ(fresh.commandName, nullptr);
    EXPECT_EQ(fresh.clickCount, 0);

    InputEvent named = MakeEvent(kEventMouseDown, 1, "Copy");
    InputEvent copy(named);
    ASSERT_NE(copy.commandName, nullptr);
    EXPECT_NE(copy.commandName, named.commandName);
    EXPECT_STREQ(copy.commandName, "Copy");
    named.SetCommandName("Paste");
    EXPECT_STREQ(copy.commandName, "Copy");
    copy = copy;
    EXPECT_STREQ(copy.commandName, "Copy");
    copy = fresh;
    EXPECT_EQ(copy.commandName, nullptr);
}

TEST_F(GUIEventQueueTest, EventsLeaveInArrivalOrderAndAnEmptyQueueLeavesTheOutEventAlone)
{
    queue.QueueEvent(MakeEvent(kEventMouseDown, 0, "first"));
    queue.QueueEvent(MakeEvent(kEventMouseUp, 0));
    InputEvent out = MakeEvent(kEventRepaint, 5, "old");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kEventMouseDown);
    EXPECT_STREQ(out.commandName, "first");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kEventMouseUp);
    EXPECT_EQ(out.commandName, nullptr);
    out.SetCommandName("kept");
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kEventMouseUp);
    EXPECT_STREQ(out.commandName, "kept");
}

TEST_F(GUIEventQueueTest, TheLastEventOfADisplayIsFoundAndErasingKeepsTheOrder)
{
    queue.QueueEvent(MakeEvent(kEventMouseDown, 1));
    queue.QueueEvent(MakeEvent(kEventMouseMove, 0));
    queue.QueueEvent(MakeEvent(kEventMouseUp, 1));
    const InputEvent* last = queue.FindLastEventForDisplay(1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, kEventMouseUp);
    EXPECT_EQ(queue.FindLastEventForDisplay(2), nullptr);

    queue.EraseEvent(1);
    queue.EraseEvent(7);
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEvent(0).type, kEventMouseDown);
    EXPECT_EQ(queue.GetEvent(1).type, kEventMouseUp);
    queue.ClearEvents();
    EXPECT_EQ(queue.GetEventCount(), 0u);
}

TEST(GUIEventType, ScriptsSeeTypesFilteredByTheTwoStateFlags)
{
    GUIState outside;
    GUIState inside;
    inside.setUpForEvent = 1;
    GUIState passing = inside;
    passing.passAllEventTypes = true;
    const struct
    {
        int32_t raw;
        int32_t outside;
        int32_t inside;
    } cases[] = {
        {kEventMouseDown, kEventIgnore, kEventIgnore},   {kEventMouseUp, kEventIgnore, kEventIgnore},
        {kEventMouseMove, kEventIgnore, kEventMouseMove}, {kEventMouseDrag, kEventIgnore, kEventMouseDrag},
        {kEventRepaint, kEventRepaint, kEventRepaint},    {kEventLayout, kEventLayout, kEventLayout},
        {kEventDragUpdated, kEventIgnore, kEventIgnore},  {kEventDragPerform, kEventIgnore, kEventIgnore},
        {kEventUsed, kEventUsed, kEventUsed},             {kEventContextClick, kEventIgnore, kEventIgnore},
        {4, kEventIgnore, 4},
    };
    for (const auto& test : cases)
    {
        const InputEvent event = MakeEvent(test.raw, 0);
        EXPECT_EQ(GetEventTypeForScripts(outside, event), test.outside) << test.raw;
        EXPECT_EQ(GetEventTypeForScripts(inside, event), test.inside) << test.raw;
        EXPECT_EQ(GetEventTypeForScripts(passing, event), test.raw) << test.raw;
    }
}

TEST(DefaultCursor, SettingTheDefaultAlsoMakesItCurrentAndMarksTheChange)
{
    SetDefaultCursor(nullptr, Vector2f(4, 5));
    const DefaultCursorRecord* record = GetDefaultCursorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->defaults.mode, 0);
    EXPECT_EQ(record->defaults.texture, kInstanceIDNone);
    EXPECT_EQ(record->current.hotspot, Vector2f(4, 5));
    EXPECT_TRUE(record->changed);
}

// Records what the text module is asked.
class RecordingTextRenderer : public TextRenderingModule
{
public:
    CachedTextMesh* GetCachedTextMesh(const UTF16String&, TextRendering::Font* font, int32_t anchor, int32_t alignment, bool richText,
                                      bool pixelCorrect, ColorRGBA32, int32_t fontSize, float wrapWidth, float tabSize,
                                      float lineSpacing, float pixelScale, int32_t fontStyle) override
    {
        calls.push_back({font, anchor, alignment, richText, pixelCorrect, fontSize, wrapWidth, tabSize, lineSpacing, pixelScale, fontStyle});
        return reinterpret_cast<CachedTextMesh*>(this);
    }
    Vector2f GetCursorPosition(const CachedTextMesh&, const Rectf&, int32_t) override { return Vector2f(0, 0); }
    int32_t GetCursorIndexAtPosition(const CachedTextMesh&, const Rectf&, const Vector2f&) override { return 0; }
    void ClearCache() override {}
    int32_t GetNumCharactersThatFitWithinWidth(TextRendering::Font&, const UTF16Char*, int32_t, int32_t, int32_t, float) override
    {
        return 0;
    }

    struct Call
    {
        TextRendering::Font* font;
        int32_t anchor, alignment;
        bool richText, pixelCorrect;
        int32_t fontSize;
        float wrapWidth, tabSize, lineSpacing, pixelScale;
        int32_t fontStyle;
    };
    std::vector<Call> calls;
};

TEST(GUIContentText, TheWrapWidthLeavesRoomForAScaledImageAndTheRendererGetsTheFixedConstants)
{
    RecordingTextRenderer renderer;
    SetTextRenderingModule(&renderer);
    const Rectf rectangle(0, 0, 100, 20);
    GUIContent withImage;
    withImage.hasImage = true;
    withImage.imageWidth = 40;
    withImage.imageHeight = 40;  // scaled by 0.5 to fit the height
    GUIContent plain;
    GUITextStyleValues style;
    style.alignment = 4;

    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, withImage, false, kImageLeft), 0.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, withImage, true, kImageLeft), 80.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, withImage, true, kImageAbove), 100.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, plain, true, kImageLeft), 100.0f);
    withImage.imageWidth = 10;  // never scaled up
    withImage.imageHeight = 10;
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, withImage, true, kImageLeft), 90.0f);
    SetGUIFixedImageWidth(30);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, withImage, true, kImageLeft), 70.0f);
    SetGUIFixedImageWidth(0);
    withImage.imageWidth = 0;
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, withImage, true, kImageLeft), 100.0f);

    EXPECT_EQ(DrawGUIContentText(rectangle, plain, nullptr, 12, true, style, kImageOnly), nullptr);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_NE(DrawGUIContentText(rectangle, plain, nullptr, 12, true, style, kImageLeft), nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const RecordingTextRenderer::Call& call = renderer.calls[0];
    EXPECT_EQ(call.font, nullptr);
    EXPECT_EQ(call.fontSize, 12);
    EXPECT_EQ(call.anchor, 4);
    EXPECT_EQ(call.alignment, 3);
    EXPECT_TRUE(call.pixelCorrect);
    EXPECT_EQ(call.wrapWidth, 100.0f);
    EXPECT_EQ(call.tabSize, 16.0f);
    EXPECT_EQ(call.lineSpacing, 1.0f);
    EXPECT_EQ(call.pixelScale, 1.0f);
    SetTextRenderingModule(nullptr);
    EXPECT_EQ(DrawGUIContentText(rectangle, plain, nullptr, 12, false, style, kImageLeft), nullptr);
}

// The script side of GUI calls, recording the order of calls.
struct GUIScriptRecorder
{
    static GUIScriptRecorder* current;
    std::vector<std::string> calls;
    ScriptingExceptionPtr methodThrows = nullptr;
    bool handledByGUI = false;
    bool useEvent = false;
    InputEvent* seenEvent = nullptr;
    int32_t seenSetUp = 0;

    GUIScriptRecorder()
    {
        current = this;
        IMGUIScriptCalls& table = GetIMGUIScriptCalls();
        table.beginGUI = [](int32_t skin, int32_t id, int32_t layout) -> ScriptingExceptionPtr {
            current->calls.push_back("BeginGUI " + std::to_string(skin) + " " + std::to_string(id) + " " + std::to_string(layout));
            return nullptr;
        };
        table.invokeMethod = [](ScriptingObjectPtr, ScriptingMethodPtr, int32_t options) -> ScriptingExceptionPtr {
            GUIState& state = GetGUIState(2);
            current->seenEvent = state.currentEvent;
            current->seenSetUp = state.setUpForEvent;
            if (current->useEvent)
                state.currentEvent->type = kEventUsed;
            current->calls.push_back("method " + std::to_string(options));
            return current->methodThrows;
        };
        table.endGUI = [](int32_t layout) -> ScriptingExceptionPtr {
            current->calls.push_back("EndGUI " + std::to_string(layout));
            return nullptr;
        };
        table.endGUIFromException = [](ScriptingExceptionPtr) {
            current->calls.push_back("EndGUIFromException");
            return current->handledByGUI;
        };
        table.logScriptingException = [](ScriptingExceptionPtr, int32_t id) { current->calls.push_back("log " + std::to_string(id)); };
    }
    ~GUIScriptRecorder()
    {
        GetIMGUIScriptCalls() = IMGUIScriptCalls();
        current = nullptr;
    }
};
GUIScriptRecorder* GUIScriptRecorder::current = nullptr;

TEST(CallGUIMethod, BeginMethodEndInOrderAndTheAnswerIsWhetherTheEventWasUsed)
{
    GUIScriptRecorder script;
    InputEvent outer = MakeEvent(kEventRepaint, 2);
    GUIState& state = GetGUIState(2);
    state.currentEvent = &outer;
    InputEvent event = MakeEvent(kEventMouseDown, 2);
    EXPECT_FALSE(CallGUIMethod(2, event, 1, 0, nullptr, 5, -42));
    EXPECT_EQ(script.calls, (std::vector<std::string>{"BeginGUI 0 -42 1", "method 5", "EndGUI 1"}));
    EXPECT_EQ(script.seenEvent, &event);
    EXPECT_EQ(script.seenSetUp, 1);
    EXPECT_EQ(state.currentEvent, &outer);

    script.calls.clear();
    script.useEvent = true;
    EXPECT_TRUE(CallGUIMethod(2, event, 0, 3, nullptr, 0, 7));
    EXPECT_EQ(state.currentEvent, &outer);
    state.currentEvent = nullptr;
}

TEST(CallGUIMethod, AnExceptionEndsTheCallAndIsLoggedUnlessTheGUIDealtWithIt)
{
    GUIScriptRecorder script;
    int marker = 0;
    script.methodThrows = reinterpret_cast<ScriptingExceptionPtr>(&marker);
    InputEvent event = MakeEvent(kEventMouseDown, 2);
    EXPECT_FALSE(CallGUIMethod(2, event, 1, 0, nullptr, 0, 9));
    EXPECT_EQ(script.calls, (std::vector<std::string>{"BeginGUI 0 9 1", "method 0", "EndGUIFromException", "log 9"}));
    script.calls.clear();
    script.handledByGUI = true;
    EXPECT_FALSE(CallGUIMethod(2, event, 1, 0, nullptr, 0, 9));
    EXPECT_EQ(script.calls, (std::vector<std::string>{"BeginGUI 0 9 1", "method 0", "EndGUIFromException"}));
}

TEST(CallGUIMethod, TheBlockingFlagStopsEveryCall)
{
    GUIScriptRecorder script;
    SetGUIBlockingFlag(true);
    InputEvent event = MakeEvent(kEventMouseDown, 2);
    EXPECT_FALSE(CallGUIMethod(2, event, 1, 0, nullptr, 0, 9));
    SetGUIBlockingFlag(false);
    EXPECT_TRUE(script.calls.empty());
}
}
