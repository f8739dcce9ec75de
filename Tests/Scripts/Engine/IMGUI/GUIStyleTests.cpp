/*
 * Checks script styles against the native records behind them: state and offset wrappers, size
 * calculation, cursor blinking and conversion from a name. A style hands out one wrapper per state
 * and offset, and the wrapper points into the style's native record instead of holding a copy.
 * Setting a state or offset copies its values into that record. Objects created here are finalized
 * by hand, and tests that touch static styles clear them before leaving.
 */
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
class ScriptGUIStyle : public IMGUIScriptTest
{
protected:
    void TearDown() override
    {
        // The wrappers are finalized while the runtime objects still exist, so the base fixture
        // goes down last.
        for (GUIStyleState_t* state : m_States)
            GUIStyleState_Finalize(state);
        for (GUIStyle_t* style : m_Styles)
            GUIStyle_Finalize(style);
        IMGUIScriptTest::TearDown();
    }

    GUIStyle_t* NewStyle()
    {
        GUIStyle_t* style = NewGUIStyle();
        // Recording the style is what gets it finalized in TearDown; a style obtained in another
        // way needs its own Finalize call.
        m_Styles.push_back(style);
        return style;
    }
    GUIStyleState_t* NewState()
    {
        auto* state = static_cast<GUIStyleState_t*>(vurdel::NewObject(vurdel::ClassOf<GUIStyleState_t>()));
        GUIStyleState_ctor(state);
        m_States.push_back(state);
        return state;
    }
    static GUIStyle& Native(GUIStyle_t* style) { return *static_cast<GUIStyle*>(style->m_NativeStyle); }

private:
    std::vector<GUIStyle_t*> m_Styles;
    std::vector<GUIStyleState_t*> m_States;
};

TEST_F(ScriptGUIStyle, StateAndOffsetWrappersAreMadeOnceAndAddressTheStylesRecord)
{
    GUIStyle_t* style = NewStyle();
    GUIStyle& native = Native(style);
    // The position in this table is the state index: 0 is normal and 5 is on-hover. The offsets
    // below are numbered in the same way, with border 0, margin 1, padding 2 and overflow 3.
    const GUIStyleState* nativeStates[] = {&native.m_Normal,   &native.m_Hover,   &native.m_Active,   &native.m_Focused,
                                           &native.m_OnNormal, &native.m_OnHover, &native.m_OnActive, &native.m_OnFocused};
    for (int32_t index = 0; index < kGUIStyleStateCount; ++index)
    {
        GUIStyleState_t* state = GUIStyle_GetState(style, index);
        EXPECT_EQ(GUIStyle_GetState(style, index), state) << index;
        // Equal addresses show that the wrapper refers to the record inside the style, so a change
        // through the wrapper changes the style.
        EXPECT_EQ(state->m_NativeState, nativeStates[index]) << index;
        EXPECT_EQ(state->m_SourceStyle, style) << index;
    }
    const RectOffset* nativeOffsets[] = {&native.m_Border, &native.m_Margin, &native.m_Padding, &native.m_Overflow};
    for (int32_t index = 0; index < kGUIStyleOffsetCount; ++index)
    {
        RectOffset_t* offset = GUIStyle_GetOffset(style, index);
        EXPECT_EQ(GUIStyle_GetOffset(style, index), offset) << index;
        EXPECT_EQ(offset->m_NativeOffset, nativeOffsets[index]) << index;
        EXPECT_EQ(offset->m_SourceStyle, style) << index;
    }
    // A wrapper of the style's own record is never freed with the wrapper.
    GUIStyleState_Finalize(GUIStyle_get_normal(style));
    EXPECT_EQ(GUIStyle_get_normal(style)->m_NativeState, &native.m_Normal);
}

TEST_F(ScriptGUIStyle, SettingAStateCopiesItIntoTheWrapperAlreadyHandedOut)
{
    GUIStyle_t* style = NewStyle();
    // Taken before the change, to show that a wrapper a script already holds sees the new values.
    GUIStyleState_t* normal = GUIStyle_get_normal(style);
    GUIStyleState_t* red = NewState();
    GUIStyleState_set_textColor(red, Color_t{1.0f, 0.0f, 0.0f, 1.0f});

    GUIStyle_SetState(style, 0, red);
    EXPECT_EQ(GUIStyle_get_normal(style), normal);
    EXPECT_EQ(static_cast<GUIStyleState*>(normal->m_NativeState)->m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // The values are copied, not the pointer, so the style does not depend on the lifetime of the
    // red state.
    EXPECT_NE(normal->m_NativeState, red->m_NativeState);

    RectOffset_t* wide = static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>()));
    RectOffset_ctor(wide);
    RectOffset_set_left(wide, 7);
    // Index 1 is the margin. This offset is not recorded in the fixture, which is why the test
    // finalizes it at the end.
    GUIStyle_SetOffset(style, 1, wide);
    EXPECT_EQ(Native(style).m_Margin.m_Left, 7);
    RectOffset_Finalize(wide);
}

