#include "Runtime/Core/Strings/StringUtilities.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/PathNameUtility.h"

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

// --- numbers ----------------------------------------------------------------

namespace
{
// Number texts are formatted within this limit, far above any of them.
constexpr size_t kNumberTextLimit = 255;

template <typename Value>
core::string FormatNumber(const char* format, Value value)
{
    char buffer[kNumberTextLimit];
    int length = std::snprintf(buffer, sizeof(buffer), format, value);
    if (length < 0)
        length = 0;
    return core::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof(buffer) - 1), kMemString);
}
}

int64_t StringToInt(const char* text)
{
    // strtol reads as atol does, without atol's undefined result out of range.
    return std::strtol(text, nullptr, 10);
}

uint64_t StringToUInt64(const char* text)
{
    return std::strtoull(text, nullptr, 10);
}

core::string IntToString(int32_t value) { return FormatNumber("%i", value); }
core::string UnsignedIntToString(uint32_t value) { return FormatNumber("%u", value); }
core::string Int64ToString(int64_t value) { return FormatNumber("%lli", static_cast<long long>(value)); }
core::string UInt64ToString(uint64_t value) { return FormatNumber("%llu", static_cast<unsigned long long>(value)); }
core::string DoubleToString(double value) { return FormatNumber("%f", value); }

core::string FormatBytes(int64_t bytes)
{
    if (bytes < 0)
        return core::string("Unknown");
    if (bytes <= 511)
        return Format("%lld B", static_cast<long long>(bytes));
    if (bytes < 524288)
        return Format("%01.1f KB", static_cast<double>(bytes) / 1024.0);
    if (bytes <= 536870911)
        return Format("%01.1f MB", static_cast<double>(bytes / 1024) / 1024.0);
    return Format("%01.2f GB", static_cast<double>(bytes / 1048576) / 1024.0);
}

// --- positional formatting ----------------------------------------------------

namespace
{
constexpr int kMaxPositionalArguments = 10;
// Expansions up to this size are built on the stack.
constexpr size_t kPositionalStackBuffer = 1999;

struct PositionalArguments
{
    const char* text[kMaxPositionalArguments];
    size_t length[kMaxPositionalArguments];
    int count = 0;
};

// Writes the expansion to out when it is given; answers its length either way.
size_t ExpandPositional(const char* format, const PositionalArguments& arguments, char* out)
{
    size_t written = 0;
    auto emit = [&](const char* bytes, size_t count) {
        if (out != nullptr)
            std::memcpy(out + written, bytes, count);
        written += count;
    };
    const char* p = format;
    while (*p != '\0')
    {
        if (p[0] == '{' && p[1] == '{')
        {
            emit("{", 1);
            p += 2;
            continue;
        }
        if (p[0] == '}')
        {
            emit("}", 1);
            p += p[1] == '}' ? 2 : 1;
            continue;
        }
        if (p[0] != '{')
        {
            emit(p, 1);
            ++p;
            continue;
        }
        const char* placeholder = p + 1;
        const char* close = std::strchr(placeholder, '}');
        const char* next = close != nullptr ? close + 1 : placeholder + std::strlen(placeholder);
        if (*placeholder >= '0' && *placeholder <= '9')
        {
            const int index = *placeholder - '0';
            if (index < arguments.count)
                emit(arguments.text[index], arguments.length[index]);
            else
                emit(p, static_cast<size_t>(next - p)); // as written, the closing brace only when there is one
        }
        p = next;
    }
    return written;
}
}

core::string FormatPositional(const char* format, ...)
{
    PositionalArguments arguments;
    va_list list;
    va_start(list, format);
    while (arguments.count < kMaxPositionalArguments)
    {
        const char* text = va_arg(list, const char*);
        if (text == nullptr)
            break;
        arguments.text[arguments.count] = text;
        arguments.length[arguments.count] = std::strlen(text);
        ++arguments.count;
    }
    va_end(list);

    if (arguments.count == 0)
        return core::string(format, kMemString);

    const size_t length = ExpandPositional(format, arguments, nullptr);
    char stackBuffer[kPositionalStackBuffer];
    char* buffer = stackBuffer;
    if (length + 1 > kPositionalStackBuffer)
        buffer = static_cast<char*>(AllocateWithLabel(length + 1, 1, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    ExpandPositional(format, arguments, buffer);
    core::string result(buffer, length, kMemString);
    if (buffer != stackBuffer)
        FreeWithLabel(buffer, kMemTempAlloc);
    return result;
}

// --- hexadecimal ------------------------------------------------------------

namespace
{
// No validation: 'A'-'F' and 'a'-'f' both land on 10-15, anything else on
// whatever the arithmetic gives.
unsigned HexDigitValue(char c)
{
    const unsigned byte = static_cast<unsigned char>(c);
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte <= 'Z')
        return byte - 55;
    return byte - 87;
}
}

void HexStringToBytes(const char* hex, size_t byteCount, void* out)
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<unsigned char>(HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]));
}

void BytesToHexString(const void* bytes, size_t byteCount, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* source = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < byteCount; ++i)
    {
        out[2 * i] = kDigits[source[i] >> 4];
        out[2 * i + 1] = kDigits[source[i] & 15];
    }
}

// --- building strings -------------------------------------------------------

core::string ConcatStrings(const char* a, const char* b)
{
    const size_t lengthA = std::strlen(a);
    const size_t lengthB = std::strlen(b);
    core::string result(kMemString);
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

core::string AppendToString(const core::string& string, const char* text)
{
    const size_t length = std::strlen(text);
    core::string result(string);
    result.reserve(string.size() + length);
    result.append(text, length);
    return result;
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    core::string result(a);
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b.data(), b.size());
    return result;
}

core::string TrimCharacters(const core::string& string, const char* characters)
{
    const size_t first = FindFirstNotOf(string, characters);
    if (first == core::string::npos)
        return core::string(kMemString);
    const size_t last = FindLastNotOf(string, characters);
    return core::string(string.data() + first, last - first + 1, kMemString);
}

core::string ToLower(const core::string& string)
{
    core::string result(string);
    ToLowerAsciiInPlace(result);
    return result;
}

void ToLowerAsciiInPlace(core::string& string)
{
    if (string.empty())
        return;
    char* text = string.GetMutableData();
    for (size_t i = 0; i < string.size(); ++i)
        text[i] = ToLowerAscii(text[i]);
}

void SplitString(std::string_view text, char separator, dynamic_array<core::string>& out, int maxParts)
{
    size_t position = 0;
    if (maxParts != 1)
    {
        for (;;)
        {
            const size_t found = text.find(separator, position);
            if (found == std::string_view::npos)
                break;
            const bool appended = found > position;
            if (appended)
            {
                out.emplace_back(text.substr(position, found - position));
                --maxParts;
            }
            position = found + 1;
            if (appended && maxParts == 1)
                break;
        }
    }
    if (position < text.size())
        out.emplace_back(text.substr(position));
}

dynamic_array<core::string> SplitString(const char* text, size_t length, char separator)
{
    dynamic_array<core::string> pieces;
    SplitString(std::string_view(text, length), separator, pieces);
    return pieces;
}
