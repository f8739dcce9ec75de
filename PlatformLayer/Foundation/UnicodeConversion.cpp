/*
 * Converts text between UTF-8 and UTF-16 without ever failing. Both UTF-8 readers, the counting
 * one and the converting one, step through the input with DecodeUTF8CodePoint, so a buffer sized
 * by the first fits what the second writes. Surrogates without a partner pass through in both
 * directions as ordinary three-byte values.
 */
#include "PlatformLayer/Foundation/UnicodeConversion.h"

#include <cstdint>

namespace
{
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

size_t UnitsOf(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }
}

void UTF16ToUTF8(const char16_t* text, size_t unitCount, char* output, size_t& outputLength)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(output);
    size_t written = 0;
    for (size_t i = 0; i < unitCount; ++i)
    {
        char32_t value = text[i];
        // The bound check comes before text[i + 1] is read, so a high surrogate at the very end
        // counts as a lone one.
        if (IsHighSurrogate(value) && i + 1 < unitCount && IsLowSurrogate(text[i + 1]))
        {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (value < 0x80)
        {
            out[written++] = static_cast<unsigned char>(value);
        }
        else if (value < 0x800)
        {
            out[written++] = static_cast<unsigned char>(0xC0 | (value >> 6));
            out[written++] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        }
        else if (value < 0x10000)
        {
            // Lone surrogates land here too: D800 becomes ED A0 80.
            out[written++] = static_cast<unsigned char>(0xE0 | (value >> 12));
            out[written++] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        }
        else
        {
            // 0x1F600 becomes F0 9F 98 80.
            out[written++] = static_cast<unsigned char>(0xF0 | (value >> 18));
            out[written++] = static_cast<unsigned char>(0x80 | ((value >> 12) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        }
    }
    outputLength = written;
}

size_t CountUTF16UnitsOfUTF8(const char* text, size_t byteCount)
{
    size_t units = 0;
    size_t position = 0;
    bool wellFormed;
    while (position < byteCount)
        units += UnitsOf(DecodeUTF8CodePoint(text, byteCount, position, wellFormed));
    return units;
}

size_t UTF8ToUTF16(const char* text, size_t byteCount, char16_t* output)
{
    size_t written = 0;
    size_t position = 0;
    bool wellFormed;
    while (position < byteCount)
    {
        const char32_t value = DecodeUTF8CodePoint(text, byteCount, position, wellFormed);
        if (value >= 0x10000)
        {
            // For 0x1F600 the offset is 0xF600; its top ten bits give D83D and its low ten DE00.
            const char32_t offset = value - 0x10000;
            output[written++] = static_cast<char16_t>(0xD800 + (offset >> 10));
            output[written++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
        else
        {
            output[written++] = static_cast<char16_t>(value);
        }
    }
    return written;
}

// The caller must ensure position < byteCount, since the lead byte is read unchecked. The lead
// byte sets the expected length, its payload bits and the smallest value that really needs that
// length.
char32_t DecodeUTF8CodePoint(const char* bytes, size_t byteCount, size_t& position, bool& wellFormed)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    wellFormed = false;
    const unsigned char lead = text[position];
    size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80)
    {
        ++position;
        wellFormed = true;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        // A stray continuation byte or an impossible lead uses up one byte, so callers' loops
        // still advance.
        ++position;
        return kUnicodeReplacementCharacter;
    }

    size_t used = 1;
    // Stops at the first byte that does not continue the sequence and leaves it for the next call:
    // E2 82 41 gives one U+FFFD, then "A".
    while (used < length && position + used < byteCount && IsContinuation(text[position + used]))
    {
        value = (value << 6) | (text[position + used] & 0x3F);
        ++used;
    }
    position += used;
    // C0 80 decodes to 0, below the minimum of 0x80, and is rejected as overlong. F4 90 80 80
    // gives 0x110000, past the last code point.
    if (used < length || value < minimum || value > 0x10FFFF)
        return kUnicodeReplacementCharacter;
    wellFormed = true;
    return value;
}
