/*
 * Decides what the input field accepts and what a key means, as plain functions that keep no state
 * and touch no scene object. A key event is sorted by ClassifyKey; typed characters are mapped by
 * TypedCharacter and judged by FilterCharRule, which hands over to the number, name or email
 * filter. Whole assigned values take another path through CleanAssignedValue, which strips
 * characters but applies no filter. The word functions return caret indexes from 0 to the text
 * length. In the character functions a result of 0 means that nothing is to be inserted.
 */
#include "Scripts/UI/Controls/InputFieldRules.h"

#include <algorithm>
#include <cwctype>

namespace KestuEngine::UI
{
namespace
{
using namespace InputFieldTexts;

bool IsAsciiDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsAsciiUpper(char16_t ch) { return ch >= u'A' && ch <= u'Z'; }
bool IsAsciiLower(char16_t ch) { return ch >= u'a' && ch <= u'z'; }
bool IsAsciiAlnum(char16_t ch) { return IsAsciiDigit(ch) || IsAsciiUpper(ch) || IsAsciiLower(ch); }
bool Contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

// Latin-1 letters have their case pairs 0x20 apart, except the two without
// a partner in the block.
bool IsLatin1Upper(char16_t ch) { return ch >= 0xC0 && ch <= 0xDE && ch != 0xD7; }
bool IsLatin1Lower(char16_t ch) { return ch >= 0xDF && ch <= 0xFF && ch != 0xF7; }
// Above 0xFF the answer comes from the C library and so depends on the current locale; ASCII and
// Latin-1 are decided by the ranges here.
bool IsUpperLetter(char16_t ch) { return IsAsciiUpper(ch) || IsLatin1Upper(ch) || (ch > 0xFF && std::iswupper(ch)); }
bool IsLowerLetter(char16_t ch) { return IsAsciiLower(ch) || IsLatin1Lower(ch) || (ch > 0xFF && std::iswlower(ch)); }
bool IsLetter(char16_t ch)
{
    // These three Latin-1 letters count as neither upper nor lower case here, so the name filter
    // passes them unchanged.
    return IsUpperLetter(ch) || IsLowerLetter(ch) || ch == 0xAA || ch == 0xB5 || ch == 0xBA || (ch > 0xFF && std::iswalpha(ch));
}
char16_t ToUpper(char16_t ch)
{
    // 0xDF and 0xFF have no capital 0x20 below them: 0xFF would turn into 0xDF, another small
    // letter. For the others the shift works, as in 0xE9 to 0xC9.
    if (IsAsciiLower(ch) || (IsLatin1Lower(ch) && ch != 0xDF && ch != 0xFF))
        return static_cast<char16_t>(ch - 0x20);
    if (ch > 0xFF)
        return static_cast<char16_t>(std::towupper(ch));
    return ch;
}
char16_t ToLower(char16_t ch)
{
    if (IsAsciiUpper(ch) || IsLatin1Upper(ch))
        return static_cast<char16_t>(ch + 0x20);
    if (ch > 0xFF)
        return static_cast<char16_t>(std::towlower(ch));
    return ch;
}

// An index outside the text reads as a null character, so the name filter can look left of the
// first character and at the end of the text without its own range checks.
char16_t CharAt(std::u16string_view text, int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(index)] : u'\0';
}
bool IsSpaceOrApostrophe(char16_t ch) { return ch == u' ' || ch == kApostrophe[0]; }

char16_t FilterNumber(bool decimal, std::u16string_view text, int32_t pos, LiveSelection live, char16_t ch)
{
    // Nothing goes in front of a leading dash unless the selection spans it.
    const bool selectionSpansDash = (live.anchor == 0 && live.focus > 0) || (live.focus == 0 && live.anchor > 0);
    // With the text "-5" and a bare caret at 0, even a digit is refused, as it would land before
    // the dash. With anchor 0 and focus 2 the dash is part of the selection and the digit passes.
    if (pos == 0 && !text.empty() && text[0] == u'-' && !selectionSpansDash)
        return 0;
    if (IsAsciiDigit(ch))
        return ch;
    // One separator at most: "1.5" takes no second one, and the integer filter takes none at all.
    if (ch == u'.' && decimal && !Contains(text, kDecimalSeparator))
        return ch;
    // A dash passes at the start, or when either end of the selection is at 0. In "12" with anchor
    // 0 and focus 2 it is accepted even if pos is 2.
    if (ch == u'-' && (pos == 0 || live.anchor == 0 || live.focus == 0))
        return ch;
    return 0;
}

// Corrects the case of letters instead of refusing them. Typing "aNN lee" gives "Ann Lee": a small
// letter at the start or after a space is raised, and a capital inside a word is lowered. After an
// apostrophe either case is kept.
char16_t FilterName(std::u16string_view text, int32_t pos, char16_t ch)
{
    const char16_t before = CharAt(text, pos - 1);
    const char16_t at = CharAt(text, pos);
    if (IsLetter(ch))
    {
        if (IsLowerLetter(ch) && (pos == 0 || before == u' '))
            return ToUpper(ch);
        if (IsUpperLetter(ch) && pos > 0 && !IsSpaceOrApostrophe(before))
            return ToLower(ch);
        return ch;
    }
    // A space may not touch another space or an apostrophe on either side. At pos 0 there is no
    // left neighbour, so only the character at pos counts.
    if (ch == u' ')
        return IsSpaceOrApostrophe(before) || IsSpaceOrApostrophe(at) ? 0 : ch;
    if (ch == kApostrophe[0])
        return !Contains(text, kApostrophe) && !IsSpaceOrApostrophe(before) && !IsSpaceOrApostrophe(at) ? ch : 0;
    return 0;
}

char16_t FilterEmail(std::u16string_view text, int32_t pos, char16_t ch)
{
    if (IsAsciiAlnum(ch))
        return ch;
    if (ch == u'@')
        return Contains(text, u"@") ? 0 : ch;
    if (Contains(kEmailSpecials, std::u16string_view(&ch, 1)))
        return ch;
    if (ch == u'.')
    {
        // Returns before the clamps below, whose upper bound would be -1 for an empty text.
        if (text.empty())
            return ch;
        const int32_t last = static_cast<int32_t>(text.size()) - 1;
        // At the end of the text both positions clamp to the last character, so "a." at pos 2
        // refuses a second dot while "ab" at pos 2 accepts one.
        const char16_t here = text[static_cast<size_t>(std::clamp(pos, 0, last))];
        const char16_t next = text[static_cast<size_t>(std::clamp(pos + 1, 0, last))];
        return here == u'.' || next == u'.' ? 0 : ch;
    }
    return 0;
}

// The search resumes at the erased spot, so neighbouring matches go too. The part must not be
// empty: it would be found at the same place each time and the loop would not end.
void RemoveAll(std::u16string& value, std::u16string_view part)
{
    for (size_t at = value.find(part); at != std::u16string::npos; at = value.find(part, at))
        value.erase(at, part.size());
}
}

