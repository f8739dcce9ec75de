#pragma once
#include <cstddef>
#include <optional>
#include <string>

// Platform strings are UTF-8 byte strings; making one checks the bytes.
// Any thread.

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool IsValidUTF8(const char* bytes, size_t length);

// None for null text or text that is not valid UTF-8.
std::optional<std::string> NSStringWithUTF8String(const char* text);
