#include "PlatformLayer/Foundation/NSString.h"

#include <cstdint>
#include <cstring>

bool IsValidUTF8(const char* bytes, size_t length)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = text[i];
        size_t extra = 0;
        uint32_t codePoint = 0;
        uint32_t smallest = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1f;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0f;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        }
        else
            return false;
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = text[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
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
