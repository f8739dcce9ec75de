#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Fields and their queries.

const char* ScriptingFieldGetName(ScriptingFieldPtr field);
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
// From the start of a boxed instance, the two-word header included; for a
// value stored without a header subtract the header size.
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
// The text argument of the field's first attribute of the class (a former
// serialized name, say); null without one. Kept with the script image.
const char* ScriptingFieldGetAttributeText(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);

// The slot of a static reference field of the class, by name; null when the
// class has no such field or no static storage. The class's static
// constructor is not run.
ScriptingObjectPtr* ScriptingClassGetStaticReferenceSlot(ScriptingClassPtr klass, const char* name);

// "Unsupported enum type '%s' used for field '%s' in class '%s'" for a field
// whose enum class has an underlying type the serializer cannot store.
core::string FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field);