TEST_F(ScriptGUIStyle, SettingANullStateOrOffsetRaisesBeforeTouchingTheRecord)
{
    GUIStyle_t* style = NewStyle();
    EXPECT_EQ(CatchScriptingException([style] { GUIStyle_SetState(style, 3, nullptr); }).className, "System.NullReferenceException");
    EXPECT_EQ(CatchScriptingException([style] { GUIStyle_SetOffset(style, 0, nullptr); }).className, "System.NullReferenceException");
}

TEST_F(ScriptGUIStyle, ScreenSizesRoundUpContentPlusPaddingUnlessFixed)
{
    // Padding counts on both sides before rounding: 10.2 + 2 + 2 = 14.2 becomes 15, and 5 + 2 + 2
    // = 9 stays. A fixed size replaces the result for its own axis, padding included, and is not
    // rounded, so 12.5 stays 12.5.
    const struct
    {
        Vector2_t content;
        int32_t padding;
        float fixedWidth, fixedHeight;
        Vector2_t size;
    } cases[] = {
        {{10.2f, 5.0f}, 2, 0.0f, 0.0f, {15.0f, 9.0f}},
        {{10.0f, 5.0f}, 0, 0.0f, 0.0f, {10.0f, 5.0f}},
        {{10.2f, 5.0f}, 2, 30.0f, 0.0f, {30.0f, 9.0f}},
        {{10.2f, 5.0f}, 2, 0.0f, 12.5f, {15.0f, 12.5f}},
    };
    for (const auto& c : cases)
    {
        GUIStyle_t* style = NewStyle();
        GUIStyle& native = Native(style);
        native.m_Padding.m_Left = native.m_Padding.m_Right = native.m_Padding.m_Top = native.m_Padding.m_Bottom = c.padding;
        native.m_FixedWidth = c.fixedWidth;
        native.m_FixedHeight = c.fixedHeight;
        const Vector2_t size = GUIStyle_CalcScreenSize(style, c.content);
        EXPECT_EQ(size.x, c.size.x) << c.content.x << " padding " << c.padding;
        EXPECT_EQ(size.y, c.size.y) << c.content.y << " padding " << c.padding;
    }
}

TEST_F(ScriptGUIStyle, HeightDependsOnWidthOnlyForUnfixedWrappingText)
{
    // The height follows the width when word wrap is on, no fixed height is set and the image
    // position is not 2; positions 0 and 3 both allow it.
    const struct
    {
        float fixedHeight;
        bool wordWrap;
        int32_t imagePosition;
        bool depends;
    } cases[] = {{0.0f, true, 0, true}, {0.0f, true, 3, true}, {0.0f, true, 2, false}, {0.0f, false, 0, false}, {20.0f, true, 0, false}};
    for (const auto& c : cases)
    {
        GUIStyle_t* style = NewStyle();
        GUIStyle_set_fixedHeight(style, c.fixedHeight);
        GUIStyle_set_wordWrap(style, c.wordWrap);
        GUIStyle_set_imagePosition(style, c.imagePosition);
        EXPECT_EQ(GUIStyle_get_heightDependsOnWidth(style), c.depends) << c.fixedHeight << " " << c.wordWrap << " " << c.imagePosition;
    }
}

TEST_F(ScriptGUIStyle, TheEmptyStyleIsSharedUntilTheStaticCacheIsCleared)
{
    GUIStyle_t* none = GUIStyle_get_none();
    EXPECT_EQ(GUIStyle_get_none(), none);
    EXPECT_TRUE(GUIStyle_get_showKeyboardFocus());
    GUIStyle_ClearStaticCache();
    GUIStyle_t* again = GUIStyle_get_none();
    EXPECT_NE(again, none);
    GUIStyle_Finalize(none);
    GUIStyle_Finalize(again);
    // The cache still holds the style finalized just above. Without this clear a later caller
    // would receive it.
    GUIStyle_ClearStaticCache();
}

