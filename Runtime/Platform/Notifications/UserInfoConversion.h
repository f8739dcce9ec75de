#pragma once
#include <optional>

#include "PlatformLayer/Foundation/PropertyListValue.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Conversions of notification user information between property-list values
// and managed objects of the class library: dictionaries and Hashtable,
// arrays and ArrayList (or any list), data and lists of bytes, dates and
// DateTime (UTC), strings, and numbers as boxed Boolean, Int32, Int64,
// Single and Double. Content without a counterpart raises "Invalid
// key/value type." into the calling script, which ends the conversion. Main
// thread or an attached one, inside an internal call.

// The ticks of the platform's reference date, 2001-01-01 00:00:00 UTC.
constexpr int64_t kReferenceDateTicks = 631139040000000000;
constexpr double kTicksPerSecond = 10000000.0;

// A new Hashtable of the dictionary's entries; an empty one for null.
ScriptingObjectPtr DictionaryToScriptHashtable(const PropertyListValue* dictionary);
// Null for a number of a type code without a managed counterpart.
ScriptingObjectPtr NSObjectToScriptObject(const PropertyListValue& value);

// The managed IDictionary's entries; entries whose value converts to none are left out.
PropertyListValue ScriptDictionaryToNSDictionary(ScriptingObjectPtr dictionary);
// None for a null object.
std::optional<PropertyListValue> ScriptObjectToNSObject(ScriptingObjectPtr object);
PropertyListValue ScriptStringToNSString(ScriptingStringPtr string);