bool ContentPresetFor(int32_t contentKind, ContentPreset* preset)
{
    // Indexed directly by the content kind, so the rows must stay in the order of TextContentKind.
    static constexpr ContentPreset kPresets[] = {
        {kPlainEntry, 0, -1, kNoFilter},             // FreeText
        {kAutocorrectEntry, 0, -1, kNoFilter},       // FreeTextAutocorrect
        {kPlainEntry, 4, kOneLine, kIntegerChars},   // WholeNumber
        {kPlainEntry, 2, kOneLine, kDecimalChars},   // FractionalNumber
        {kPlainEntry, 1, kOneLine, kAlnumChars},     // LettersAndDigits
        {kPlainEntry, 0, kOneLine, kNameChars},      // PersonName
        {kPlainEntry, 7, kOneLine, kEmailChars},     // EmailText
        {kMaskedEntry, 0, kOneLine, kNoFilter},      // SecretText
        {kMaskedEntry, 4, kOneLine, kIntegerChars},  // SecretDigits
    };
    // kUserDefined is 9, one past the last row, so it ends here with the preset left untouched.
    if (contentKind < 0 || contentKind >= static_cast<int32_t>(std::size(kPresets)))
        return false;
    *preset = kPresets[contentKind];
    return true;
}

// The number filters alone read the live selection. The name filter is the only one that can
// return a character other than ch.
char16_t FilterCharRule(int32_t filter, std::u16string_view text, int32_t pos, LiveSelection live, char16_t ch)
{
    switch (filter)
    {
    case kNoFilter: return ch;
    case kIntegerChars: return FilterNumber(false, text, pos, live, ch);
    case kDecimalChars: return FilterNumber(true, text, pos, live, ch);
    case kAlnumChars: return IsAsciiAlnum(ch) ? ch : 0;
    case kNameChars: return FilterName(text, pos, ch);
    case kEmailChars: return FilterEmail(text, pos, ch);
    default: return 0;
    }
}

