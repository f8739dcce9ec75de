/*
 * Turns UTF-8 into UTF-16 by running one conversion loop twice, first to count the code units and
 * then to fill a buffer of that size. A string ends up empty, owning its buffer, or viewing
 * outside characters with the owned flag off. Freeing goes by that flag alone, so pointer, length
 * and flag have to change together.
 */
#include "Runtime/Core/Strings/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "PlatformLayer/Foundation/UnicodeConversion.h"

namespace
{
// Decodes one code point at text and advances past it. A malformed or
// truncated sequence, an overlong form, a surrogate or a value past U+10FFFF
// consumes one byte and gives the replacement character.
uint32_t DecodeUTF8(const unsigned char*& text)
{
    const unsigned char lead = *text;
    int extra;
    uint32_t codePoint;
    uint32_t minimum;
    if (lead < 0x80)
    {
        ++text;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) { extra = 1; codePoint = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; codePoint = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; codePoint = lead & 0x07; minimum = 0x10000; }
    else
    {
        ++text;
        return kUnicodeReplacementCharacter;
    }
    for (int i = 1; i <= extra; ++i)
    {
        // A zero terminator fails this test too, so nothing past the end is read.
        if ((text[i] & 0xC0) != 0x80)
        {
            ++text;
            return kUnicodeReplacementCharacter;
        }
        // Each continuation byte adds six low bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
        // as 0x20AC.
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    // C0 80 would decode to 0, below the two-byte minimum of 0x80, so both of its bytes become
    // replacement characters.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    {
        ++text;
        return kUnicodeReplacementCharacter;
    }
    text += 1 + extra;
    return codePoint;
}

// Writes the UTF-16 form of the text to out when given; answers the code units.
size_t ConvertUTF8(const char* utf8, UTF16Char* out)
{
    size_t units = 0;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != '\0')
    {
        const uint32_t codePoint = DecodeUTF8(text);
        if (codePoint >= 0x10000)
        {
            if (out != nullptr)
            {
                // U+1F600 leaves 0xF600 after the subtraction; the upper bits, 0x3D, give 0xD83D
                // and the lower ten, 0x200, give 0xDE00.
                out[units] = static_cast<UTF16Char>(0xD800 + ((codePoint - 0x10000) >> 10));
                out[units + 1] = static_cast<UTF16Char>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            }
            units += 2;
        }
        else
        {
            if (out != nullptr)
                out[units] = static_cast<UTF16Char>(codePoint);
            ++units;
        }
    }
    return units;
}
}

UTF16String::UTF16String(const char* utf8, MemoryLabel label) : m_Label(label)
{
    const size_t units = ConvertUTF8(utf8, nullptr);
    // The length is a signed 32-bit count, so a longer result is dropped whole and the string
    // stays empty.
    if (units == 0 || units > static_cast<size_t>(INT32_MAX))
        return;
    m_Text = static_cast<UTF16Char*>(KESTU_MALLOC_ALIGNED(m_Label, units * sizeof(UTF16Char), alignof(UTF16Char)));
    ConvertUTF8(utf8, m_Text);
    m_Length = static_cast<int32_t>(units);
    m_Owned = true;
}

UTF16String::UTF16String(const UTF16String& other) : m_Label(other.m_Label)
{
    CopyFrom(other.m_Text, other.m_Length);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Assigning to itself would free the source before the copy. The label is not taken over, so
    // the new buffer is allocated under this string's own.
    if (this != &other)
    {
        Free();
        CopyFrom(other.m_Text, other.m_Length);
    }
    return *this;
}

void UTF16String::AssignExternal(const UTF16Char* text, int32_t length)
{
    Free();
    m_Text = const_cast<UTF16Char*>(text);
    m_Length = length;
    m_Owned = false;
}

void UTF16String::Free()
{
    if (m_Owned)
        KESTU_FREE(m_Label, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owned = false;
}

// Copying a view yields an owned buffer. The old pointer is overwritten without a free, so callers
// arrive with nothing owned.
void UTF16String::CopyFrom(const UTF16Char* text, int32_t length)
{
    if (text == nullptr || length <= 0)
        return;
    m_Text = static_cast<UTF16Char*>(KESTU_MALLOC_ALIGNED(m_Label, static_cast<size_t>(length) * sizeof(UTF16Char), alignof(UTF16Char)));
    std::memcpy(m_Text, text, static_cast<size_t>(length) * sizeof(UTF16Char));
    m_Length = length;
    m_Owned = true;
}
