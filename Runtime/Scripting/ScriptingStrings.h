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
// The managed string stored at the address (native bodies pass the address
// of their string parameter).
core::string ScriptingStringRefToString(const ScriptingStringPtr* address);
// The object held in a reference cell.
ScriptingObjectPtr ScriptingRefGet(const void* cell);
core::string MakeStringFromBytes(const char* bytes, size_t length, MemoryLabel label);
