#pragma once
#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Managed strings from and to engine strings (UTF-8). Main thread or an
// attached thread.

ScriptingStringPtr ScriptingStringNew(const char* text);
ScriptingStringPtr ScriptingStringNewWithLength(const char* bytes, size_t length);
// An empty engine string for null; label String.
core::string ScriptingStringToString(ScriptingStringPtr string);
// The string's UTF-16 characters where they lie, when converting them to
// UTF-8 and back gives them again (no NUL, which ends a converted text, and
// no surrogate), with their count and the UTF-8 length; else null. Valid
// while the string is.
const char16_t* ScriptingStringCharsInPlace(ScriptingStringPtr string, int32_t& length, size_t& utf8Length);
// The managed string stored at the address (native bodies pass the address
// of their string parameter).
core::string ScriptingStringRefToString(const ScriptingStringPtr* address);
// The object held in a reference cell.
ScriptingObjectPtr ScriptingRefGet(const void* cell);
core::string MakeStringFromBytes(const char* bytes, size_t length, MemoryLabel label);
