/*
 * Checks text by decoding it one code point at a time, and copies it into a string only when all
 * of it passes.
 */
#include "PlatformLayer/Foundation/NSString.h"

#include "PlatformLayer/Foundation/UnicodeConversion.h"

#include <cstdint>
#include <cstring>

bool IsValidUTF8(const char* bytes, size_t length)
{
    size_t position = 0;
    while (position < length)
    {
        bool wellFormed;
        const char32_t codePoint = DecodeUTF8CodePoint(bytes, length, position, wellFormed);
        // Surrogates are tested apart from the decoder's own verdict. The loop ends because
        // decoding moves position on.
        if (!wellFormed || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
    }
    return true;
}

std::optional<std::string> NSStringWithUTF8String(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    const size_t length = std::strlen(text);
    if (!IsValidUTF8(text, length))
        return std::nullopt;
    return std::string(text, length);
}
