#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/UIKit/Input/UITextInput.h"
#include "PlatformLayer/UIKit/Input/UIToolbar.h"

// What opening the keyboard asks for, in platform values.
struct KeyboardParams
{
    const char* text = nullptr;         // UTF-8; null for none
    const char* placeholder = nullptr;  // UTF-8; null for none
    int32_t keyboardType = UIKeyboardTypeDefault;
    int32_t autocorrectionType = UITextAutocorrectionTypeDefault;
    int32_t appearance = UIKeyboardAppearanceDefault;
    bool multiline = false;
    bool secure = false;
};

// The one on-screen keyboard of the process: a hidden multi-line text view
// and a single-line text field in a toolbar, one of which is shown above the
// platform keyboard. It follows the keyboard's notifications and reports
// text, selection, covered area and the done and cancelled states. Main
// thread only.
class KeyboardDelegate : public UITextInputDelegate
{
public:
    // Makes the instance; a second call is reported and makes nothing.
    static void Initialize();
    // The instance, made when absent.
    static KeyboardDelegate& Instance();
    // Null before Initialize or Instance.
    static KeyboardDelegate* InstanceIfExists();
    // Around an interface rotation: system hides are ignored meanwhile.
    static void StartReorientation();
    static void FinishReorientation();
    // Destroys the instance; at shut-down and in tests.
    static void Destroy();

    void setKeyboardParams(const KeyboardParams& params);
    void show();
    void hide();
    // Done button, end of editing, return key.
    void textInputDone();
    void textInputCancel();
    void shouldHideInput(bool hide);
    void updateInputHidden();
    // Applied by updateInputHidden; the C interface stores it.
    void SetPendingHideWish(bool hide) { m_PendingHideWish = hide; m_HideWishPending = true; }

    // Main-view points: the keyboard's area, with the input above it when shown.
    CGRect queryArea() const;
    NSRange querySelection() const;
    // The text the keyboard was opened with when cancelled.
    std::u16string getText() const;
    void setText(const std::u16string& text);

    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }
    bool canGetSelection() const { return m_CanGetSelection; }
    bool multiline() const { return m_Multiline; }
    bool inputHidden() const { return m_InputHidden; }

    UITextView* textView() const { return m_TextView.get(); }
    UITextField* textField() const { return m_TextField.get(); }
    UIToolbar* viewToolbar() const { return m_ViewToolbar.get(); }
    UIToolbar* fieldToolbar() const { return m_FieldToolbar.get(); }
    UIView* editView() const { return m_EditView; }
    UITextInputView* inputView() const { return m_InputView; }

    // UITextInputDelegate: emoji are refused.
    bool shouldChangeText(UITextInputView* input, const NSRange& range, const std::u16string& replacement) override;
    bool textFieldShouldReturn(UITextField* field) override;
    bool textViewShouldBeginEditing(UITextView* view) override;

    // Keyboard notifications; rectangles in screen points.
    void keyboardDidShow(const CGRect* endFrame);
    void keyboardWillHide();
    void keyboardDidChangeFrame(const CGRect& endFrame);

    ~KeyboardDelegate() override;

private:
    KeyboardDelegate();
    StrongRef<UIToolbar> createToolbarWithView(UIView* view);
    void setTextInputTraits(UITextInputView& input, const KeyboardParams& params, int32_t capitalization);
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void positionInput(const CGRect& keyboard, double x, double y);

    StrongRef<UITextView> m_TextView;
    StrongRef<UIToolbar> m_ViewToolbar;
    StrongRef<UITextField> m_TextField;
    StrongRef<UIToolbar> m_FieldToolbar;
    UITextInputView* m_InputView = nullptr;
    UIView* m_EditView = nullptr;
    CGRect m_Area;
    std::u16string m_InitialText;
    int32_t m_KeyboardType = UIKeyboardTypeDefault;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
    bool m_CanGetSelection = false;
    bool m_PendingHideWish = false;
    bool m_HideWishPending = false;
    std::vector<int32_t> m_Observers;
};
