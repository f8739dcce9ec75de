/*
 * Checks the managed style, skin and settings code: state wrappers, rounding, sizes, cursor
 * flashing and the search for styles by name. A case puts the values that native calls should
 * return into Answers() and reads what the scripts logged or drew as text lines from Heard().
 * Record reaches a style's native fields directly, so padding or fixed sizes are set without the
 * managed setters. The current event and current skin are statics the scripts read, so they are
 * set before the call under test, and an event is taken out of its static before it is cleaned up.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIStandIns.h"

using namespace KestuEngine;

namespace
{
::GUIStyle& Record(GUIStyle_t* style) { return *static_cast<::GUIStyle*>(style->m_NativeStyle); }

// Fixture with short ways to make a kept style, a managed string and a current skin.
class StyleScripts : public IMGUIScriptTest
{
protected:
    GUIStyle_t* NewStyle() { return Keep(GUIStyle_New()); }
    VurdelString* Name(const char* text) { return vurdel::NewString(text); }
    // A current skin with a repaint event, as inside a GUI callback.
    GUISkin_t* MakeSkinCurrent()
    {
        GUISkin_t* skin = Keep(GUISkin_New());
        // The skin class and the GUI class each hold a current skin of their own, so both are set
        // to the same one.
        StaticsOf<GUISkin_t>().s_Current = skin;
        StaticsOf<GUI_t>().s_Skin = skin;
        return skin;
    }
};

TEST_F(StyleScripts, AStateReadTwiceIsOneWrapperThatShowsColoursCopiedIntoIt)
{
    GUIStyle_t* style = NewStyle();
    GUIStyleState_t* normal = GUIStyle_get_normal(style);
    EXPECT_EQ(GUIStyle_get_normal(style), normal);
    GUIStyle_t* other = NewStyle();
    Record(other).m_Normal.m_TextColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    // A reference argument is passed as the pointer itself, not by address. The temporary vector
    // lives until the end of the full expression, so its data outlasts the call.
    vurdel::Invoke(LibraryMethod(vurdel::ClassOf<GUIStyle_t>(), "set_normal", 1), style, std::vector<void*>{GUIStyle_get_normal(other)}.data());
    // The setter copies values into the state the style already has. The wrapper handed out
    // earlier therefore stays the same object and shows the new colour, here a green of 0.5.
    EXPECT_EQ(GUIStyle_get_normal(style), normal);
    EXPECT_EQ(static_cast<GUIStyleState*>(normal->m_NativeState)->m_TextColor.g, 0.5f);
}

TEST_F(StyleScripts, LineHeightRoundsHalvesToTheEvenNeighbour)
{
    GUIStyle_t* style = NewStyle();
    // Of the two halves, 14.5 is the telling one: rounding halves up would give 15, while 15.5
    // becomes 16 either way.
    const std::pair<float, float> cases[] = {{14.5f, 14.0f}, {15.5f, 16.0f}, {14.4f, 14.0f}, {14.6f, 15.0f}};
    for (auto [native, expected] : cases)
    {
        Answers().lineHeight = native;
        EXPECT_EQ(GUIStyle_get_lineHeight(style), expected) << native;
    }
}

TEST_F(StyleScripts, ScreenSizeAddsPaddingAndRoundsUpUnlessFixed)
{
    GUIStyle_t* style = NewStyle();
    Record(style).m_Padding = RectOffset{2, 2, 2, 2};
    // Width is 10.2 + 2 + 2 = 14.2, rounded up to 15; height is 5 + 2 + 2 = 9, already whole.
    Vector2_t size = GUIStyle_CalcScreenSize(style, Vector2_t{10.2f, 5.0f});
    EXPECT_EQ(size.x, 15.0f);
    EXPECT_EQ(size.y, 9.0f);
    // A fixed height replaces the computed one, padding included: the result is 30 and not 34.
    Record(style).m_FixedHeight = 30.0f;
    EXPECT_EQ(GUIStyle_CalcScreenSize(style, Vector2_t{10.2f, 5.0f}).y, 30.0f);
}

TEST_F(StyleScripts, HeightDependsOnWidthOnlyForWrappedTextWithoutFixedHeight)
{
    GUIStyle_t* style = NewStyle();
    VurdelClass* klass = vurdel::ClassOf<GUIStyle_t>();
    // The getter is invoked through the runtime, so its bool comes back boxed and is unboxed
    // against the boolean class.
    auto depends = [&] { return vurdel::UnboxValue<bool>(vurdel::Invoke(LibraryMethod(klass, "get_heightDependsOnWidth", 0), style, nullptr),
                                                         vurdel::Corlib().boolean); };
    Record(style).m_WordWrap = true;
    EXPECT_TRUE(depends());
    // Word wrap stays on, so the change to false is due to the fixed height alone.
    Record(style).m_FixedHeight = 12.0f;
    EXPECT_FALSE(depends());
}

// Cursor flash period 0 draws always; period 1 draws in the first half.
TEST_F(StyleScripts, TheCursorBlinksByTheSkinsFlashSpeed)
{
    GUISkin_t* skin = MakeSkinCurrent();
    GUIStyle_t* style = NewStyle();
    auto* event = Keep(static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>())));
    // NewObject does not run a constructor, so it is called by hand before the native event is
    // touched.
    Event_ctor(event);
    NativeEvent(event).type = kGUIEventRepaint;
    StaticsOf<Event_t>().s_Current = event;
    struct Case
    {
        float speed;
        float phase;
        const char* drawn;
    };
    // With period 1, phase 0.2 falls in the first half and 0.7 in the second. In the hidden half
    // the draw call is still made, with a colour of all zeros. The 3 is the position passed as the
    // last argument.
    const Case cases[] = {{0.0f, 0.7f, "DrawCursor 3 1 1 1 1"}, {1.0f, 0.2f, "DrawCursor 3 1 1 1 1"}, {1.0f, 0.7f, "DrawCursor 3 0 0 0 0"}};
    for (const Case& c : cases)
    {
        Heard().clear();
        skin->m_Settings->m_CursorFlashSpeed = c.speed;
        // The time since the last flash is realtime minus the offset, for example 10.7 - 10 = 0.7.
        Answers().realtime = 10.0f + c.phase;
        Answers().flashOffset = 10.0f;
        GUIStyle_DrawCursor(style, Rect_t{0, 0, 10, 10}, GUIContent_get_none(), 0, 3);
        EXPECT_EQ(Heard(), std::vector<std::string>{c.drawn}) << c.speed << " " << c.phase;
    }
    // During a layout event there is no draw call at all, not even a transparent one.
    NativeEvent(event).type = kGUIEventLayout;
    Heard().clear();
    GUIStyle_DrawCursor(style, Rect_t{0, 0, 10, 10}, GUIContent_get_none(), 0, 3);
    EXPECT_TRUE(Heard().empty());
    // Cleared before the cleanup, so the static does not point at an event without its native
    // part.
    StaticsOf<Event_t>().s_Current = nullptr;
    vurdel::Invoke(LibraryMethod(vurdel::ClassOf<Event_t>(), "Cleanup", 0), event, nullptr);
}

TEST_F(StyleScripts, AStoredNegativeFlashSpeedIsThePlatformsPeriod)
{
    GUISkin_t* skin = Keep(GUISkin_New());
    Answers().flashSpeed = 0.53f;
    // The field keeps -1 as a mark for "not set"; the getter is what turns it into the platform's
    // 0.53.
    EXPECT_EQ(skin->m_Settings->m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(GUISettings_get_cursorFlashSpeed(skin->m_Settings), 0.53f);
}

TEST_F(StyleScripts, SkinLookupsIgnoreCaseAndCustomStylesHideBuiltInKeysLaterWinning)
{
    GUISkin_t* skin = Keep(GUISkin_New());
    VurdelArray* custom = vurdel::NewArray(vurdel::ClassOf<GUIStyle_t>(), 4);
    GUIStyle_t* first = NewStyle();
    GUIStyle_t* second = NewStyle();
    GUIStyle_t* hiding = NewStyle();
    GUIStyle_set_name(first, Name("Dialog"));
    GUIStyle_set_name(second, Name("DIALOG"));
    GUIStyle_set_name(hiding, Name("Push"));
    vurdel::ArraySetReference(custom, 0, first);
    // An empty slot in the array must be passed over without upsetting the lookups after it.
    vurdel::ArraySetReference(custom, 1, nullptr);
    vurdel::ArraySetReference(custom, 2, second);
    vurdel::ArraySetReference(custom, 3, hiding);
    GUISkin_set_customStyles(skin, custom);
    EXPECT_EQ(GUISkin_FindStyle(skin, Name("panel")), skin->m_StyleSlot1);
    EXPECT_EQ(GUISkin_FindStyle(skin, Name("PANEL")), skin->m_StyleSlot1);
    // "Dialog" and "DIALOG" fall on the same key, and the one at the higher index is found.
    EXPECT_EQ(GUISkin_FindStyle(skin, Name("dialog")), second);
    EXPECT_EQ(GUISkin_FindStyle(skin, Name("push")), hiding);
    // Hiding concerns the search by name alone: the slot still holds the skin's own style under
    // its own name.
    EXPECT_NE(skin->m_StyleSlot2, hiding);
    EXPECT_EQ(Text(GUIStyle_get_name(skin->m_StyleSlot2)), "push");
    EXPECT_EQ(GUISkin_FindStyle(skin, Name("missing")), nullptr);
}

TEST_F(StyleScripts, AnUnknownNameGivesTheErrorStyleRedAndStretchingInHeight)
{
    GUISkin_t* skin = Keep(GUISkin_New());
    auto* event = Keep(static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>())));
    Event_ctor(event);
    NativeEvent(event).type = kGUIEventRepaint;
    // The logged message names the type of the current event, so one has to be in place; Repaint
    // in the text below comes from it.
    StaticsOf<Event_t>().s_Current = event;
    GUIStyle_t* found = GUISkin_GetStyle(skin, Name("nothing"));
    EXPECT_EQ(found, GUISkin_get_errorStyle());
    EXPECT_TRUE(Record(found).m_StretchHeight);
    EXPECT_EQ(Record(found).m_Normal.m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // One lookup gives one log line. The size is asserted first because the next line indexes into
    // the list.
    ASSERT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Heard()[0], "Log 2 No GUI style 'nothing' in skin 'TestSkin' during event Repaint");
    StaticsOf<Event_t>().s_Current = nullptr;
    vurdel::Invoke(LibraryMethod(vurdel::ClassOf<Event_t>(), "Cleanup", 0), event, nullptr);
}

TEST_F(StyleScripts, AStyleByNameWithoutCurrentSkinIsTheErrorStyleWithAnError)
{
    StaticsOf<GUISkin_t>().s_Current = nullptr;
    // A string is a reference, so the pointer itself is the argument.
    void* arguments[] = {Name("panel")};
    VurdelObject* style = vurdel::Invoke(LibraryMethod(vurdel::ClassOf<GUIStyle_t>(), "op_Implicit", 1), nullptr, arguments);
    EXPECT_EQ(style, GUISkin_get_errorStyle());
    ASSERT_EQ(Heard().size(), 1u);
    // Finding the text at position 0 means the line starts with it. This pins the log type and
    // leaves the wording open; the unknown name above logs type 2 instead.
    EXPECT_EQ(Heard()[0].rfind("Log 0 ", 0), 0u);
}
}
