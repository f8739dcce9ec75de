/*
 * Turns the tags of a UTF-16 text into FormatChange records and replays such records as a stack of
 * formats. ParseRichTextTags makes one pass: at each '<' it looks for a table name, lets the
 * character after the name decide whether this is a tag, reads the value and appends a record.
 * Whatever is not taken as a tag stays ordinary text. The nesting check runs once at the end, and
 * one mismatch empties the list. FormatStack::Apply pops without looking at which tag closes, so
 * it relies on a list that passed this check.
 */
#include "Runtime/TextRendering/RichText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Math/ColorUtility.h"

namespace TextRendering
{
namespace
{
// Tag and attribute names, in the order they are tried.
constexpr const char* kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
constexpr int kTagNameCount = 10;
enum TagName : int
{
    // The values index kTagNames and kTagFlags, so the three must keep the same order and length.
    kTagB,
    kTagI,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
};
// A zero marks a name that is only an attribute. Written as a tag of its own it becomes a bare
// closing record, which matches no opening one and so fails the nesting check.
constexpr uint32_t kTagFlags[kTagNameCount] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatQuad, 0, 0, 0, 0};
// Longest value text kept; the rest of a longer value is ignored.
constexpr int32_t kMaxTagValueLength = 255;

uint16_t FoldCase(uint16_t c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c;
}

// Whether the table name lies at text[at] and a character follows it.
bool NameAt(const uint16_t* text, int32_t length, int32_t at, const char* name, int32_t& end)
{
    const int32_t n = static_cast<int32_t>(std::strlen(name));
    // The test is >= so that text[end] can be read after a match: "<b" at the end of the text is
    // no tag.
    if (at + n >= length)
        return false;
    for (int32_t k = 0; k < n; ++k)
    {
        // Only the text is folded, so the table names must be lower case.
        if (FoldCase(text[at + k]) != static_cast<uint16_t>(name[k]))
            return false;
    }
    end = at + n;
    return true;
}

// The first table name at text[at]; -1 when none.
int FindName(const uint16_t* text, int32_t length, int32_t at, int32_t& end)
{
    for (int n = 0; n < kTagNameCount; ++n)
    {
        // No table name is the beginning of another, so at most one can match here. A longer word
        // such as "bold" does match "b"; the caller rejects it by the character that follows.
        if (NameAt(text, length, at, kTagNames[n], end))
            return n;
    }
    return -1;
}

// Characters from `from` up to a stop character or the end, each cut to its
// low byte; answers where it stopped.
int32_t ReadValue(const uint16_t* text, int32_t length, int32_t from, bool stopAtSpace, char (&value)[kMaxTagValueLength + 1])
{
    int32_t at = from;
    int32_t kept = 0;
    // A '>' ends the value even inside quotes. Quad attributes stop at a space too, so that the
    // next attribute can begin.
    while (at < length && text[at] != '>' && !(stopAtSpace && text[at] == ' '))
    {
        if (kept < kMaxTagValueLength)
            value[kept++] = static_cast<char>(text[at] & 0xFF);
        // Advances past characters that no longer fit, so the returned index is the true end of
        // the value and not the end of the kept part.
        ++at;
    }
    value[kept] = '\0';
    return at;
}

void StripQuotes(char (&value)[kMaxTagValueLength + 1])
{
    const size_t n = std::strlen(value);
    // Needs at least one character between the quotes: a bare pair of quotes stays as it is. For
    // "red" in quotes n is 5, three characters move down and the terminator lands at index 3.
    if (n > 2 && value[0] == value[n - 1] && (value[0] == '"' || value[0] == '\''))
    {
        std::memmove(value, value + 1, n - 2);
        value[n - 2] = '\0';
    }
}

void SetValue(FormatChange& change, int name, const char* value)
{
    switch (name)
    {
        case kTagColor:
            // A colour that does not parse gives white, and the flag is set all the same, so the
            // closing tag still finds its partner.
            if (!ParseHtmlColor(value, change.color))
                change.color = ColorRGBA32(255, 255, 255, 255);
            change.flags |= kFormatColor;
            break;
        case kTagSize:
            change.size = std::atoi(value);
            change.flags |= kFormatSize;
            break;
        case kTagMaterial:
            change.material = std::atoi(value);
            change.flags |= kFormatMaterial;
            break;
        // When no number can be read, sscanf leaves the field alone and the default rectangle (0,
        // 0, 1, 1) shows through.
        case kTagX: std::sscanf(value, "%f", &change.quad.x); break;
        case kTagY: std::sscanf(value, "%f", &change.quad.y); break;
        case kTagWidth: std::sscanf(value, "%f", &change.quad.width); break;
        case kTagHeight: std::sscanf(value, "%f", &change.quad.height); break;
        default: break;
    }
}

// The attributes of a quad tag up to its '>'; answers the index of the last
// character read.
int32_t ParseQuadAttributes(const uint16_t* text, int32_t length, int32_t at, FormatChange& change)
{
    char value[kMaxTagValueLength + 1];
    while (at < length && text[at] != '>')
    {
        int32_t end = 0;
        const int name = FindName(text, length, at, end);
        // A name without '=' is skipped one character at a time, so a later name in the same run
        // can still match. Reading text[end] relies on the bound kept by NameAt.
        if (name >= 0 && text[end] == '=')
        {
            at = ReadValue(text, length, end + 1, true, value);
            SetValue(change, name, value);
            continue;
        }
        ++at;
    }
    // Without a '>' the tag takes the rest of the text, and the answer is still a valid index.
    return at < length ? at : length - 1;
}

bool NestingIsValid(const dynamic_array<FormatChange>& changes)
{
    dynamic_array<uint32_t> open(kMemTempAlloc);
    for (const FormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        // Compares the whole flag set with the innermost open tag. In <b><i></b></i> the first
        // closing tag carries 1 while the top is 2, so the list is refused.
        if (open.empty() || open.back() != (change.flags & ~static_cast<uint32_t>(kFormatClosing)))
            return false;
        open.pop_back();
    }
    return open.empty();
}
} // namespace

