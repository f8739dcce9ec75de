#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The input field's editing rules that need no scene: the content presets,
// the character filters, the cleaning of an assigned value, word steps and
// the meaning of one key. The fixed texts of these rules live here, once;
// the field's messages and marker names are constants of its class.
namespace KestuEngine::UI
{
enum TextContentKind : int32_t
{
    kFreeText = 0,
    kFreeTextAutocorrect = 1,
    kWholeNumber = 2,
    kFractionalNumber = 3,
    kLettersAndDigits = 4,
    kPersonName = 5,
    kEmailText = 6,
    kSecretText = 7,
    kSecretDigits = 8,
    kUserDefined = 9,
};
enum EntryKind : int32_t
{
    kPlainEntry = 0,
    kAutocorrectEntry = 1,
    kMaskedEntry = 2,
};
enum LineMode : int32_t
{
    kOneLine = 0,
    kMultiSubmit = 1,
    kMultiNewline = 2,
};
enum CharFilter : int32_t
{
    kNoFilter = 0,
    kIntegerChars = 1,
    kDecimalChars = 2,
    kAlnumChars = 3,
    kNameChars = 4,
    kEmailChars = 5,
};
enum KeyOutcome : int32_t
{
    kKeepEditing = 0,
    kEndEditing = 1,
};

namespace InputFieldTexts
{
// Removed from every assigned value: the field never stores a null character.
inline constexpr std::u16string_view kAlwaysRemoved{u"\0", 1};
// Removed in one-line mode: a single line holds no line breaks.
inline constexpr std::u16string_view kOneLineRemoved[2] = {u"\n", u"\r"};
inline constexpr std::u16string_view kDecimalSeparator = u".";
inline constexpr std::u16string_view kApostrophe = u"'";
inline constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
inline constexpr char16_t kWordSeparators[6] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
}

// What a content kind writes; UserDefined writes nothing (false).
struct ContentPreset
{
    int32_t entryKind;
    int32_t keyboardKind;
    int32_t lineMode;  // -1: unchanged
    int32_t charFilter;
};
bool ContentPresetFor(int32_t contentKind, ContentPreset* preset);

// The two live indexes of the selection, as the number filters read them.
struct LiveSelection
{
    int32_t anchor;
    int32_t focus;
};
// The character to insert at pos of text, or 0 when the filter rejects it.
// NoFilter returns ch; an unknown filter rejects everything.
char16_t FilterCharRule(int32_t filter, std::u16string_view text, int32_t pos, LiveSelection live, char16_t ch);

// An assigned value without the removed strings.
std::u16string CleanAssignedValue(std::u16string value, bool oneLine);

bool IsWordSeparator(char16_t ch);
int32_t NextWordStartIn(std::u16string_view text, int32_t focus);
int32_t PreviousWordStartIn(std::u16string_view text, int32_t focus);

// What one key-down event asks of the field.
enum class KeyAction : int32_t
{
    kEraseBackward,
    kEraseForward,
    kEndEditing,
    kCancel,
    kSelectAll,
    kCopy,
    kPaste,
    kCut,
    kCaretUp,
    kCaretDown,
    kCaretRight,
    kCaretLeft,
    kCaretHome,
    kCaretEnd,
    kCharacter,
};
// Modifier bits of an event.
inline constexpr int32_t kModifierShift = 1;
inline constexpr int32_t kModifierControl = 2;
inline constexpr int32_t kModifierAlt = 4;
inline constexpr int32_t kModifierCommand = 8;
// Operating-system family 1 takes the command key for commands, the others
// the control key.
bool CommandHeld(int32_t modifiers, int32_t osFamily);
KeyAction ClassifyKey(int32_t keyCode, int32_t modifiers, int32_t osFamily, int32_t lineMode);
// The character a key event types, after the line-mode mapping; 0 when the
// event types nothing.
char16_t TypedCharacter(char16_t ch, bool multiLine);
}
