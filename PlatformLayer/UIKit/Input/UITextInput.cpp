/*
 * Edits UTF-16 text through a selection that is kept inside the text by setText, setSelectedRange
 * and insertText. The keyboard paths, typeText and deleteBackward, ask the delegate first and then
 * change the text through insertText. Called directly, insertText skips that question.
 */
#include "PlatformLayer/UIKit/Input/UITextInput.h"

#include <algorithm>

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "PlatformLayer/Foundation/UnicodeConversion.h"

std::u16string UTF16FromUTF8(const std::string& text)
{
    std::u16string result(CountUTF16UnitsOfUTF8(text.data(), text.size()), u'\0');
    result.resize(UTF8ToUTF16(text.data(), text.size(), result.data()));
    return result;
}

std::string UTF8FromUTF16(const std::u16string& text)
{
    // Sized for the worst case, then cut to the length the conversion reports.
    std::string result(text.size() * kUTF8BytesPerUTF16Unit, '\0');
    size_t length = 0;
    UTF16ToUTF8(text.data(), text.size(), result.data(), length);
    result.resize(length);
    return result;
}

void UITextInputView::setText(const std::u16string& text)
{
    m_Text = text;
    m_Selection = NSRange{static_cast<int64_t>(m_Text.size()), 0};
}

void UITextInputView::setSelectedRange(const NSRange& range)
{
    const int64_t size = static_cast<int64_t>(m_Text.size());
    // The location is clamped first because it limits the length: in 5 units, {3, 9} becomes {3,
    // 2}.
    const int64_t location = std::clamp<int64_t>(range.location, 0, size);
    m_Selection = NSRange{location, std::clamp<int64_t>(range.length, 0, size - location)};
}

void UITextInputView::insertText(const std::u16string& text)
{
    // A caret is an empty range, so this then only inserts. With a selection, "abcd" with {1, 2}
    // and "X" becomes "aXd" with the caret at 2.
    m_Text.replace(static_cast<size_t>(m_Selection.location), static_cast<size_t>(m_Selection.length), text);
    m_Selection = NSRange{m_Selection.location + static_cast<int64_t>(text.size()), 0};
}

bool UITextInputView::typeText(const std::u16string& text)
{
    if (m_Delegate != nullptr && !m_Delegate->shouldChangeText(this, m_Selection, text))
        return false;
    insertText(text);
    return true;
}

void UITextInputView::deleteBackward()
{
    if (m_Selection.length == 0)
    {
        if (m_Selection.location == 0)
            return;
        // Selecting the unit before the caret lets both cases share one path: a caret at 3 becomes
        // {2, 1}.
        m_Selection = NSRange{m_Selection.location - 1, 1};
    }
    if (m_Delegate != nullptr && !m_Delegate->shouldChangeText(this, m_Selection, std::u16string()))
        return;
    insertText(std::u16string());
}

void UITextField::pressReturn()
{
    // The answer is not used: the field keeps the focus unless the delegate itself moves it.
    if (delegate() != nullptr)
        delegate()->textFieldShouldReturn(this);
}

void UITextField::didResignFirstResponder()
{
    // The focus has already left when this runs, so an observer no longer finds this field as
    // first responder.
    NSNotification notification;
    notification.name = UITextFieldTextDidEndEditingNotification;
    notification.object = this;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}

bool UITextView::canBecomeFirstResponder() const
{
    return delegate() == nullptr || delegate()->textViewShouldBeginEditing(const_cast<UITextView*>(this));
}

void UITextView::pressReturn()
{
    // Goes through typeText, so the delegate can refuse the new line.
    typeText(u"\n");
}