void ParseRichTextTags(const uint16_t* text, int32_t length, dynamic_array<FormatChange>& changes)
{
    changes.clear();
    char value[kMaxTagValueLength + 1];
    int32_t i = 0;
    while (i < length)
    {
        // A '<' that is the last character cannot start a tag, and text[i + 1] is read below.
        if (text[i] != '<' || i + 1 >= length)
        {
            ++i;
            continue;
        }
        int32_t at = i + 1;
        const bool closing = text[at] == '/';
        if (closing)
            ++at;
        int32_t end = 0;
        const int name = FindName(text, length, at, end);
        const uint16_t next = name >= 0 ? text[end] : 0;
        // A closing tag may not carry a value, and only a quad may go on after a space.
        const bool taken = name >= 0 && ((next == '=' && !closing) || next == '>' || (name == kTagQuad && next == ' '));
        if (!taken)
        {
            ++i;
            continue;
        }

        FormatChange change;
        change.position = i;
        change.flags = kTagFlags[name] != 0 ? kTagFlags[name] : static_cast<uint32_t>(kFormatClosing);
        if (closing)
            change.flags |= kFormatClosing;
        // For a plain tag this is the index of its '>': <b> at 0 gives end 2 and length 3.
        int32_t last = end;
        if (name == kTagQuad && !closing)
        {
            last = ParseQuadAttributes(text, length, end, change);
        }
        else if (next == '=')
        {
            last = ReadValue(text, length, end + 1, false, value);
            StripQuotes(value);
            // Values on other names are read, to find the end of the tag, and then dropped.
            if (name == kTagColor || name == kTagSize || name == kTagMaterial)
                SetValue(change, name, value);
            if (last >= length)
                last = length - 1;
        }
        change.length = last - i + 1;
        changes.push_back(change);
        if (name == kTagQuad && !closing)
        {
            // A quad closes itself.
            FormatChange close = change;
            // The copy also keeps flags that attributes added, such as size, so the pair matches
            // exactly. An explicit closing quad tag therefore never finds an open one and discards
            // the list.
            close.flags |= kFormatClosing;
            close.length = 0;
            changes.push_back(close);
        }
        i = last + 1;
    }
    if (!NestingIsValid(changes))
        changes.clear();
}

FormatStack::FormatStack(int32_t style, ColorRGBA32 color, int32_t size, MemoryLabel label) : m_Entries(label)
{
    // The base entry makes Top() valid from the start, and Apply never removes it.
    m_Entries.push_back(FormatStackEntry{style, color, size, 0, Rectf(0, 0, 1, 1)});
}

void FormatStack::Apply(const FormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        if (m_Entries.size() > 1)
            m_Entries.pop_back();
        return;
    }
    // Starts from the format in force, so whatever the tag does not set is inherited. Style bits
    // are only added: <i> inside <b> gives both, and popping brings back bold alone.
    FormatStackEntry entry = m_Entries.back();
    entry.style |= static_cast<int32_t>(change.flags & (kFormatBold | kFormatItalic));
    if ((change.flags & kFormatColor) != 0)
        entry.color = change.color;
    if ((change.flags & kFormatSize) != 0)
        entry.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        entry.material = change.material;
    m_Entries.push_back(entry);
}
} // namespace TextRendering
