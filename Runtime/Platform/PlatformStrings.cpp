/*
 * Converts text between engine and platform strings, with empty text standing in for missing or
 * malformed input.
 */
#include "Runtime/Platform/PlatformStrings.h"

#include "PlatformLayer/Foundation/NSString.h"

core::string StringFromNSString(const std::optional<std::string>& text)
{
    if (!text || !IsValidUTF8(text->data(), text->size()))
        return core::string();
    return core::string(text->data(), text->size());
}

std::string NSStringFromString(const core::string& text)
{
    // Only the pointer is passed on, so the text ends at its first zero byte.
    return NSStringFromUTF8(text.c_str());
}

std::string NSStringFromUTF8(const char* text)
{
    return NSStringWithUTF8String(text).value_or(std::string());
}