std::u16string CleanAssignedValue(std::u16string value, bool oneLine)
{
    // Null characters go in both line modes; line breaks only in one-line mode, where "a\r\nb"
    // becomes "ab".
    RemoveAll(value, kAlwaysRemoved);
    if (oneLine)
    {
        for (std::u16string_view part : kOneLineRemoved)
            RemoveAll(value, part);
    }
    return value;
}

bool IsWordSeparator(char16_t ch) { return std::find(std::begin(kWordSeparators), std::end(kWordSeparators), ch) != std::end(kWordSeparators); }

// Starts one past the focus and stops after the first separator. In "one two", focus 0 finds the
// space at 3 and returns 4, and focus 4 finds none and returns 7. Each separator counts by itself:
// in "a, b", focus 0 returns 2, the space.
int32_t NextWordStartIn(std::u16string_view text, int32_t focus)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (focus + 1 >= length)
        return length;
    for (int32_t i = std::max(focus + 1, 0); i < length; ++i)
    {
        if (IsWordSeparator(text[static_cast<size_t>(i)]))
            return i + 1;
    }
    return length;
}

// Starts two back, to step over a separator right before the focus. In "one two", focus 7 reaches
// the space at 3 and returns 4; focus 4 starts at index 2, finds no separator and returns 0.
int32_t PreviousWordStartIn(std::u16string_view text, int32_t focus)
{
    if (focus - 2 < 0)
        return 0;
    // The upper limit keeps a focus beyond the end of the text from reading outside it.
    for (int32_t i = std::min(focus - 2, static_cast<int32_t>(text.size()) - 1); i >= 0; --i)
    {
        if (IsWordSeparator(text[static_cast<size_t>(i)]))
            return i + 1;
    }
    return 0;
}

bool CommandHeld(int32_t modifiers, int32_t osFamily) { return (modifiers & (osFamily == 1 ? kModifierCommand : kModifierControl)) != 0; }

KeyAction ClassifyKey(int32_t keyCode, int32_t modifiers, int32_t osFamily, int32_t lineMode)
{
    // Shift or Alt held along with the command key turns the shortcut off, and the key then counts
    // as an ordinary character.
    const bool commandOnly = CommandHeld(modifiers, osFamily) && (modifiers & (kModifierShift | kModifierAlt)) == 0;
    switch (keyCode)
    {
    case 8: return KeyAction::kEraseBackward;
    case 127: return KeyAction::kEraseForward;
    case 13:
    // Only kMultiNewline lets these keys type a line break; kOneLine and kMultiSubmit end the
    // editing.
    case 271: return lineMode == kMultiNewline ? KeyAction::kCharacter : KeyAction::kEndEditing;
    case 27: return KeyAction::kCancel;
    case 97: return commandOnly ? KeyAction::kSelectAll : KeyAction::kCharacter;
    case 99: return commandOnly ? KeyAction::kCopy : KeyAction::kCharacter;
    case 118: return commandOnly ? KeyAction::kPaste : KeyAction::kCharacter;
    case 120: return commandOnly ? KeyAction::kCut : KeyAction::kCharacter;
    case 273: return KeyAction::kCaretUp;
    case 274: return KeyAction::kCaretDown;
    case 275: return KeyAction::kCaretRight;
    case 276: return KeyAction::kCaretLeft;
    case 278: return KeyAction::kCaretHome;
    case 279: return KeyAction::kCaretEnd;
    default: return KeyAction::kCharacter;
    }
}

char16_t TypedCharacter(char16_t ch, bool multiLine)
{
    if (!multiLine)
    {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            return 0;
        return ch == 3 ? u'\n' : ch;
    }
    // Both codes become a line feed, so typed line breaks have a single form in multi-line text. A
    // tab passes unchanged.
    return ch == u'\r' || ch == 3 ? u'\n' : ch;
}
}
