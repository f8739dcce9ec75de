#include "Runtime/Core/Strings/StringUtilities.h"

#include <cstring>

namespace
{
int Byte(char c) { return static_cast<unsigned char>(c); }
int FoldedByte(char c) { return static_cast<unsigned char>(ToLowerAscii(c)); }
}

int StrCmp(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return Byte(*a) - Byte(*b);
}

int StrICmp(const char* a, const char* b)
{
    while (*a != '\0' && FoldedByte(*a) == FoldedByte(*b))
    {
        ++a;
        ++b;
    }
    return FoldedByte(*a) - FoldedByte(*b);
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const int difference = FoldedByte(a[i]) - FoldedByte(b[i]);
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

bool BeginsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        if (*text != *prefix)
            return false;
    }
    return true;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        if (FoldedByte(*text) != FoldedByte(*prefix))
            return false;
    }
    return true;
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return textLength >= suffixLength && std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return textLength >= suffixLength && StrNICmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}
