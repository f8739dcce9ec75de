/*
 * Scans UTF-16 text for emoji by cutting it into composed sequences and testing the start of each.
 * ContainsEmoji steps from sequence to sequence; SequenceLength finds where one ends by decoding
 * code points and absorbing those that attach to it; IsEmojiSequence then judges the opening units
 * against a numeric range or the table. Nothing is stored between calls.
 */
#include "Runtime/Input/Keyboard/EmojiFilter.h"

#include <cstdint>

namespace
{
// Both ends are inclusive, so a single character is written with the same value twice.
struct Range
{
    char16_t first;
    char16_t last;
};

// Single-unit characters that are emoji.
constexpr Range kEmojiCharacters[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
    {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604},
    {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620},
    {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267F, 0x267F},
    {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
    {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1},
    {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
    {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797},
    {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

constexpr char16_t kCombiningEnclosingKeycap = 0x20E3;
constexpr char16_t kZeroWidthJoiner = 0x200D;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point at index and how many units it takes; a lone surrogate is
// one unit of its own value.
uint32_t CodePointAt(const char16_t* text, size_t length, size_t index, size_t& units)
{
    if (IsHighSurrogate(text[index]) && index + 1 < length && IsLowSurrogate(text[index + 1]))
    {
        units = 2;
        // Each surrogate carries ten bits. For D83D DE00, 0x3D shifted by ten gives 0xF400, and
        // adding 0x10000 and 0x200 gives 0x1F600.
        return 0x10000 + ((static_cast<uint32_t>(text[index]) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    }
    units = 1;
    return text[index];
}

// Code points that attach to the character before them.
bool Extends(uint32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

bool IsRegionalIndicator(uint32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Units of the composed character sequence starting at index.
size_t SequenceLength(const char16_t* text, size_t length, size_t index)
{
    size_t units = 0;
    const uint32_t first = CodePointAt(text, length, index, units);
    size_t end = index + units;
    // Two regional indicators make one flag, so at most one more is taken here. Four in a row
    // become two sequences of four units each.
    if (IsRegionalIndicator(first) && end < length)
    {
        size_t next = 0;
        if (IsRegionalIndicator(CodePointAt(text, length, end, next)))
            end += next;
    }
    while (end < length)
    {
        size_t next = 0;
        const uint32_t c = CodePointAt(text, length, end, next);
        // A joiner pulls in the code point after it whatever that is, and the loop then goes on to
        // collect the marks of the joined character. A joiner that ends the text is taken alone.
        if (c == kZeroWidthJoiner)
        {
            end += next;
            if (end < length)
            {
                CodePointAt(text, length, end, next);
                end += next;
            }
            continue;
        }
        if (!Extends(c))
            break;
        end += next;
    }
    return end - index;
}

bool IsEmojiSequence(const char16_t* sequence, size_t units)
{
    const char16_t a = sequence[0];
    if (IsHighSurrogate(a))
    {
        if (units < 2 || !IsLowSurrogate(sequence[1]))
            return false;
        const uint32_t code = 0x10000 + ((static_cast<uint32_t>(a) - 0xD800) << 10) + (sequence[1] - 0xDC00);
        // The only test for surrogate pairs; the table holds single units and is not consulted for
        // them.
        return code >= 0x1D000 && code <= 0x1F9FF;
    }
    // A plain "1" is not in the table and passes, but "1" followed directly by 0x20E3 counts as an
    // emoji.
    if (units >= 2 && sequence[1] == kCombiningEnclosingKeycap)
        return true;
    for (const Range& range : kEmojiCharacters)
    {
        if (a >= range.first && a <= range.last)
            return true;
    }
    return false;
}
}

bool ContainsEmoji(const char16_t* text, size_t length)
{
    // SequenceLength returns at least 1, so the loop always advances. With length 0 the text is
    // not read.
    for (size_t index = 0; index < length;)
    {
        const size_t units = SequenceLength(text, length, index);
        if (IsEmojiSequence(text + index, units))
            return true;
        index += units;
    }
    return false;
}
