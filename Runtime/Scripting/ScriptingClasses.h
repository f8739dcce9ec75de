#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Classes, type descriptors and their queries. Lookups answer null when
// nothing is found; null inputs answer null, false or 0.

ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaze, const char* name);
// By assembly name among the loaded images; "mscorlib.dll" and "mscorlib"
// name the class library.
ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* namespaze, const char* name);
// The requested name equals the other, or equals the other's last path
// component without its extension.
bool AssemblyNameMatches(const char* requested, const char* other);

ScriptingImagePtr ScriptingGetCorlibImage();
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass);
// The class is the base, derives from it or implements it.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
// The same without interfaces.
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsInflated(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
int32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassEnumBaseType(ScriptingClassPtr klass);
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass);

ScriptingSystemTypeObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassGetTypeDescriptor(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr typeObject);

int32_t ScriptingTypeGetTypeEnum(ScriptingTypePtr type);
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
// Newly allocated: free it with vurdel_free.
char* ScriptingTypeGetName(ScriptingTypePtr type);

// Append the class's own members (not its bases'), in the runtime's order.
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);
void ScriptingClassGetNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& nestedTypes);
// By name, searching base classes too.
ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name);

// The class library's List`1 (any instance of it).
bool IsScriptingGenericListClass(ScriptingClassPtr klass);
// The class library's Dictionary`2 (any instance of it).
bool IsDictionaryClass(ScriptingClassPtr klass);
// The class itself or its nearest base that is no generic instance; the
// walk ends at `stopClass` (answered when reached) or at the root (null).
ScriptingClassPtr ScriptingFirstNonGenericInstanceBase(ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// A list class's item array field (its second field); null for other classes.
ScriptingFieldPtr ScriptingListItemsField(ScriptingClassPtr klass);

// Appends every class of the image, nested ones after their declaring class.
void ScriptingImageGetClasses(ScriptingImagePtr image, dynamic_array<ScriptingClassPtr>& classes);
