/*
 * Edits a text field along three paths, which are key events run by a selection tick, direct
 * calls, and a simulated on-screen keyboard, and checks the value, the selection and the journal
 * of "changed" and "ended" entries. On the desktop platform the field edits in place; on the
 * keyboard platform in-place typing is ignored and a frame carries the keyboard's text into the
 * field. Starting to edit in place selects the whole text, so tests that append first put the
 * caret at the end. The keyboard fixture replaces shared platform state and puts it back in its
 * destructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"
#include "PlatformLayer/UIKit/Input/UIToolbar.h"
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Input/Keyboard/Keyboard.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Tests/Scripts/UI/Controls/InputFieldTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
using Journal = std::vector<std::string>;

// Key() takes the code and the character separately, so the select-all shortcut passes 97, u'a'
// and the control modifier, while backspace passes a code alone.
constexpr int32_t kBackspace = 8;
constexpr int32_t kReturn = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyC = 99;
constexpr int32_t kKeyV = 118;
constexpr int32_t kRight = 275;
constexpr int32_t kLeft = 276;

VurdelString* Str(const char* text) { return vurdel::NewString(text); }
// Null reads as "null", which keeps it apart from the empty string that copying a masked value has
// to produce.
std::string Utf8(VurdelString* text) { return text != nullptr ? vurdel::ToUTF8(text) : std::string("null"); }

TEST_F(InputFieldTest, FiltersOnTheFieldUseItsLiveSelection)
{
    // TypeChar changes nothing on the keyboard platform, so the desktop one is needed here.
    SetTestPlatform(kDesktopPlatform);
    NewField("-12");
    InputField_set_contentKind(field, kWholeNumber);
    InputField_set_caretIndex(field, 0);
    // A digit before the minus sign is refused, and the single journal entry below shows that the
    // refusal raises no change.
    InputField_TypeChar(field, u'5');
    EXPECT_EQ(Value(), "-12");
    // Anchor 1 and focus 0 select just the minus sign. The digit replaces it, so the sign no
    // longer stands behind the insertion and "-12" becomes "512".
    InputField_set_anchorIndex(field, 1);
    InputField_set_focusIndex(field, 0);
    InputField_TypeChar(field, u'5');
    EXPECT_EQ(Value(), "512");
    EXPECT_EQ(ControlJournal(), Journal({"changed:512"}));

    InputField_set_contentKind(field, kPersonName);
    // Words get a capital and the first apostrophe stays, but a second one is dropped: "o'neil"
    // gives "O'neil" while the later "o'hara" gives "Ohara".
    InputField_set_currentText(field, Str("anna o'neil o'hara"));
    EXPECT_EQ(Value(), "Anna O'neil Ohara") << "assigned values pass the filter character by character";
}

TEST_F(InputFieldTest, LimitsCutPastedAndAssignedValuesAndANegativeLimitIsNone)
{
    SetTestPlatform(kDesktopPlatform);
    NewField("");
    InputField_set_maxChars(field, 3);
    InputField_InsertTyped(field, Str("abcdef"));
    EXPECT_EQ(Value(), "abc");
    InputField_set_currentText(field, Str("uvwxyz"));
    EXPECT_EQ(Value(), "uvw");
    // A negative limit is stored as 0, and 0 does not cut: the three letters of the next value all
    // remain.
    InputField_set_maxChars(field, -4);
    EXPECT_EQ(field->m_MaxChars, 0);
    InputField_set_currentText(field, Str("a\nb\rc"));
    EXPECT_EQ(Value(), "abc") << "one line holds no line breaks";
}

TEST_F(InputFieldTest, SecretTextForcesOneMaskedLineAndAPlainEntryMakesTheKindUserDefined)
{
    NewField();
    InputField_set_lineMode(field, kMultiNewline);
    EXPECT_EQ(field->m_ContentKind, kFreeText) << "free text keeps any line mode";
    EXPECT_EQ(text->m_FontSettings->m_LineWrapMode, 0);
    // The kind brings its own line mode and entry kind, overriding the multi-line mode set above,
    // and the label's wrap mode goes from 0 to 1 with it.
    InputField_set_contentKind(field, kSecretText);
    EXPECT_EQ(field->m_LineMode, kOneLine);
    EXPECT_EQ(field->m_EntryKind, kMaskedEntry);
    EXPECT_EQ(text->m_FontSettings->m_LineWrapMode, 1);
    // An entry kind set by hand no longer matches the secret preset, so the content kind falls
    // back to user defined.
    InputField_set_inputEntryKind(field, kPlainEntry);
    EXPECT_EQ(field->m_ContentKind, kUserDefined);
    InputField_set_keyboardKind(field, 8);
    EXPECT_EQ(log.CountContaining("decimal pad"), 1u);
}

TEST_F(InputFieldTest, EscapeRestoresTheValueEditingBeganWithAndEndsEditing)
{
    NewField("abc");
    StartEditing();
    // Editing begins with "abc" selected; without this caret the "d" would replace the text
    // instead of following it.
    InputField_set_caretIndex(field, 3);
    Type("d");
    EXPECT_EQ(Value(), "abcd");
    Key(kEscape);
    EXPECT_FALSE(field->m_Editing);
    EXPECT_TRUE(field->m_EditCancelled);
    EXPECT_EQ(Value(), "abc");
    // Restoring the value is a change of its own, raised before the end event, so listeners hear
    // "abc" twice.
    EXPECT_EQ(ControlJournal(), Journal({"changed:abcd", "changed:abc", "ended:abc"}));
}

TEST_F(InputFieldTest, ReturnEndsOneLineEditingAndTypesALineFeedWithNewLines)
{
    NewField("ab");
    StartEditing();
    Key(kReturn, u'\n');
    EXPECT_FALSE(field->m_Editing);
    EXPECT_EQ(ControlJournal(), Journal({"ended:ab"}));

    ControlJournal().clear();
    InputField_set_lineMode(field, kMultiNewline);
    StartEditing();
    // Collapses the full selection that the new start of editing made, so the line break lands
    // after "ab".
    InputField_set_caretIndex(field, 2);
    // The key carries a carriage return here, yet the value receives a line feed.
    Key(kReturn, u'\r');
    EXPECT_TRUE(field->m_Editing);
    EXPECT_EQ(Value(), "ab\n");
    EXPECT_EQ(ControlJournal(), Journal({"changed:ab\n"}));
}

TEST_F(InputFieldTest, KeysEditMoveAndSelect)
{
    NewField("one two");
    StartEditing();
    EXPECT_EQ(field->m_AnchorIndex, 7) << "editing in place starts with everything selected";
    EXPECT_EQ(field->m_FocusIndex, 0);
    // Collapses the selection to the start; with all seven characters selected, backspace would
    // have text to remove.
    InputField_set_caretIndex(field, 0);
    ControlJournal().clear();
    Key(kBackspace);
    EXPECT_EQ(Value(), "one two");
    EXPECT_TRUE(ControlJournal().empty()) << "backspace at the start raises nothing";

    // From 0 the word step passes "one" and the space and stops before "two", at 4. Two shifted
    // steps then extend the focus to 6, which selects "tw".
    Key(kRight, 0, kModifierControl);
    EXPECT_EQ(InputField_get_liveFocusIndex(field), 4) << "a word step";
    Key(kRight, 0, kModifierShift);
    Key(kRight, 0, kModifierShift);
    EXPECT_EQ(Utf8(InputField_SelectedText(field)), "tw");
    Key(kLeft);
    EXPECT_EQ(InputField_get_liveAnchorIndex(field), 4) << "left without shift collapses to the selection's start";
    EXPECT_EQ(InputField_get_liveFocusIndex(field), 4);
    // With the caret at 4 the character removed is the space at index 3, which joins the words.
    Key(kBackspace);
    EXPECT_EQ(Value(), "onetwo");
    Key(kKeyA, u'a', kModifierControl);
    EXPECT_EQ(Utf8(InputField_SelectedText(field)), "onetwo");
    Type("x");
    EXPECT_EQ(Value(), "x");
}

TEST_F(InputFieldTest, TheSelectAllCommandSelectsEverything)
{
    NewField("abc");
    StartEditing();
    // Editing started with everything selected, so the selection has to be collapsed first for the
    // command to have a visible effect.
    InputField_set_caretIndex(field, 1);
    InputEvent command;
    command.type = 14;
    command.SetCommandName("SelectAll");
    GetGUIEventManager().QueueEvent(command);
    InputEvent other;
    other.type = 14;
    other.SetCommandName("Copy");
    GetGUIEventManager().QueueEvent(other);
    Tick();
    EXPECT_EQ(InputField_get_liveAnchorIndex(field), 3);
    EXPECT_EQ(InputField_get_liveFocusIndex(field), 0);
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u) << "the tick takes every queued event";
}

TEST_F(InputFieldTest, CopyOfAMaskedValueWritesAnEmptyStringAndPasteTypesTheBuffer)
{
    NewField("secret");
    InputField_set_contentKind(field, kSecretText);
    StartEditing();
    // A known earlier text proves that the masked copy writes an empty string rather than leaving
    // the clipboard alone.
    InputField_set_clipboardText(Str("before"));
    Key(kKeyA, u'a', kModifierControl);
    Key(kKeyC, u'c', kModifierControl);
    EXPECT_EQ(Utf8(InputField_get_clipboardText()), "");

    InputField_set_inputEntryKind(field, kPlainEntry);
    Key(kKeyA, u'a', kModifierControl);
    Key(kKeyC, u'c', kModifierControl);
    EXPECT_EQ(Utf8(InputField_get_clipboardText()), "secret");
    // Drops the selection left by select-all, so the paste appends to "secret" instead of
    // replacing it.
    InputField_set_caretIndex(field, 6);
    // The hex escape ends at "!", which is no hex digit, so the buffer holds two characters and
    // one of them is typed.
    InputField_set_clipboardText(Str("\x01!"));
    Key(kKeyV, u'v', kModifierControl);
    EXPECT_EQ(Value(), "secret!") << "control characters of the buffer are not typed";
}

TEST_F(InputFieldTest, ReadOnlyFieldsIgnoreKeysPasteAndTyping)
{
    NewField("fixed");
    InputField_set_readOnlyMode(field, true);
    StartEditing();
    // With the caret after the last letter, backspace would have a character to delete if the
    // field were writable.
    InputField_set_caretIndex(field, 5);
    Type("zz");
    Key(kBackspace);
    InputField_set_clipboardText(Str("paste"));
    Key(kKeyV, u'v', kModifierControl);
    InputField_TypeChar(field, u'q');
    InputField_InsertTyped(field, Str("more"));
    EXPECT_EQ(Value(), "fixed");
    EXPECT_TRUE(ControlJournal().empty());
}

TEST_F(InputFieldTest, InPlaceTypingIsIgnoredWhereTheKeyboardTypes)
{
    SetTestPlatform(kKeyboardPlatform);
    NewField("ab");
    InputField_set_caretIndex(field, 2);
    InputField_TypeChar(field, u'c');
    InputField_InsertTyped(field, Str("cd"));
    EXPECT_EQ(Value(), "ab");
}

// The platform's on-screen keyboard over a main view of 320 by 480 points;
// the user types and taps through the simulated keyboard.
class InputFieldKeyboardTest : public InputFieldTest
{
protected:
    // The facts are copied into saved before the body overwrites their main view, since members
    // are initialised before the body runs.
    InputFieldKeyboardTest() : mainView(MakeObject<UIView>(CGRectMake(0, 0, 320, 480))), saved(GetInputPlatformFacts())
    {
        GetInputPlatformFacts().mainView = mainView.get();
        UISoftwareKeyboard::shared().SetScreenBounds(CGRectMake(0, 0, 320, 480));
    }
    // Restoring the facts last in the body drops their raw pointer to mainView before that member
    // is released, as members are destroyed after the body.
    ~InputFieldKeyboardTest() override
    {
        KeyboardDelegate::Destroy();
        UISoftwareKeyboard::shared().Reset();
        KeyboardSetInputHidden(false);
        GetInputPlatformFacts() = saved;
    }
    // Editing starts in the next late update; the shell shows the keyboard
    // at its next repaint.
    void Open()
    {
        SetTestPlatform(kKeyboardPlatform);
        InputField_BeginEditing(field);
        RunFrame();
        ASSERT_TRUE(field->m_Editing);
        ASSERT_NE(field->m_NativeKeyboard, nullptr);
        // Takes the place of the shell's repaint, so a test can type as soon as Open returns.
        KeyboardSetVisible(true);
    }

    StrongRef<UIView> mainView;
    InputPlatformFacts saved;
};

TEST_F(InputFieldKeyboardTest, TypingOnTheKeyboardFillsTheValueAndDoneEndsEditing)
{
    NewField("");
    InputField_set_contentKind(field, kLettersAndDigits);
    Open();
    EXPECT_EQ(KeyboardGetText(), core::string(""));
    // The hyphen fails the filter, and the four characters typed before one frame raise a single
    // change, "ab1".
    ASSERT_TRUE(UISoftwareKeyboard::shared().TypeText("ab-1"));
    RunFrame();
    EXPECT_EQ(Value(), "ab1") << "the keyboard's text goes through the filter";
    EXPECT_EQ(KeyboardGetText(), core::string("ab1")) << "and the keyboard shows what the field kept";
    ASSERT_TRUE(UISoftwareKeyboard::shared().TapToolbarItem(UIBarButtonSystemItemDone));
    // The tap takes effect in the field during the next frame, which also lets go of the native
    // keyboard.
    RunFrame();
    EXPECT_FALSE(field->m_Editing);
    EXPECT_FALSE(field->m_EditCancelled);
    EXPECT_EQ(field->m_NativeKeyboard, nullptr);
    EXPECT_EQ(ControlJournal(), Journal({"changed:ab1", "ended:ab1"}));
}

TEST_F(InputFieldKeyboardTest, CancelOnTheKeyboardRestoresTheValue)
{
    NewField("keep");
    Open();
    ASSERT_TRUE(UISoftwareKeyboard::shared().TypeText(" more"));
    RunFrame();
    EXPECT_EQ(Value(), "keep more");
    ASSERT_TRUE(UISoftwareKeyboard::shared().TapToolbarItem(UIBarButtonSystemItemCancel));
    RunFrame();
    EXPECT_FALSE(field->m_Editing);
    EXPECT_TRUE(field->m_EditCancelled);
    EXPECT_EQ(Value(), "keep");
    EXPECT_EQ(ControlJournal().back(), "ended:keep");
}

TEST_F(InputFieldKeyboardTest, AReturnOfALineThatSubmitsEndsEditingWithTheTextBeforeIt)
{
    NewField("");
    InputField_set_lineMode(field, kMultiSubmit);
    Open();
    // The text is cut at the line break: "one" stays in the field and on the keyboard, and "two"
    // is dropped.
    ASSERT_TRUE(UISoftwareKeyboard::shared().TypeText("one\ntwo"));
    RunFrame();
    EXPECT_FALSE(field->m_Editing);
    EXPECT_EQ(KeyboardGetText(), core::string("one"));
    EXPECT_EQ(ControlJournal().back(), "ended:one");
}
}
