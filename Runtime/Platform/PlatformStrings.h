#pragma once
#include <optional>
#include <string>

#include "Runtime/Core/Strings/String.h"

// Engine strings (UTF-8, label String) to and from platform strings (UTF-8
// byte strings the platform checked; none where the platform has no text).
// Any thread.

// Empty for none, or for text that is not valid UTF-8.
core::string StringFromNSString(const std::optional<std::string>& text);
// The string's text through NSStringFromUTF8.
std::string NSStringFromString(const core::string& text);
// Never none: null text, or text that is not valid UTF-8, gives the empty
// platform string.
std::string NSStringFromUTF8(const char* text);
