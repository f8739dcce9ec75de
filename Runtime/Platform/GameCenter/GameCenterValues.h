#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Conversions of the service's values for the managed records. Main thread
// or an attached one.

// Null where the service has no text.
ScriptingStringPtr NewScriptingStringOrNull(const std::optional<std::string>& text);
// Whole seconds since 1970, truncated toward zero; a date outside the
// 32-bit range (or none at all) gives 0.
int32_t DateSecondsSince1970(double seconds);
// "2026-01-31 12:00:00 +0000", as the platform's dates describe themselves.
std::string DescribeDate(double seconds);
// A managed array of a value class whose managed layout must be the native
// record's (elementSize bytes); null otherwise.
ScriptingArrayPtr NewValueArray(ScriptingClassPtr elementClass, size_t length, size_t elementSize);
