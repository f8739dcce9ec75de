/*
 * Checks the style and style state bindings by calling them on script objects and looking at the
 * native records these hold. The fixture's NewStyle and NewStyleState make an object with a record
 * and clean it up later, while ScriptingObjectNew alone gives one without a record, which the
 * failure tests use. Values are mostly written through a binding and read from the native field,
 * or the other way round, so that a setter and a getter with the same mistake can't agree. The
 * last tests cover the tooltip, the warning for null content and measuring.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
using GUIStyleBindingsTest = IMGUIBindingsTest;

constexpr const char* kNullContentWarning = "GUIContent is null. Use GUIContent.none.";

std::string TooltipOf(const GUIState& state)
{
    if (state.mouseTooltip == nullptr)
        return "<none>";
    const UTF16Char* text = state.mouseTooltip->GetText();
    return std::string(text, text + state.mouseTooltip->GetLength());
}

// Runs the call and compares the class of the exception it raised, and the message only if one is
// given. The name in what is printed on failure, since several callers check many calls in a loop.
void ExpectRaises(const char* what, const std::function<void()>& call, const char* className, const char* message = nullptr)
{
    const CaughtScriptingException caught = CatchScriptingException(call);
    EXPECT_EQ(caught.className, className) << what;
    if (message != nullptr)
        EXPECT_EQ(caught.message, message) << what;
}

TEST_F(GUIStyleBindingsTest, ANewStyleStretchesWidthOnlyHasRichTextNoWordWrapAndNoFont)
{
    ScriptingObjectPtr style = NewStyle();
    EXPECT_TRUE(GUIStyleBindings::get_richText(style));
    EXPECT_TRUE(GUIStyleBindings::get_stretchWidth(style));
    EXPECT_FALSE(GUIStyleBindings::get_stretchHeight(style));
    EXPECT_FALSE(GUIStyleBindings::get_wordWrap(style));
    EXPECT_EQ(GUIStyleBindings::GetFontInternal(style), nullptr);
    // The getter for the loading thread has to agree with the ordinary one that there is no font.
    EXPECT_EQ(GUIStyleBindings::GetFontInternalDuringLoadingThread(style), nullptr);
    EXPECT_EQ(ScriptingStringToString(GUIStyleBindings::get_name(style)), "");
    EXPECT_EQ(GUIStyleBindings::get_fontSize(style), 0);
}

TEST_F(GUIStyleBindingsTest, WordWrapTakesEveryNonZeroByteAsTrue)
{
    ScriptingObjectPtr style = NewStyle();
    // 2 has its lowest bit clear and 255 has its highest set, so neither a test of one bit nor a
    // comparison with 1 would pass for the whole list.
    for (const uint8_t value : {1, 2, 127, 255})
    {
        // Back to false first, or the true left by the previous value would satisfy the check.
        GUIStyleBindings::set_wordWrap(style, 0);
        // The argument is a uint8_t so that the byte itself, such as 2, is handed over and not a
        // bool's 0 or 1.
        CallInternalCall<void, ScriptingObjectPtr, uint8_t>("KestuEngine.GUIStyle::set_wordWrap", style, value);
        // Printed as an int because a uint8_t would be streamed as a character.
        EXPECT_TRUE(GUIStyleBindings::get_wordWrap(style)) << int(value);
    }
    GUIStyleBindings::set_wordWrap(style, 0);
    EXPECT_FALSE(GUIStyleBindings::get_wordWrap(style));
}

// The flags are set to the opposite of a new style's: rich text and stretched width go from true
// to false, stretched height from false to true. A setter that did nothing would therefore be
// noticed.
TEST_F(GUIStyleBindingsTest, TheSettersWriteTheNativeStyle)
{
    ScriptingObjectPtr style = NewStyle();
    GUIStyleBindings::set_alignment(style, 4);
    GUIStyleBindings::set_richText(style, false);
    GUIStyleBindings::set_clipping(style, 1);
    GUIStyleBindings::set_imagePosition(style, 2);
    // The two offsets differ, so bindings that mixed up content and clip offset would fail below.
    const Vector2f offset(1.5f, -2.0f), clip(3, 4);
    GUIStyleBindings::INTERNAL_set_contentOffset(style, &offset);
    GUIStyleBindings::INTERNAL_set_Internal_clipOffset(style, &clip);
    GUIStyleBindings::set_fixedWidth(style, 20.0f);
    GUIStyleBindings::set_fixedHeight(style, 10.0f);
    GUIStyleBindings::set_stretchWidth(style, false);
    GUIStyleBindings::set_stretchHeight(style, true);
    GUIStyleBindings::set_fontSize(style, 14);
    GUIStyleBindings::set_fontStyle(style, 3);
    const GUIStyle& native = NativeStyle(style);
    EXPECT_EQ(native.m_Alignment, 4);
    EXPECT_FALSE(native.m_RichText);
    EXPECT_EQ(native.m_TextClipping, 1);
    EXPECT_EQ(native.m_ImagePosition, 2);
    EXPECT_EQ(native.m_ContentOffset, offset);
    EXPECT_EQ(native.m_ClipOffset, clip);
    EXPECT_EQ(native.m_FixedWidth, 20.0f);
    EXPECT_EQ(native.m_FixedHeight, 10.0f);
    EXPECT_FALSE(native.m_StretchWidth);
    EXPECT_TRUE(native.m_StretchHeight);
    EXPECT_EQ(native.m_FontSize, 14);
    EXPECT_EQ(native.m_FontStyle, 3);
    // Both getters write into this one vector, so the second has to replace the first's (1.5, -2)
    // with (3, 4).
    Vector2f read;
    GUIStyleBindings::INTERNAL_get_contentOffset(style, &read);
    EXPECT_EQ(read, offset);
    GUIStyleBindings::INTERNAL_get_Internal_clipOffset(style, &read);
    EXPECT_EQ(read, clip);
}

TEST_F(GUIStyleBindingsTest, ANullFontIsNone)
{
    ScriptingObjectPtr style = NewStyle();
    // A new style has no font already, so some other ID is put in first for the null to clear.
    // Only the ID is compared, so no font object is needed for it.
    NativeStyle(style).m_Font = PPtr<TextRendering::Font>(12345);
    GUIStyleBindings::SetFontInternal(style, nullptr);
    EXPECT_EQ(NativeStyle(style).m_Font.GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(GUIStyleBindings::GetFontInternal(style), nullptr);
}

TEST_F(GUIStyleBindingsTest, ACopyHasItsOwnName)
{
    ScriptingObjectPtr source = NewStyle();
    GUIStyleBindings::set_name(source, ScriptingStringNew("button"));
    // A field besides the name, to see that the copy takes the rest of the record too.
    NativeStyle(source).m_Padding.m_Left = 6;
    // Made without Init, because InitCopy gives the object its record.
    ScriptingObjectPtr copy = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
    GUIStyleBindings::InitCopy(copy, source);
    EXPECT_EQ(ScriptingStringToString(GUIStyleBindings::get_name(copy)), "button");
    EXPECT_EQ(NativeStyle(copy).m_Padding.m_Left, 6);
    // Renaming the copy must leave the source at "button"; if the two shared a record or the
    // name's storage, both would read "toggle".
    GUIStyleBindings::set_name(copy, ScriptingStringNew("toggle"));
    EXPECT_EQ(ScriptingStringToString(GUIStyleBindings::get_name(source)), "button");
    EXPECT_EQ(ScriptingStringToString(GUIStyleBindings::get_name(copy)), "toggle");
    // The copy didn't come from NewStyle, so the fixture doesn't know of it and the test cleans it
    // up.
    GUIStyleBindings::Cleanup(copy);
}

TEST_F(GUIStyleBindingsTest, CopyingAStyleWithoutRecordRaisesGetRefAndLeavesNone)
{
    ScriptingObjectPtr copy = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
    ScriptingObjectPtr bare = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
    // Both ways of having no source record: an object that was never initialised, and no object.
    // The cast gives the two list elements one type, which the loop's list needs.
    for (ScriptingObjectPtr source : {bare, static_cast<ScriptingObjectPtr>(nullptr)})
    {
        ExpectRaises("InitCopy", [&] { GUIStyleBindings::InitCopy(copy, source); }, "System.NullReferenceException", "GetRef");
        // Checked after each attempt: a failed copy leaves the target without a record, so the
        // second attempt starts from the same state as the first.
        EXPECT_EQ(ScriptingObjectGetCachedPtr(copy), nullptr);
    }
}

TEST_F(GUIStyleBindingsTest, StatesAndOffsetsAreAddressedInDeclarationOrder)
{
    ScriptingObjectPtr style = NewStyle();
    GUIStyle& native = NativeStyle(style);
    // The position here is the index script passes: 0 is normal, 3 focused, 4 the first of the
    // "on" states and 7 the last.
    const std::vector<GUIStyleState*> states = {&native.m_Normal,   &native.m_Hover,   &native.m_Active,   &native.m_Focused,
                                                &native.m_OnNormal, &native.m_OnHover, &native.m_OnActive, &native.m_OnFocused};
    for (int32_t i = 0; i < 8; ++i)
    {
        // Cleared each round so that a call that wrote nothing couldn't pass with the previous
        // address.
        void* address = nullptr;
        GUIStyleBindings::INTERNAL_CALL_GetStyleStatePtr(style, i, &address);
        // Comparing addresses shows that the binding hands out the state inside the style and not
        // a copy, so writes through the pointer reach the style.
        EXPECT_EQ(address, states[i]) << i;
    }
    // Index 0 is the border, 1 the margin, 2 the padding and 3 the overflow.
    const std::vector<RectOffset*> offsets = {&native.m_Border, &native.m_Margin, &native.m_Padding, &native.m_Overflow};
    for (int32_t i = 0; i < 4; ++i)
    {
        void* address = nullptr;
        GUIStyleBindings::INTERNAL_CALL_GetRectOffsetPtr(style, i, &address);
        EXPECT_EQ(address, offsets[i]) << i;
    }

    ScriptingObjectPtr state = NewStyleState();
    // Differs from the opaque black of a new state in both red and alpha.
    const ColorRGBAf red(1, 0, 0, 0.5f);
    GUIStyleStateBindings::INTERNAL_set_textColor(state, &red);
    // Index 5 is the hover state of the "on" group. The normal state is checked as well and must
    // keep its opaque black.
    GUIStyleBindings::AssignStyleState(style, 5, ScriptingObjectGetCachedPtr(state));
    EXPECT_EQ(native.m_OnHover.m_TextColor, red);
    EXPECT_EQ(native.m_Normal.m_TextColor, ColorRGBAf(0, 0, 0, 1));
    RectOffset offset;
    // Four different sides, so that an exchange of two of them would show in the comparison.
    offset.m_Left = 1;
    offset.m_Right = 2;
    offset.m_Top = 3;
    offset.m_Bottom = 4;
    GUIStyleBindings::AssignRectOffset(style, 3, &offset);
    EXPECT_EQ(native.m_Overflow, offset);
}

TEST_F(GUIStyleBindingsTest, AStateOrOffsetIndexOutOfRangeRaisesBeforeAnythingIsWritten)
{
    ScriptingObjectPtr style = NewStyle();
    GUIStyleState state;
    RectOffset offset;
    // Starts at a known address, which the failing getters must leave in place; the last line of
    // the test compares it.
    void* address = &state;
    // -1 lies just below the range and 8 just past the last state, 7; 1000 is far outside.
    for (const int32_t index : {-1, 8, 1000})
    {
        ExpectRaises("GetStyleStatePtr", [&] { GUIStyleBindings::INTERNAL_CALL_GetStyleStatePtr(style, index, &address); },
                     "System.ArgumentOutOfRangeException");
        ExpectRaises("AssignStyleState", [&] { GUIStyleBindings::AssignStyleState(style, index, &state); }, "System.ArgumentOutOfRangeException");
    }
    // There are four offsets, so 4 is the first index too high.
    for (const int32_t index : {-1, 4})
    {
        ExpectRaises("GetRectOffsetPtr", [&] { GUIStyleBindings::INTERNAL_CALL_GetRectOffsetPtr(style, index, &address); },
                     "System.ArgumentOutOfRangeException");
        ExpectRaises("AssignRectOffset", [&] { GUIStyleBindings::AssignRectOffset(style, index, &offset); }, "System.ArgumentOutOfRangeException");
    }
    EXPECT_EQ(address, &state);
}

TEST_F(GUIStyleBindingsTest, AStyleOrStateWithoutRecordAndANullStylePointerRaiseGetRef)
{
    // Neither object goes through Init, so they have a class but no native record.
    ScriptingObjectPtr bare = ScriptingObjectNew(GetIMGUIBindingTestImage().style);
    ScriptingObjectPtr bareState = ScriptingObjectNew(GetIMGUIBindingTestImage().styleState);
    ScriptingObjectPtr content = NewGUIContent("x");
    const Rectf rect(0, 0, 10, 10);
    // The table mixes the ways a record can be absent: a script object without one, a null script
    // object and a null native pointer. The other arguments are valid, so the absent record is the
    // only reason to raise, and each call must give the same exception and message.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"get_name", [&] { GUIStyleBindings::get_name(bare); }},
        {"get_wordWrap", [&] { GUIStyleBindings::get_wordWrap(nullptr); }},
        {"GetFontInternal", [&] { GUIStyleBindings::GetFontInternal(bare); }},
        {"AssignStyleState from null", [&] { GUIStyleBindings::AssignStyleState(NewStyle(), 0, nullptr); }},
        {"GetBackgroundInternal", [&] { GUIStyleStateBindings::GetBackgroundInternal(bareState); }},
        {"Internal_GetLineHeight", [&] { GUIStyleBindings::Internal_GetLineHeight(nullptr); }},
        {"Internal_CalcHeight", [&] { GUIStyleBindings::Internal_CalcHeight(nullptr, content, 10.0f); }},
        {"Internal_Draw2", [&] { GUIStyleBindings::INTERNAL_CALL_Internal_Draw2(nullptr, &rect, content, 1, false); }},
        {"Internal_Draw", [&] {
             // Value-initialising the record leaves its style pointer null, which is what this
             // call needs.
             GUIStyleDrawArguments arguments{};
             GUIStyleBindings::Internal_Draw(content, &arguments);
         }},
    };
    for (const auto& entry : calls)
        ExpectRaises(entry.first, entry.second, "System.NullReferenceException", "GetRef");
    // Cleanup has to accept objects that never got a record.
    GUIStyleBindings::Cleanup(bare);
    GUIStyleStateBindings::Cleanup(bareState);
}

TEST_F(GUIStyleBindingsTest, ANewStateHasNoBackgroundAndOpaqueBlackText)
{
    ScriptingObjectPtr state = NewStyleState();
    const GUIStyleState& native = *static_cast<GUIStyleState*>(ScriptingObjectGetCachedPtr(state));
    EXPECT_EQ(native.m_TextColor, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(GUIStyleStateBindings::GetBackgroundInternal(state), nullptr);
    // The deserialization getter must agree that there is no background.
    EXPECT_EQ(GUIStyleStateBindings::GetBackgroundInternalFromDeserialization(state), nullptr);
}

TEST_F(GUIStyleBindingsTest, TheMouseTooltipIgnoresItsRectangle)
{
    const Rectf first(0, 0, 10, 10), second(50, 60, 5, 5);
    GUIStyleBindings::INTERNAL_CALL_SetMouseTooltip(ScriptingStringNew("tip"), &first);
    // Taken as a string of its own before the second call, which sets the tooltip in the GUI state
    // again.
    const std::string once = TooltipOf(GetGUIState());
    GUIStyleBindings::INTERNAL_CALL_SetMouseTooltip(ScriptingStringNew("tip"), &second);
    EXPECT_EQ(once, "tip");
    EXPECT_EQ(TooltipOf(GetGUIState()), once);
}

TEST_F(GUIStyleBindingsTest, DrawingANullContentWarnsOncePerCall)
{
    ScriptingObjectPtr style = NewStyle();
    // The record begins with the native style pointer, not the script object, followed by the
    // rectangle.
    GUIStyleDrawArguments arguments{ScriptingObjectGetCachedPtr(style), Rectf(0, 0, 20, 10), 0, 0, 0, 0};
    // Drops what set-up logged, so the counts below start at zero.
    log.Clear();
    GUIStyleBindings::Internal_Draw(nullptr, &arguments);
    EXPECT_EQ(log.CountContaining(kNullContentWarning), 1u);
    GUIStyleBindings::Internal_Draw(nullptr, &arguments);
    EXPECT_EQ(log.CountContaining(kNullContentWarning), 2u);
    // Empty content isn't null content: the count stays at 2.
    GUIStyleBindings::Internal_Draw(NewGUIContent(""), &arguments);
    EXPECT_EQ(log.CountContaining(kNullContentWarning), 2u);
}

TEST_F(GUIStyleBindingsTest, MeasuringUsesTheFixedSizesOfTheStyle)
{
    ScriptingObjectPtr style = NewStyle();
    // Both sizes are fixed, so the empty content plays no part in the results.
    GUIStyleBindings::set_fixedWidth(style, 40.0f);
    GUIStyleBindings::set_fixedHeight(style, 18.0f);
    void* native = ScriptingObjectGetCachedPtr(style);
    ScriptingObjectPtr content = NewGUIContent("");
    // The style's 18 is the answer whatever the text would need in the 100 units of width offered.
    EXPECT_EQ(GUIStyleBindings::Internal_CalcHeight(native, content, 100.0f), 18.0f);
    // Start at zero, so the 40 in both must come from the call. A fixed width leaves no range:
    // minimum and maximum are equal.
    float minWidth = 0, maxWidth = 0;
    GUIStyleBindings::Internal_CalcMinMaxWidth(native, content, &minWidth, &maxWidth);
    EXPECT_EQ(minWidth, 40.0f);
    EXPECT_EQ(maxWidth, 40.0f);
    Vector2f size;
    GUIStyleBindings::Internal_CalcSize(native, content, &size);
    EXPECT_EQ(size, Vector2f(40.0f, 18.0f));
}
} // namespace
