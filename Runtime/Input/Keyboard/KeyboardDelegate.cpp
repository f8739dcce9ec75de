/*
 * Runs the on-screen keyboard session around one text view for multiline input and one text field
 * for single lines. setKeyboardParams selects the pair in use: m_InputView takes focus and holds
 * the text, m_EditView is the view placed above the keyboard. show attaches that view hidden and
 * requests focus; the system's frame notifications then lead to positionInput, which places it and
 * applies the hide wish. Done, Cancel, the return key or the end of field editing finish the
 * session through hide, while the system's own hiding goes through systemHideKeyboard.
 */
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/Keyboard/EmojiFilter.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Input/Touch/TouchInput.h"

namespace
{
// Owned here: Initialize or Instance creates it and Destroy deletes it.
KeyboardDelegate* s_Instance = nullptr;

void ReportToAssertionHandler(const char* message, int32_t line)
{
    LogMessageWithLocation(message, 0, "", line, kLogModeAssert);
}

UIView* MainView()
{
    return GetInputPlatformFacts().mainView;
}

// Number pads, phone pads and the decimal pad always show their input.
bool KeyboardTypeCanHideInput(int32_t type)
{
    switch (type)
    {
        case 0: case 1: case 2: case 3: case 7: case 9: case 10: return true;
        default: return false;
    }
}
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance != nullptr)
    {
        ReportToAssertionHandler("[KeyboardDelegate Initialize] called after creating keyboard", 128);
        return;
    }
    s_Instance = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new KeyboardDelegate();
    return *s_Instance;
}

KeyboardDelegate* KeyboardDelegate::InstanceIfExists()
{
    return s_Instance;
}

void KeyboardDelegate::Destroy()
{
    // Deleting null has no effect, so this may run without an instance. Clearing the pointer lets
    // a later Instance call build a new one.
    delete s_Instance;
    s_Instance = nullptr;
}

void KeyboardDelegate::StartReorientation()
{
    // While m_Rotating is set, systemHideKeyboard ignores hide notifications, so a rotation does
    // not end an active session.
    if (s_Instance != nullptr && s_Instance->m_Active)
        s_Instance->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (s_Instance != nullptr)
        s_Instance->m_Rotating = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (s_Instance != nullptr)
        ReportToAssertionHandler("You can have only one instance of KeyboardDelegate", 172);

    // A starting frame only; positionInput sets the real one once the keyboard's position is
    // known.
    m_TextView = MakeObject<UITextView>(CGRectMake(0, 480, 480, 30));
    m_TextView->setFontSize(18);
    m_TextView->setHidden(true);
    m_TextView->setDelegate(this);

    m_TextField = MakeObject<UITextField>(CGRectMake(0, 0, 120, 30));
    m_TextField->setBorderStyle(3);
    m_TextField->setFontSize(20);
    m_TextField->setClearButtonMode(1);
    m_TextField->setDelegate(this);

    m_ViewToolbar = createToolbarWithView(nullptr);
    // This toolbar wraps the text field, so the field must exist first. Moving, hiding or removing
    // the toolbar then takes the field with it.
    m_FieldToolbar = createToolbarWithView(m_TextField.get());

    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // The observers capture this, so their tokens are kept for the destructor to remove. A
    // notification without an end frame arrives as null and is ignored by keyboardDidShow.
    m_Observers.push_back(center.addObserver(UIKeyboardDidShowNotification, [this](const NSNotification& notification) {
        const auto frame = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        keyboardDidShow(frame != notification.userInfo.end() ? &frame->second : nullptr);
    }));
    m_Observers.push_back(center.addObserver(UIKeyboardWillHideNotification, [this](const NSNotification&) { keyboardWillHide(); }));
    m_Observers.push_back(center.addObserver(UIKeyboardDidChangeFrameNotification, [this](const NSNotification& notification) {
        const auto frame = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        if (frame != notification.userInfo.end())
            keyboardDidChangeFrame(frame->second);
    }));
    // Covers a field that loses focus without its Done button or return key: the session is still
    // marked done.
    m_Observers.push_back(center.addObserver(UITextFieldTextDidEndEditingNotification, [this](const NSNotification&) { textInputDone(); }));
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Observers and delegates are detached before focus is given up, because resigning ends
    // editing and would otherwise call back into an object being destroyed.
    for (int32_t token : m_Observers)
        NSNotificationCenter::defaultCenter().removeObserver(token);
    m_TextView->setDelegate(nullptr);
    m_TextField->setDelegate(nullptr);
    m_TextView->resignFirstResponder();
    m_TextField->resignFirstResponder();
    SetTouchViewKind(m_ViewToolbar.get(), -1);
    SetTouchViewKind(m_FieldToolbar.get(), -1);
    m_TextView->removeFromSuperview();
    m_FieldToolbar->removeFromSuperview();
}

