#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "PlatformLayer/Foundation/UnicodeConversion.h"
#include "Runtime/Scripting/ScriptingLimits.h"

static_assert(kStringConversionBytesPerUnit == kUTF8BytesPerUTF16Unit, "the conversion buffer fits the worst case");

ScriptingStringPtr ScriptingStringNew(const char* text)
{
    return vurdel_string_new_wrapper(text);
}

ScriptingStringPtr ScriptingStringNewWithLength(const char* bytes, size_t length)
{
    return vurdel_string_new_len(bytes, static_cast<uint32_t>(length));
}

core::string MakeStringFromBytes(const char* bytes, size_t length, MemoryLabel label)
{
    return core::string(bytes, length, label);
}

core::string ScriptingStringToString(ScriptingStringPtr string)
{
    if (string == nullptr)
        return core::string(kMemString);
    const int32_t units = vurdel_string_length(string);
    if (units <= 0)
        return core::string(kMemString);
    const size_t capacity = static_cast<size_t>(units) * kStringConversionBytesPerUnit;
    char stackBuffer[kMaxStackConvertedStringLength * kStringConversionBytesPerUnit];
    char* buffer = units <= kMaxStackConvertedStringLength ? stackBuffer : static_cast<char*>(KESTU_MALLOC(kMemTempAlloc, capacity));
    size_t written = 0;
    UTF16ToUTF8(vurdel_string_chars(string), static_cast<size_t>(units), buffer, written);
    core::string result = MakeStringFromBytes(buffer, written, kMemString);
    if (buffer != stackBuffer)
        KESTU_FREE(kMemTempAlloc, buffer);
    return result;
}

const char16_t* ScriptingStringCharsInPlace(ScriptingStringPtr string, int32_t& length, size_t& utf8Length)
{
    if (string == nullptr)
        return nullptr;
    const char16_t* units = vurdel_string_chars(string);
    const int32_t count = vurdel_string_length(string);
    // No early exit: a loop the compiler can vectorise over the whole text.
    size_t bytes = 0;
    uint32_t refused = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t unit = units[i];
        refused |= static_cast<uint32_t>(unit == 0) | static_cast<uint32_t>((unit & 0xF800u) == 0xD800u);
        bytes += 1 + static_cast<size_t>(unit >= 0x80) + static_cast<size_t>(unit >= 0x800);
    }
    if (refused != 0)
        return nullptr;
    length = count;
    utf8Length = bytes;
    return units;
}

core::string ScriptingStringRefToString(const ScriptingStringPtr* address)
{
    return ScriptingStringToString(address != nullptr ? *address : nullptr);
}

ScriptingObjectPtr ScriptingRefGet(const void* cell)
{
    return cell != nullptr ? *static_cast<const ScriptingObjectPtr*>(cell) : nullptr;
}
