/*
 * Checks the input field's rules as plain functions, with no field, scene or canvas: which typed
 * characters a filter lets through, what a content kind presets, which action a key means, and how
 * raw characters, word steps and assigned values are treated. Four of the tests walk a table of
 * cases, and a failure prints the row's name or value so it can be found. Where a rule returns a
 * character, 0 means it was refused. The rows don't build on one another, so one can be added
 * anywhere in its table.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/UI/Controls/InputFieldRules.h"

using namespace KestuEngine::UI;

namespace
{
// One typed character put to a filter: the text before the insertion, the index it goes to, and
// the live selection it would replace.
struct FilterCase
{
    const char* name;
    int32_t filter;
    std::u16string text;
    int32_t pos;
    // Anchor, then focus: {1, 0} is a selection made backwards over the first character, {0, 1}
    // the same one forwards. Equal numbers mean a plain caret.
    LiveSelection live;
    char16_t typed;
    char16_t expected;  // 0: rejected
};

TEST(InputFieldRules, FiltersAcceptRejectOrChangeTheTypedCharacter)
{
    // The number filters take the selection into account. A digit at 0 of "-12" would land before
    // the dash and is refused, but with the dash selected, in either direction, it replaces the
    // dash and is taken. A dash at index 2 of "12" is likewise taken once the selection reaches
    // back to 0. The name filter changes the case of letters instead of refusing them: 'j' at the
    // start comes back as 'J', 'N' after a letter as 'n', and 'N' after an apostrophe stays.
    const FilterCase cases[] = {
        {"a digit before a leading dash", kIntegerChars, u"-12", 0, {0, 0}, u'5', 0},
        {"a digit over a selected dash", kIntegerChars, u"-12", 0, {1, 0}, u'5', u'5'},
        {"a digit over a dash selected forwards", kIntegerChars, u"-12", 0, {0, 1}, u'5', u'5'},
        {"a digit after the dash", kIntegerChars, u"-12", 1, {1, 1}, u'5', u'5'},
        {"a point in a whole number", kIntegerChars, u"12", 2, {2, 2}, u'.', 0},
        {"a letter in a whole number", kIntegerChars, u"12", 2, {2, 2}, u'x', 0},
        {"a first point", kDecimalChars, u"12", 2, {2, 2}, u'.', u'.'},
        {"a second point", kDecimalChars, u"1.5", 3, {3, 3}, u'.', 0},
        {"a dash at index 2", kDecimalChars, u"12", 2, {2, 2}, u'-', 0},
        {"a dash at index 2 with the selection from 0", kDecimalChars, u"12", 2, {0, 2}, u'-', u'-'},
        {"a dash at the start", kDecimalChars, u"12", 0, {0, 0}, u'-', u'-'},
        {"letters and digits take a digit", kAlnumChars, u"ab", 2, {2, 2}, u'7', u'7'},
        {"letters and digits refuse a space", kAlnumChars, u"ab", 2, {2, 2}, u' ', 0},
        {"a name starts upper case", kNameChars, u"", 0, {0, 0}, u'j', u'J'},
        {"a name part after a space starts upper case", kNameChars, u"Ann ", 4, {4, 4}, u'b', u'B'},
        {"an upper-case letter after a letter goes lower case", kNameChars, u"An", 2, {2, 2}, u'N', u'n'},
        {"an upper-case letter after an apostrophe stays", kNameChars, u"O'", 2, {2, 2}, u'N', u'N'},
        {"a second apostrophe", kNameChars, u"O'Ne", 4, {4, 4}, u'\'', 0},
        {"an apostrophe after a space", kNameChars, u"Ann ", 4, {4, 4}, u'\'', 0},
        {"a second space in a row", kNameChars, u"Ann ", 4, {4, 4}, u' ', 0},
        {"a space before a space", kNameChars, u"Ann Lee", 3, {3, 3}, u' ', 0},
        {"a first space", kNameChars, u"Ann", 3, {3, 3}, u' ', u' '},
        {"a digit in a name", kNameChars, u"Ann", 3, {3, 3}, u'4', 0},
        {"a Latin-1 letter in a name", kNameChars, u"Ren", 3, {3, 3}, u'\u00C9', u'\u00E9'},
        {"a first at sign", kEmailChars, u"ann", 3, {3, 3}, u'@', u'@'},
        {"a second at sign", kEmailChars, u"a@b", 3, {3, 3}, u'@', 0},
        {"a point after a final point", kEmailChars, u"a.", 2, {2, 2}, u'.', 0},
        {"a point before a point", kEmailChars, u"ab.c", 1, {1, 1}, u'.', 0},
        {"a point after a letter", kEmailChars, u"ab", 2, {2, 2}, u'.', u'.'},
        {"a point in an empty address", kEmailChars, u"", 0, {0, 0}, u'.', u'.'},
        {"a special character", kEmailChars, u"a", 1, {1, 1}, u'+', u'+'},
        {"a bracket", kEmailChars, u"a", 1, {1, 1}, u'(', 0},
        {"no filter", kNoFilter, u"", 0, {0, 0}, u'~', u'~'},
        {"an unknown filter", 42, u"", 0, {0, 0}, u'a', 0},
    };
    // An unknown filter number refuses the character while kNoFilter passes it unchanged, so the
    // two must not share one default branch.
    for (const FilterCase& c : cases)
        EXPECT_EQ(FilterCharRule(c.filter, c.text, c.pos, c.live, c.typed), c.expected) << c.name;
}

TEST(InputFieldRules, ContentPresetsWriteTheirSettingsAndUserDefinedWritesNone)
{
    struct Case
    {
        int32_t kind;
        ContentPreset expected;
    };
    // Rows read entry kind, keyboard kind, line mode, filter. The two free-text kinds expect -1
    // where the others expect kOneLine. Secret digits join the masked entry of secret text with
    // the keyboard and filter of whole numbers.
    const Case cases[] = {
        {kFreeText, {kPlainEntry, 0, -1, kNoFilter}},       {kFreeTextAutocorrect, {kAutocorrectEntry, 0, -1, kNoFilter}},
        {kWholeNumber, {kPlainEntry, 4, kOneLine, kIntegerChars}}, {kFractionalNumber, {kPlainEntry, 2, kOneLine, kDecimalChars}},
        {kLettersAndDigits, {kPlainEntry, 1, kOneLine, kAlnumChars}}, {kPersonName, {kPlainEntry, 0, kOneLine, kNameChars}},
        {kEmailText, {kPlainEntry, 7, kOneLine, kEmailChars}},     {kSecretText, {kMaskedEntry, 0, kOneLine, kNoFilter}},
        {kSecretDigits, {kMaskedEntry, 4, kOneLine, kIntegerChars}},
    };
    for (const Case& c : cases)
    {
        ContentPreset preset{};
        // Asserted, as the comparisons below mean nothing without a preset. The struct is zeroed
        // for each row, so no value can come from the row before.
        ASSERT_TRUE(ContentPresetFor(c.kind, &preset)) << c.kind;
        EXPECT_EQ(preset.entryKind, c.expected.entryKind) << c.kind;
        EXPECT_EQ(preset.keyboardKind, c.expected.keyboardKind) << c.kind;
        EXPECT_EQ(preset.lineMode, c.expected.lineMode) << c.kind;
        EXPECT_EQ(preset.charFilter, c.expected.charFilter) << c.kind;
    }
    ContentPreset untouched{};
    // False tells the caller that the kind has no preset; a number outside the known kinds gets
    // the same answer.
    EXPECT_FALSE(ContentPresetFor(kUserDefined, &untouched));
    EXPECT_FALSE(ContentPresetFor(-1, &untouched));
}

TEST(InputFieldRules, KeysMapToTheirActionsWithTheCommandKeyOfThePlatformFamily)
{
    struct Case
    {
        const char* name;
        int32_t keyCode;
        int32_t modifiers;
        // With 0 the command key is Control, with 1 it is Command.
        int32_t family;
        int32_t lineMode;
        KeyAction expected;
    };
    // A shortcut needs the family's command key without Shift or Alt: Control-C copies with family
    // 0, but adding Shift makes it an ordinary character, as Control-A is with family 1. Return
    // ends editing on one line, as keypad enter does with kMultiSubmit, but with kMultiNewline
    // Return goes on as a character. Shift on down and Alt on right leave the caret action as it
    // is.
    const Case cases[] = {
        {"backspace", 8, 0, 0, kOneLine, KeyAction::kEraseBackward},
        {"delete", 127, 0, 0, kOneLine, KeyAction::kEraseForward},
        {"return on one line", 13, 0, 0, kOneLine, KeyAction::kEndEditing},
        {"keypad enter with lines that submit", 271, 0, 0, kMultiSubmit, KeyAction::kEndEditing},
        {"return with new lines", 13, 0, 0, kMultiNewline, KeyAction::kCharacter},
        {"escape", 27, 0, 0, kOneLine, KeyAction::kCancel},
        {"control-A off the command family", 97, kModifierControl, 0, kOneLine, KeyAction::kSelectAll},
        {"command-A on the command family", 97, kModifierCommand, 1, kOneLine, KeyAction::kSelectAll},
        {"control-A on the command family types", 97, kModifierControl, 1, kOneLine, KeyAction::kCharacter},
        {"control-shift-C types", 99, kModifierControl | kModifierShift, 0, kOneLine, KeyAction::kCharacter},
        {"control-alt-V types", 118, kModifierControl | kModifierAlt, 0, kOneLine, KeyAction::kCharacter},
        {"control-C", 99, kModifierControl, 0, kOneLine, KeyAction::kCopy},
        {"control-V", 118, kModifierControl, 0, kOneLine, KeyAction::kPaste},
        {"control-X", 120, kModifierControl, 0, kOneLine, KeyAction::kCut},
        {"plain X", 120, 0, 0, kOneLine, KeyAction::kCharacter},
        {"up", 273, 0, 0, kOneLine, KeyAction::kCaretUp},
        {"down", 274, kModifierShift, 0, kOneLine, KeyAction::kCaretDown},
        {"right", 275, kModifierAlt, 0, kOneLine, KeyAction::kCaretRight},
        {"left", 276, 0, 0, kOneLine, KeyAction::kCaretLeft},
        {"home", 278, 0, 0, kOneLine, KeyAction::kCaretHome},
        {"end", 279, 0, 0, kOneLine, KeyAction::kCaretEnd},
        {"a letter", 98, 0, 0, kOneLine, KeyAction::kCharacter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyKey(c.keyCode, c.modifiers, c.family, c.lineMode), c.expected) << c.name;
    // CommandHeld ignores Shift, so turning Control-Shift-C into a character is ClassifyKey's own
    // check.
    EXPECT_TRUE(CommandHeld(kModifierControl | kModifierShift, 0));
    EXPECT_FALSE(CommandHeld(kModifierCommand, 0));
}

TEST(InputFieldRules, TypedCharactersFollowTheLineMode)
{
    struct Case
    {
        char16_t raw;
        bool multiLine;
        char16_t expected;
    };
    // On one line tabs and both line breaks are dropped, yet 3 still turns into '\n'. The drop
    // therefore has to look at the raw character: changing 3 first and dropping line breaks
    // afterwards would give 0. With several lines '\r' and 3 both become '\n', and a tab passes.
    const Case cases[] = {
        {u'\t', false, 0}, {u'\n', false, 0}, {u'\r', false, 0}, {3, false, u'\n'}, {u'a', false, u'a'},
        {u'\r', true, u'\n'}, {3, true, u'\n'}, {u'\t', true, u'\t'}, {u'\n', true, u'\n'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedCharacter(c.raw, c.multiLine), c.expected) << int(c.raw) << (c.multiLine ? " multi" : " one");
}

TEST(InputFieldRules, WordStepsStopOnePastASeparator)
{
    // The separators are the space at 3 and the point at 7, and the length is 13. Steps land one
    // past a separator: 0 goes to 4, 4 to 8, and 8, with no separator left, to the end at 13.
    const std::u16string text = u"one two.three";
    EXPECT_EQ(NextWordStartIn(text, 0), 4);
    EXPECT_EQ(NextWordStartIn(text, 4), 8);
    EXPECT_EQ(NextWordStartIn(text, 8), 13);
    EXPECT_EQ(NextWordStartIn(text, 12), 13);
    // Going back, a separator directly before the caret is passed over, or the step would not
    // move: 8 goes to 4 and 4 to 0. From 5, inside a word, the step stops at that word's start, 4.
    EXPECT_EQ(PreviousWordStartIn(text, 13), 8);
    EXPECT_EQ(PreviousWordStartIn(text, 8), 4);
    EXPECT_EQ(PreviousWordStartIn(text, 5), 4);
    EXPECT_EQ(PreviousWordStartIn(text, 4), 0);
    EXPECT_EQ(PreviousWordStartIn(text, 1), 0);
}

TEST(InputFieldRules, AssignedValuesLoseNullsAndOnOneLineTheirLineBreaks)
{
    // The explicit length of 7 keeps what follows the embedded null; built from the pointer alone,
    // the string would end after 'a'.
    const std::u16string value{u"a\0b\nc\rd", 7};
    // The null goes in both modes; '\n' and '\r' go only when the second argument says the field
    // has one line.
    EXPECT_EQ(CleanAssignedValue(value, false), u"ab\nc\rd");
    EXPECT_EQ(CleanAssignedValue(value, true), u"abcd");
}
}