// With a null view the bar holds just Done and Cancel. The button actions capture this, so they
// must not fire after the delegate is gone.
StrongRef<UIToolbar> KeyboardDelegate::createToolbarWithView(UIView* view)
{
    StrongRef<UIToolbar> toolbar = MakeObject<UIToolbar>(CGRectMake(0, 160, 320, 40));
    // Taps on the toolbar are the toolbar's, never game touches.
    SetTouchViewKind(toolbar.get(), kTouchViewIgnored);
    toolbar->setHidden(false);
    std::vector<UIBarButtonItem> items;
    if (view != nullptr)
    {
        UIBarButtonItem wrapped;
        wrapped.customView = StrongRef<UIView>(view);
        items.push_back(wrapped);
    }
    UIBarButtonItem doneItem;
    doneItem.systemItem = UIBarButtonSystemItemDone;
    doneItem.action = [this] { textInputDone(); };
    items.push_back(doneItem);
    UIBarButtonItem cancelItem;
    cancelItem.systemItem = UIBarButtonSystemItemCancel;
    cancelItem.action = [this] { textInputCancel(); };
    items.push_back(cancelItem);
    toolbar->setItems(std::move(items));
    return toolbar;
}

void KeyboardDelegate::setTextInputTraits(UITextInputView& input, const KeyboardParams& params, int32_t capitalization)
{
    UITextInputTraits& traits = input.traits();
    traits.keyboardType = params.keyboardType;
    traits.autocorrectionType = params.autocorrectionType;
    traits.secureTextEntry = params.secure;
    traits.keyboardAppearance = params.appearance;
    traits.autocapitalizationType = capitalization;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardParams& params)
{
    // The old session has to close while m_InputView and m_EditView still point at its views. hide
    // also sets m_Done, which is why the flags are reset at the end.
    if (m_Active)
        hide();
    // Kept apart from the view's text so that getText can return it after a cancel.
    m_InitialText = UTF16FromUTF8(params.text != nullptr ? params.text : "");
    m_Multiline = params.multiline;
    m_KeyboardType = params.keyboardType;
    // Addresses and web searches are typed without automatic capitals; other types capitalise
    // sentences.
    const bool noCapitals = params.keyboardType == UIKeyboardTypeURL || params.keyboardType == UIKeyboardTypeEmailAddress ||
                            params.keyboardType == UIKeyboardTypeWebSearch;
    const int32_t capitalization = noCapitals ? UITextAutocapitalizationTypeNone : UITextAutocapitalizationTypeSentences;
    if (m_Multiline)
    {
        m_TextView->setText(m_InitialText);
        setTextInputTraits(*m_TextView, params, capitalization);
        m_InputView = m_TextView.get();
        // In multiline mode both pointers name the text view; in single-line mode the edit view is
        // the toolbar around the field.
        m_EditView = m_TextView.get();
    }
    else
    {
        m_TextField->setText(m_InitialText);
        setTextInputTraits(*m_TextField, params, capitalization);
        m_TextField->setPlaceholder(UTF16FromUTF8(params.placeholder != nullptr ? params.placeholder : ""));
        m_InputView = m_TextField.get();
        m_EditView = m_FieldToolbar.get();
    }
    // Depends on m_KeyboardType, which must already hold the new type.
    shouldHideInput(m_PendingHideWish);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::showUI()
{
    UIView* mainView = MainView();
    // Stays hidden until positionInput has a keyboard frame to align it with; shown now, it would
    // appear at its old place.
    m_EditView->setHidden(true);
    if (mainView != nullptr)
        mainView->addSubview(m_EditView);
    // Comes after addSubview because UIKit gives focus only to a view that is in a window.
    m_InputView->becomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    m_InputView->resignFirstResponder();
    m_EditView->removeFromSuperview();
    m_EditView->setHidden(true);
}

void KeyboardDelegate::show()
{
    if (m_InputView != nullptr)
        showUI();
}

void KeyboardDelegate::hide()
{
    if (m_InputView != nullptr)
        hideUI();
    // Set even when no input was ever chosen. m_Active is not touched here; systemHideKeyboard
    // updates it when the keyboard goes.
    m_Done = true;
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    // Set before hide, so anything that reads the text while the views close already gets the
    // initial text.
    m_Canceled = true;
    hide();
}

bool KeyboardDelegate::textFieldShouldReturn(UITextField*)
{
    hide();
    return true;
}

bool KeyboardDelegate::textViewShouldBeginEditing(UITextView*)
{
    // Attached as editing starts, so the multiline keyboard carries its own Done and Cancel bar.
    m_TextView->setInputAccessoryView(m_ViewToolbar.get());
    return true;
}

bool KeyboardDelegate::shouldChangeText(UITextInputView*, const NSRange&, const std::u16string& replacement)
{
    // Refuses the replacement as a whole: pasting "ok" followed by an emoji inserts nothing. A
    // deletion has an empty replacement and passes.
    return !ContainsEmoji(replacement.data(), replacement.size());
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    // The wish alone is not enough: with type 4 the result is false even when hide is true.
    m_InputHidden = hide && KeyboardTypeCanHideInput(m_KeyboardType);
}

void KeyboardDelegate::updateInputHidden()
{
    // A pending wish is applied once; later calls reuse m_InputHidden until a new wish arrives.
    if (m_HideWishPending)
    {
        shouldHideInput(m_PendingHideWish);
        m_HideWishPending = false;
    }
    // Hiding the toolbar also hides its Done button, so the return key takes over that role.
    m_TextField->traits().returnKeyType = m_InputHidden ? UIReturnKeyDone : UIReturnKeyDefault;
    if (m_EditView != nullptr)
        m_EditView->setHidden(m_InputHidden);
    // In single-line mode the field is a separate view from its toolbar and needs its own flag; in
    // multiline mode this repeats the same setting.
    if (m_InputView != nullptr)
        m_InputView->setHidden(m_InputHidden);
}

void KeyboardDelegate::keyboardDidShow(const CGRect* endFrame)
{
    if (endFrame == nullptr || m_InputView == nullptr)
        return;
    UIView* mainView = MainView();
    // The null source view means window coordinates, which are converted to those of the main view
    // where the input is placed.
    const CGRect rect = mainView != nullptr ? mainView->convertRectFromView(*endFrame, nullptr) : *endFrame;
    positionInput(rect, rect.origin.x, rect.origin.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const CGRect& endFrame)
{
    // Must precede the branch, since systemHideKeyboard may clear it again.
    m_Active = true;
    UIView* mainView = MainView();
    const CGRect rect = mainView != nullptr ? mainView->convertRectFromView(endFrame, nullptr) : endFrame;
    const double viewHeight = mainView != nullptr ? mainView->bounds().size.height : 0.0;
    // A keyboard whose top reaches the bottom of the view has left the screen.
    if (rect.origin.y >= viewHeight)
        systemHideKeyboard();
    else
        positionInput(rect, rect.origin.x, rect.origin.y);
}

void KeyboardDelegate::keyboardWillHide()
{
    systemHideKeyboard();
}

void KeyboardDelegate::systemHideKeyboard()
{
    if (m_Rotating)
        return;
    // Stays active only if the edit view itself still has focus, which can be the text view in
    // multiline mode.
    m_Active = m_EditView != nullptr && m_EditView->isFirstResponder();
    if (m_EditView != nullptr)
        m_EditView->setHidden(true);
    // Makes queryArea report an empty rectangle once the keyboard is gone.
    m_Area = CGRect();
}

void KeyboardDelegate::positionInput(const CGRect& keyboard, double x, double y)
{
    if (m_EditView == nullptr)
        return;
    if (m_Multiline)
    {
        const double height = GetInputPlatformFacts().screenDPI > 300.0f ? 75.0 : 100.0;
        // The bottom edge meets the keyboard's top. With y = 600 and a DPI of 326 the height is
        // 75, so the view spans 525 to 600.
        m_EditView->setFrame(CGRectMake(0, y - height, keyboard.size.width, height));
    }
    else
    {
        m_EditView->setFrame(CGRectMake(0, y - 40, keyboard.size.width, 40));
        const CGRect field = m_TextField->frame();
        // The field keeps its origin and height within the toolbar and only its width follows the
        // keyboard: 375 gives 221.
        m_TextField->setFrame(CGRectMake(field.origin.x, field.origin.y, keyboard.size.width - 54 - 100, field.size.height));
    }
    m_Area = CGRectMake(x, y, keyboard.size.width, keyboard.size.height);
    // Comes last, so the views already have their new frames when they become visible.
    updateInputHidden();
}

CGRect KeyboardDelegate::queryArea() const
{
    // A visible edit view counts as covered area too. A keyboard at y 600, 216 high, with a
    // 40-high bar above it gives y 560 and height 256.
    if (m_EditView != nullptr && !m_EditView->isHidden())
        return CGRectUnion(m_Area, m_EditView->frame());
    return m_Area;
}

NSRange KeyboardDelegate::querySelection() const
{
    return m_InputView != nullptr ? m_InputView->selectedRange() : NSRange();
}

std::u16string KeyboardDelegate::getText() const
{
    // The view may still hold the edited text, so the cancel flag is checked first.
    if (m_Canceled)
        return m_InitialText;
    return m_InputView != nullptr ? m_InputView->text() : std::u16string();
}

void KeyboardDelegate::setText(const std::u16string& text)
{
    // Text set before the first setKeyboardParams is dropped. m_InitialText is left alone, so a
    // cancel still returns the opening text.
    if (m_InputView == nullptr)
        return;
    const InputPlatformFacts& facts = GetInputPlatformFacts();
    if (facts.osVersionMajor == 7)
    {
        // That release keeps stale text unless the whole document is replaced
        // through the input first.
        m_InputView->selectAll();
        m_InputView->insertText(text);
    }
    m_InputView->setText(text);
}
