/*
 * Answers questions about script classes by passing them to the vurdel runtime, and adds what the
 * runtime does not do itself: matching assembly names, picking an image among the loaded ones,
 * recognising the class library's generic collections and gathering members into arrays. A lookup
 * by assembly name settles on an image first and then asks that image for the class. The member
 * and class collectors append to the caller's array without clearing it, so results of several
 * calls can share one array. The state kept here is one remembered list class per thread.
 */
#include "Runtime/Scripting/ScriptingClasses.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"

namespace
{
constexpr const char kClassLibraryImage[] = "mscorlib.dll";
}

ScriptingClassPtr ScriptingClassFromName(ScriptingImagePtr image, const char* namespaze, const char* name)
{
    return vurdel_class_from_name(image, namespaze, name);
}

// An exact match is tried first, then the requested name against the bare file name. "Foo" matches
// "Data/Foo.dll": the component is "Foo.dll", its last dot is at 3, and both lengths are 3.
// "Foo.dll" does not match "Data/Foo.dll", because 7 characters are compared with a length of 3.
bool AssemblyNameMatches(const char* requested, const char* other)
{
    if (requested == nullptr || other == nullptr)
        return false;
    if (std::strcmp(requested, other) == 0)
        return true;
    const char* slash = std::strrchr(other, '/');
    const char* component = slash != nullptr ? slash + 1 : other;
    const char* dot = std::strrchr(component, '.');
    // The cut is at the last dot, so "Foo.Bar.dll" gives length 7 and keeps "Foo.Bar" whole. A
    // component without a dot counts in full.
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - component) : std::strlen(component);
    // The lengths must agree first, otherwise "Foo" would also match "FooBar.dll" or the other way
    // round. The comparison is case-sensitive.
    return std::strlen(requested) == length && std::strncmp(requested, component, length) == 0;
}

ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* namespaze, const char* name)
{
    // The class library is taken straight from the runtime, without a scan of the loaded images.
    // Both "mscorlib.dll" (equal) and "mscorlib" (the first 8 characters of the component) end
    // here, and a class missing from it gives null at once.
    if (AssemblyNameMatches(assemblyName, kClassLibraryImage))
        return ScriptingClassFromName(ScriptingGetCorlibImage(), namespaze, name);
    bool matched = false;
    ScriptingClassPtr found = nullptr;
    // There is no early exit: with two matching images of which only the first has the class, the
    // second one's null replaces the class found before.
    for (ScriptingImagePtr image : GetLoadedScriptingImages())
    {
        if (image == nullptr || !AssemblyNameMatches(assemblyName, vurdel_image_get_name(image)))
            continue;
        // The last matching image decides, even when it lacks the class.
        matched = true;
        found = ScriptingClassFromName(image, namespaze, name);
    }
    return matched ? found : nullptr;
}

ScriptingImagePtr ScriptingGetCorlibImage() { return vurdel_get_corlib(); }
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass) { return vurdel_class_get_image(klass); }
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass) { return vurdel_class_get_assemblyname(klass); }
const char* ScriptingClassGetName(ScriptingClassPtr klass) { return vurdel_class_get_name(klass); }
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass) { return vurdel_class_get_namespace(klass); }
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass) { return vurdel_class_get_parent(klass); }
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass) { return vurdel_class_get_declaring_type(klass); }
// The last argument makes implemented interfaces count, which is the difference from
// ScriptingClassHasParent.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) { return vurdel_class_is_subclass_of(klass, base, true); }
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr base) { return vurdel_class_has_parent(klass, base); }
bool ScriptingClassIsValueType(ScriptingClassPtr klass) { return vurdel_class_is_valuetype(klass); }
bool ScriptingClassIsAbstract(ScriptingClassPtr klass) { return vurdel_class_is_abstract(klass); }
bool ScriptingClassIsInterface(ScriptingClassPtr klass) { return vurdel_class_is_interface(klass); }
bool ScriptingClassIsGeneric(ScriptingClassPtr klass) { return vurdel_class_is_generic(klass); }
bool ScriptingClassIsInflated(ScriptingClassPtr klass) { return vurdel_class_is_inflated(klass); }
bool ScriptingClassIsEnum(ScriptingClassPtr klass) { return vurdel_class_is_enum(klass); }
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass) { return vurdel_class_has_attribute(klass, attributeClass); }
int32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass) { return vurdel_class_instance_size(klass); }
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass) { return vurdel_class_get_flags(klass); }
ScriptingTypePtr ScriptingClassEnumBaseType(ScriptingClassPtr klass) { return vurdel_class_enum_basetype(klass); }
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr klass) { return vurdel_class_array_element_size(klass); }

ScriptingSystemTypeObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    // The type object is reached in two steps, class to type descriptor to object, so null is
    // caught before the first one.
    return klass != nullptr ? vurdel_type_get_object(vurdel_class_get_type(klass)) : nullptr;
}

ScriptingTypePtr ScriptingClassGetTypeDescriptor(ScriptingClassPtr klass) { return vurdel_class_get_type(klass); }
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type) { return vurdel_class_from_type(type); }
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr typeObject) { return vurdel_class_from_system_type(typeObject); }
int32_t ScriptingTypeGetTypeEnum(ScriptingTypePtr type) { return vurdel_type_get_type(type); }
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type) { return vurdel_type_get_class_or_element_class(type); }
char* ScriptingTypeGetName(ScriptingTypePtr type) { return vurdel_type_get_name(type); }

void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods)
{
    // The runtime keeps its position in this variable between calls. It must start as null, and
    // the walk is over at the first null answer.
    void* iterator = nullptr;
    while (ScriptingMethodPtr method = vurdel_class_get_methods(klass, &iterator))
        methods.push_back(method);
}

void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields)
{
    void* iterator = nullptr;
    while (ScriptingFieldPtr field = vurdel_class_get_fields(klass, &iterator))
        fields.push_back(field);
}

void ScriptingClassGetNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& nestedTypes)
{
    void* iterator = nullptr;
    while (ScriptingClassPtr nested = vurdel_class_get_nested_types(klass, &iterator))
        nestedTypes.push_back(nested);
}

ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name)
{
    return vurdel_class_get_field_from_name(klass, name);
}

bool IsScriptingGenericListClass(ScriptingClassPtr klass)
{
    // Result lists are checked on every component query; the last class
    // found to be a list is remembered (classes never change once made).
    thread_local ScriptingClassPtr t_LastListClass = nullptr;
    // The null test is needed because the remembered class starts as null too; without it a null
    // class would count as a list on a fresh thread.
    if (klass != nullptr && klass == t_LastListClass)
        return true;
    // The image is compared before the name, so a script's own class named List`1 is turned down.
    // The namespace is not looked at.
    const bool list = klass != nullptr && ScriptingClassGetImage(klass) == ScriptingGetCorlibImage() && std::strcmp(ScriptingClassGetName(klass), "List`1") == 0;
    // Only a positive answer is remembered: a query for some other class goes through the full
    // test and leaves the remembered list class in place.
    if (list)
        t_LastListClass = klass;
    return list;
}

bool IsDictionaryClass(ScriptingClassPtr klass)
{
    return klass != nullptr && ScriptingClassGetImage(klass) == ScriptingGetCorlibImage() &&
           std::strcmp(ScriptingClassGetName(klass), "Dictionary`2") == 0;
}

ScriptingClassPtr ScriptingFirstNonGenericInstanceBase(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassGetParent(current))
    {
        // The stop class is tested first, so it is answered even when it is a generic instance
        // itself. For a class G<int> deriving from H<int> deriving from B, with no stop class,
        // both instances are passed over and B is the answer.
        if (current == stopClass || !ScriptingClassIsInflated(current))
            return current;
    }
    return nullptr;
}

ScriptingFieldPtr ScriptingListItemsField(ScriptingClassPtr klass)
{
    if (!IsScriptingGenericListClass(klass))
        return nullptr;
    // The array field is found by position, not by name, so this depends on the field order of the
    // class library's List`1. The first fetch only moves the iterator past the first field; the
    // second one's result is the answer.
    void* iterator = nullptr;
    vurdel_class_get_fields(klass, &iterator);
    return vurdel_class_get_fields(klass, &iterator);
}

namespace
{
// Goes depth first: a class A with nested B (which nests C) and D is appended as A, B, C, D.
void AppendWithNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& classes)
{
    classes.push_back(klass);
    // Each level of the recursion gathers into its own temporary array, because the shared output
    // grows while the nested classes are being walked.
    dynamic_array<ScriptingClassPtr> nested(kMemTempAlloc);
    ScriptingClassGetNestedTypes(klass, nested);
    for (ScriptingClassPtr inner : nested)
        AppendWithNestedTypes(inner, classes);
}
}

void ScriptingImageGetClasses(ScriptingImagePtr image, dynamic_array<ScriptingClassPtr>& classes)
{
    const uint32_t count = vurdel_image_get_class_count(image);
    for (uint32_t i = 0; i < count; ++i)
    {
        // An index for which the runtime has no class is skipped, so the number of classes
        // appended need not equal the count.
        if (ScriptingClassPtr klass = vurdel_image_get_class(image, i))
            AppendWithNestedTypes(klass, classes);
    }
}
