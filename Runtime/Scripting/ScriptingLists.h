#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Script-side List<T> objects that native code fills with results.

// The class library's List`1 instance the object is; false for null.
bool IsScriptingList(ScriptingObjectPtr list);
// The list's internal item array (longer than its count when it has spare
// room); null for a null list. The list must be one (IsScriptingList).
ScriptingArrayPtr GetScriptingListItems(ScriptingObjectPtr list);
// Makes room for `count` results: an item array shorter than that (a missing
// one counts as empty) is replaced by a new array of exactly `count`
// elements of the class, a long enough one is kept. The size becomes
// `count` and the version grows by one; the caller writes elements 0 to
// count - 1 of the answered array. Null (the list unchanged) when no array
// can be made. The list must be one (IsScriptingList).
ScriptingArrayPtr PrepareScriptingListForResults(ScriptingObjectPtr list, ScriptingClassPtr elementClass, uint32_t count);
// PrepareScriptingListForResults, then the `count` elements of
// `elementSize` bytes copied in from `values`. False (the list unchanged)
// when no array can be made.
bool FillScriptingList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const void* values, uint32_t count, size_t elementSize);