TEST_F(ScriptGUIStyle, AfterLoadingEveryStateWrapperIsMadeAgain)
{
    GUIStyle_t* style = NewStyle();
    // A wrapper has to exist before loading so that the remade one can be told from it. The new
    // wrapper is another object but points to the same native record.
    GUIStyleState_t* before = GUIStyle_GetState(style, 5);
    GUIStyle_InternalOnAfterDeserialize(style);
    for (int32_t index = 0; index < kGUIStyleStateCount; ++index)
        EXPECT_EQ(GUIStyle_GetState(style, index)->m_SourceStyle, style) << index;
    EXPECT_NE(GUIStyle_GetState(style, 5), before);
    EXPECT_EQ(GUIStyle_GetState(style, 5)->m_NativeState, before->m_NativeState);
    EXPECT_EQ(style->m_FontCache, nullptr);
}

TEST_F(ScriptGUIStyle, DrawingANullContentForAControlLogsAndDrawsNothing)
{
    GUIStyle_t* style = NewStyle();
    CapturedLog log;
    GUIStyle_DrawControl(style, Rect_t{0, 0, 10, 10}, nullptr, 1, false);
    EXPECT_EQ(log.CountContaining("null GUIContent"), 1u);
}

TEST_F(ScriptGUIStyle, TheTextFormNamesTheStyle)
{
    GUIStyle_t* style = NewStyle();
    GUIStyle_set_name(style, String("button"));
    EXPECT_EQ(Text(GUIStyle_ToString(style)), "GUIStyle 'button'");
}

TEST_F(ScriptGUIStyle, TheCursorShowsInTheFirstHalfOfEachBlink)
{
    // The cursor shows while the elapsed time within the current period is below half of it. With
    // a period of 1, 3.2 leaves 0.2 and shows, while 3.5 leaves exactly 0.5 and hides. With a
    // period of 2 the change lies between 0.9 and 1.1. A period of 0 means no blinking, so the
    // cursor stays visible. A hidden cursor comes back as a fully transparent color.
    const Color_t cursor{0.2f, 0.4f, 0.6f, 1.0f};
    const struct
    {
        float period, elapsed;
        bool shown;
    } cases[] = {{0.0f, 0.7f, true}, {0.0f, 123.4f, true}, {1.0f, 0.2f, true}, {1.0f, 0.7f, false}, {1.0f, 3.2f, true}, {1.0f, 3.5f, false},
                 {2.0f, 0.9f, true}, {2.0f, 1.1f, false}};
    for (const auto& c : cases)
    {
        const Color_t color = GUIStyle_CursorColorAt(cursor, c.period, c.elapsed);
        const Color_t expected = c.shown ? cursor : Color_t{0.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ((std::vector<float>{color.r, color.g, color.b, color.a}), (std::vector<float>{expected.r, expected.g, expected.b, expected.a}))
            << c.period << " " << c.elapsed;
    }
}

// Outside a GUI callback GUI.skin raises: only the repaint event gets that far.
TEST_F(ScriptGUIStyle, TheCursorIsDrawnOnlyInTheRepaintEvent)
{
    GUIStyle_t* style = NewStyle();
    Event_Internal_MakeMasterEventCurrent(0);
    // This refers to the native event itself, so the types written below are what the drawing call
    // sees. The master event must already be current here.
    InputEvent& current = *static_cast<InputEvent*>(Event_get_current()->m_NativeEvent);
    current.type = kScriptEventLayout;
    EXPECT_FALSE(CatchScriptingException([style] { GUIStyle_DrawCursor(style, Rect_t{0, 0, 10, 10}, GUIContent_get_none(), 1, 0); }).Raised());
    current.type = kScriptEventRepaint;
    EXPECT_EQ(CatchScriptingException([style] { GUIStyle_DrawCursor(style, Rect_t{0, 0, 10, 10}, GUIContent_get_none(), 1, 0); }).className,
              "System.ArgumentException");
}

TEST_F(ScriptGUIStyle, ANameWithoutACurrentSkinGivesTheErrorStyle)
{
    // A skin left current would turn the name into an ordinary lookup, so the statics are released
    // before the conversion.
    GUISkin_ReleaseStatics();
    CapturedLog log;
    GUIStyle_t* style = GUIStyle_op_Implicit(String("button"));
    EXPECT_EQ(style, GUISkin_get_errorStyle());
    EXPECT_EQ(log.CountContaining("no GUISkin is current"), 1u);
    // The error style fetched above is static, and this fixture's TearDown does not release the
    // skin statics.
    GUISkin_ReleaseStatics();
}
}
