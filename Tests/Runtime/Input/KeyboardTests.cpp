/*
 * Drives the on-screen keyboard through its script-level functions and checks the delegate, the
 * text inputs and the answers given back. KeyboardShow sets up the single KeyboardDelegate,
 * KeyboardSetVisible brings it up, UISoftwareKeyboard then types, taps or moves, and
 * KeyboardGetText and the state queries report the outcome. The delegate, the soft keyboard, the
 * input-hidden setting and the platform facts are shared by the whole process, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"
#include "Runtime/Input/Keyboard/EmojiFilter.h"
#include "Runtime/Input/Keyboard/Keyboard.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class KeyboardTest : public ::testing::Test
{
protected:
    // The facts are copied in the initialiser list, before the body points them at this test's
    // view.
    KeyboardTest() : mainView(MakeObject<UIView>(CGRectMake(0, 0, 320, 480))), saved(GetInputPlatformFacts())
    {
        GetInputPlatformFacts().mainView = mainView.get();
        UISoftwareKeyboard::shared().SetScreenBounds(CGRectMake(0, 0, 320, 480));
    }
    ~KeyboardTest() override
    {
        KeyboardDelegate::Destroy();
        UISoftwareKeyboard::shared().Reset();
        KeyboardSetInputHidden(false);
        // Leaves no delegate behind whatever the resets above did; the tests that start without a
        // keyboard depend on that.
        KeyboardDelegate::Destroy();
        // Runs before the mainView member is released, so the facts don't keep a pointer to a dead
        // view.
        GetInputPlatformFacts() = saved;
    }

    // Opens a single-line keyboard as a script would and shows it.
    void Open(int32_t type, const char* text = "start", bool multiline = false)
    {
        // Autocorrection is on, and secure entry and the alert look are off.
        KeyboardShow(type, true, multiline, false, false, text, "hint");
        KeyboardSetVisible(true);
    }
    KeyboardDelegate& Keyboard() { return KeyboardDelegate::Instance(); }

    StrongRef<UIView> mainView;
    InputPlatformFacts saved;
};

TEST_F(KeyboardTest, EngineKeyboardTypesMapToPlatformTypesWithTheDecimalPadLeftOut)
{
    // Indexed by engine type. Type 8 falls back to 0, the default keyboard, while the others keep
    // their number.
    const int32_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10};
    for (int32_t type = 0; type <= 10; ++type)
        EXPECT_EQ(KeyboardTypeToPlatform(type), expected[type]) << type;
    EXPECT_EQ(KeyboardTypeToPlatform(-1), 0);
    EXPECT_EQ(KeyboardTypeToPlatform(11), 0);

    KeyboardShow(8, false, false, true, true, "x", nullptr);
    // Read again after the second KeyboardShow, so the test relies on the same text field being
    // reused and reconfigured.
    const UITextInputTraits& traits = Keyboard().textField()->traits();
    EXPECT_EQ(traits.keyboardType, UIKeyboardTypeDefault);
    EXPECT_EQ(traits.autocorrectionType, UITextAutocorrectionTypeNo);
    EXPECT_EQ(traits.keyboardAppearance, UIKeyboardAppearanceAlert);
    EXPECT_TRUE(traits.secureTextEntry);
    KeyboardShow(4, true, false, false, false, "x", nullptr);
    EXPECT_EQ(traits.keyboardType, UIKeyboardTypeNumberPad);
    EXPECT_EQ(traits.autocorrectionType, UITextAutocorrectionTypeDefault);
    EXPECT_EQ(traits.keyboardAppearance, UIKeyboardAppearanceDefault);
}

TEST_F(KeyboardTest, AddressAndSearchKeyboardsGetNoCapitalsAndAllOthersSentences)
{
    for (int32_t type = 0; type <= 10; ++type)
    {
        // Even types open the multi-line view and odd ones the single-line field, so the rule is
        // checked on both: 3 and 7 in the field, 10 in the view.
        KeyboardShow(type, true, type % 2 == 0, false, false, "x", nullptr);
        UITextInputView* input = Keyboard().inputView();
        const bool none = type == 3 || type == 7 || type == 10;
        EXPECT_EQ(input->traits().autocapitalizationType, none ? UITextAutocapitalizationTypeNone : UITextAutocapitalizationTypeSentences) << type;
    }
}

TEST_F(KeyboardTest, HidingTheInputIsRefusedForNumberPads)
{
    // The setting is made once and outlives the number pad: type 4 overrides it for its own
    // keyboard, and the type 0 keyboard opened next is hidden again.
    KeyboardSetInputHidden(true);
    Open(4);
    EXPECT_FALSE(Keyboard().inputHidden());
    EXPECT_FALSE(Keyboard().editView()->isHidden());
    Open(0);
    EXPECT_TRUE(Keyboard().inputHidden());
    EXPECT_TRUE(Keyboard().editView()->isHidden());
    EXPECT_EQ(Keyboard().textField()->traits().returnKeyType, UIReturnKeyDone);
}

TEST(EmojiFilter, EmojiAreFoundPerComposedCharacterSequence)
{
    const struct
    {
        // Lengths count UTF-16 units, so U+1F600 is two of them. The lone surrogate is built by
        // count because a literal may not name one.
        std::u16string text;
        bool emoji;
    } cases[] = {
        {u"a", false},
        {u"hello", false},
        {u"\u2764", true},
        {u"I \u2764 it", true},
        {u"\U0001F1E6\U0001F1EE", true},  // a flag: two regional indicators
        {u"\U0001F600", true},
        {u"\U0001FA00", false},           // past the emoji block
        {u"1\u20E3", true},
        {u"1\uFE0F\u20E3", false},        // the second unit is the selector
        {u"\u00A9", true},
        {u"\u00E9", false},
        {u"e\u0301", false},
        {std::u16string(1, char16_t(0xD83D)), false},  // a lone high surrogate
    };
    for (const auto& test : cases)
        EXPECT_EQ(ContainsEmoji(test.text.data(), test.text.size()), test.emoji) << UTF8FromUTF16(test.text);
}

TEST_F(KeyboardTest, TypedEmojiAreRefusedAndOtherTextReachesTheInput)
{
    Open(0, "");
    UISoftwareKeyboard& keys = UISoftwareKeyboard::shared();
    EXPECT_TRUE(keys.TypeText("ok"));
    EXPECT_FALSE(keys.TypeText("\xE2\x9D\xA4"));  // U+2764
    EXPECT_FALSE(keys.TypeText("1\xE2\x83\xA3"));  // 1 U+20E3
    EXPECT_TRUE(keys.TypeText("1\xEF\xB8\x8F\xE2\x83\xA3"));
    // Refused text leaves nothing behind. The keycap typed with a selector gets through, as the
    // filter doesn't see that form as an emoji.
    EXPECT_EQ(KeyboardGetText(), core::string("ok1\xEF\xB8\x8F\xE2\x83\xA3"));
}

TEST_F(KeyboardTest, ShowingPositionsTheInputAboveTheKeyboardAndDoneKeepsTheText)
{
    Open(0, "start");
    KeyboardDelegate& keyboard = Keyboard();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_TRUE(keyboard.textField()->isFirstResponder());
    const CGRect editFrame = keyboard.editView()->frame();
    // The keyboard is 216 high and the input 40, so the input starts at 480 - 216 - 40 = 224. The
    // query area below covers both, 256 high from the same y.
    EXPECT_EQ(editFrame, CGRectMake(0, 480 - 216 - 40, 320, 40));
    EXPECT_EQ(keyboard.textField()->frame().size.width, 320 - 54 - 100);
    EXPECT_EQ(keyboard.queryArea(), CGRectMake(0, 480 - 216 - 40, 320, 216 + 40));

    UISoftwareKeyboard::shared().TypeText("!");
    int32_t location = -1;
    int32_t length = -1;
    KeyboardGetSelection(&location, &length);
    // The caret stands after the six characters of "start!" with nothing selected.
    EXPECT_EQ(location, 6);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(UISoftwareKeyboard::shared().TapToolbarItem(UIBarButtonSystemItemDone));
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardGetText(), core::string("start!"));
    // Done takes the input off the screen, yet the text can still be read.
    EXPECT_EQ(keyboard.editView()->superview(), nullptr);
}

TEST_F(KeyboardTest, CancelGivesBackTheTextTheKeyboardOpenedWith)
{
    Open(0, "before");
    UISoftwareKeyboard::shared().TypeText(" edited");
    EXPECT_EQ(KeyboardGetText(), core::string("before edited"));
    EXPECT_TRUE(UISoftwareKeyboard::shared().TapToolbarItem(UIBarButtonSystemItemCancel));
    // A cancelled keyboard counts as done too, so a caller has to ask about cancelling to tell the
    // two endings apart.
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), core::string("before"));
}

TEST_F(KeyboardTest, TheReturnKeyOfTheFieldEndsEditing)
{
    Open(0, "");
    UISoftwareKeyboard::shared().TypeText("name");
    UISoftwareKeyboard::shared().PressReturn();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), core::string("name"));
}

TEST_F(KeyboardTest, AFrameChangeToTheViewBottomIsASystemHideExceptDuringARotation)
{
    Open(0);
    KeyboardDelegate& keyboard = Keyboard();
    // Until FinishReorientation, a keyboard frame at y = 480, the bottom of the view, is not taken
    // as a hide.
    KeyboardDelegate::StartReorientation();
    UISoftwareKeyboard::shared().MoveTo(CGRectMake(0, 480, 320, 216));
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(keyboard.editView()->isHidden());
    KeyboardDelegate::FinishReorientation();

    // The same frame as before, which now counts as a hide and empties the query area.
    UISoftwareKeyboard::shared().MoveTo(CGRectMake(0, 480, 320, 216));
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(keyboard.editView()->isHidden());
    EXPECT_EQ(keyboard.queryArea(), CGRect());

    // Moving back into view makes the keyboard active again without a new KeyboardShow; the input
    // sits 40 above it, at 200 - 40 = 160.
    UISoftwareKeyboard::shared().MoveTo(CGRectMake(0, 200, 320, 216));
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(keyboard.queryArea().origin.y, 160.0);
}

TEST_F(KeyboardTest, TheMultiLineInputIsShorterOnDenseScreens)
{
    // The height depends on the density: 326 gives 75 and 264 gives 100. The keyboard is hidden
    // and opened again between the two.
    GetInputPlatformFacts().screenDPI = 326;
    Open(0, "", true);
    EXPECT_EQ(Keyboard().editView(), Keyboard().textView());
    EXPECT_EQ(Keyboard().editView()->frame().size.height, 75.0);
    EXPECT_EQ(Keyboard().textView()->inputAccessoryView(), Keyboard().viewToolbar());
    KeyboardHide();
    GetInputPlatformFacts().screenDPI = 264;
    Open(0, "", true);
    EXPECT_EQ(Keyboard().editView()->frame().size.height, 100.0);
}

TEST_F(KeyboardTest, OpeningANewKeyboardHidesTheOldOne)
{
    Open(0, "first");
    // No KeyboardSetVisible follows here, yet the new keyboard is active. Hiding the old one must
    // not show up as done, or a script would take the new keyboard for finished.
    KeyboardShow(0, true, true, false, false, "second", nullptr);
    EXPECT_FALSE(Keyboard().textField()->isFirstResponder());
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), core::string("second"));
}

TEST_F(KeyboardTest, WithoutAKeyboardQueriesAnswerNothing)
{
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardCanGetSelection());
    EXPECT_TRUE(KeyboardGetText().empty());
    // Starting from 5 shows that the call writes zeros instead of leaving its outputs alone.
    int32_t location = 5;
    int32_t length = 5;
    KeyboardGetSelection(&location, &length);
    EXPECT_EQ(location, 0);
    EXPECT_EQ(length, 0);
    // With no keyboard open these two have no result to check; they just have to return.
    KeyboardHide();
    KeyboardSetVisible(true);
}

TEST_F(KeyboardTest, ASecondInitializeIsReportedAndMakesNothing)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::InstanceIfExists();
    // Made after the first Initialize, so the single message counted belongs to the second.
    CapturedLog log;
    KeyboardDelegate::Initialize();
    EXPECT_EQ(KeyboardDelegate::InstanceIfExists(), first);
    EXPECT_EQ(log.CountContaining("[KeyboardDelegate Initialize] called after creating keyboard"), 1u);
}

TEST_F(KeyboardTest, AScriptKeyboardOpensAndMarksItselfForShowing)
{
    // Static so that the lambda can reach it without a capture, and zeroed below because a static
    // keeps its value when the test is repeated.
    static int pending = 0;
    pending = 0;
    GetInputPlatformFacts().setKeyboardShowPending = [] { ++pending; };
    TouchScreenKeyboard keyboard("text", 7, true, false, false, false, "mail");
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(keyboard.placeholder, core::string("mail"));
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(Keyboard().textField()->placeholder(), u"mail");
    EXPECT_EQ(Keyboard().textField()->traits().keyboardType, UIKeyboardTypeEmailAddress);
}
}
