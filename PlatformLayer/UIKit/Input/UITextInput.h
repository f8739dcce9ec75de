#pragma once
#include <cstdint>
#include <string>

#include "PlatformLayer/UIKit/Input/UIView.h"

// The platform's keyboard settings of a text input.
enum UIKeyboardType : int32_t
{
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
    UIKeyboardTypeDecimalPad = 8,
    UIKeyboardTypeTwitter = 9,
    UIKeyboardTypeWebSearch = 10,
};

enum UITextAutocorrectionType : int32_t
{
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

enum UITextAutocapitalizationType : int32_t
{
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};

enum UIKeyboardAppearance : int32_t
{
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceAlert = 1,
};

enum UIReturnKeyType : int32_t
{
    UIReturnKeyDefault = 0,
    UIReturnKeyDone = 9,
};

struct UITextInputTraits
{
    int32_t keyboardType = UIKeyboardTypeDefault;
    int32_t autocorrectionType = UITextAutocorrectionTypeDefault;
    int32_t autocapitalizationType = UITextAutocapitalizationTypeSentences;
    bool secureTextEntry = false;
    int32_t keyboardAppearance = UIKeyboardAppearanceDefault;
    int32_t returnKeyType = UIReturnKeyDefault;
};

// A range of UTF-16 units.
struct NSRange
{
    int64_t location = 0;
    int64_t length = 0;
};

class UITextInputView;
class UITextField;
class UITextView;

// What a text input asks its delegate.
class UITextInputDelegate
{
public:
    virtual ~UITextInputDelegate() = default;
    // Typing or pasting the replacement over the range; false refuses it.
    virtual bool shouldChangeText(UITextInputView* input, const NSRange& range, const std::u16string& replacement) = 0;
    // The return key of a text field.
    virtual bool textFieldShouldReturn(UITextField* field) = 0;
    // A text view about to take the focus.
    virtual bool textViewShouldBeginEditing(UITextView* view) = 0;
};

// Editable text (UTF-16, as the platform keeps it) with a selection and
// keyboard settings. Main thread.
class UITextInputView : public UIView
{
public:
    using UIView::UIView;

    const std::u16string& text() const { return m_Text; }
    // The caret goes to the end.
    void setText(const std::u16string& text);
    const NSRange& selectedRange() const { return m_Selection; }
    void setSelectedRange(const NSRange& range);
    void selectAll() { setSelectedRange(NSRange{0, static_cast<int64_t>(m_Text.size())}); }
    // Replaces the selection and puts the caret after the new text; the
    // delegate is not asked.
    void insertText(const std::u16string& text);

    UITextInputTraits& traits() { return m_Traits; }
    const UITextInputTraits& traits() const { return m_Traits; }
    double fontSize() const { return m_FontSize; }
    void setFontSize(double size) { m_FontSize = size; }
    // Not owned.
    void setDelegate(UITextInputDelegate* delegate) { m_Delegate = delegate; }
    UITextInputDelegate* delegate() const { return m_Delegate; }

    bool canBecomeFirstResponder() const override { return true; }
    // What the keyboard types: asks the delegate first; false when refused.
    bool typeText(const std::u16string& text);
    // Removes the selection, or the unit before the caret.
    void deleteBackward();
    // The return key.
    virtual void pressReturn() = 0;

private:
    std::u16string m_Text;
    NSRange m_Selection;
    UITextInputTraits m_Traits;
    double m_FontSize = 17.0;
    UITextInputDelegate* m_Delegate = nullptr;
};

// One line of text. When it loses the focus it posts
// "UITextFieldTextDidEndEditingNotification".
class UITextField : public UITextInputView
{
public:
    using UITextInputView::UITextInputView;

    const std::u16string& placeholder() const { return m_Placeholder; }
    void setPlaceholder(const std::u16string& placeholder) { m_Placeholder = placeholder; }
    int32_t borderStyle() const { return m_BorderStyle; }
    void setBorderStyle(int32_t style) { m_BorderStyle = style; }
    int32_t clearButtonMode() const { return m_ClearButtonMode; }
    void setClearButtonMode(int32_t mode) { m_ClearButtonMode = mode; }

    void pressReturn() override;

protected:
    void didResignFirstResponder() override;

private:
    std::u16string m_Placeholder;
    int32_t m_BorderStyle = 0;
    int32_t m_ClearButtonMode = 0;
};

// Several lines of text; asks its delegate before it takes the focus.
class UITextView : public UITextInputView
{
public:
    using UITextInputView::UITextInputView;

    UIView* inputAccessoryView() const { return m_AccessoryView.get(); }
    void setInputAccessoryView(UIView* view) { m_AccessoryView = StrongRef<UIView>(view); }

    bool canBecomeFirstResponder() const override;
    // A new line.
    void pressReturn() override;

private:
    StrongRef<UIView> m_AccessoryView;
};

constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

std::u16string UTF16FromUTF8(const std::string& text);
std::string UTF8FromUTF16(const std::u16string& text);
