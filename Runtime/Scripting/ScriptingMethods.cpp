/*
 * Finds script methods by name and passes queries and calls on them to the vurdel runtime. The
 * lookups share one walk, which goes from the class up through its bases and takes the first
 * method that passes the filter. The variants differ in the parameter count they ask for, in where
 * the walk ends and in whether they also report that the method is virtual.
 */
#include "Runtime/Scripting/ScriptingMethods.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"

namespace
{
// A method has to pass each test. A parameter count of -1 accepts any number, generic methods are
// turned down whatever the flags say, and asking for instance only and static only together
// matches nothing.
bool Allowed(ScriptingMethodPtr method, const char* name, int32_t parameterCount, int32_t flags)
{
    if (std::strcmp(vurdel_method_get_name(method), name) != 0)
        return false;
    const int32_t count = static_cast<int32_t>(vurdel_method_get_param_count(method));
    if (parameterCount != -1 && count != parameterCount)
        return false;
    if (vurdel_method_is_generic(method))
        return false;
    const bool isInstance = vurdel_method_is_instance(method);
    if ((flags & kScriptingMethodLookupInstanceOnly) != 0 && !isInstance)
        return false;
    if ((flags & kScriptingMethodLookupStaticOnly) != 0 && isInstance)
        return false;
    if ((flags & kScriptingMethodLookupNoParameters) != 0 && count != 0)
        return false;
    return true;
}
}

ScriptingMethodPtr ScriptingFindMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount)
{
    return ScriptingFindMethodWithFlags(klass, name, parameterCount, 0);
}

ScriptingMethodPtr ScriptingFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t parameterCount, int32_t flags)
{
    if (name == nullptr)
        return nullptr;
    // The derived class is searched before its bases, so an override is found ahead of the method
    // it overrides. Among overloads in one class that pass the filter, the first in the runtime's
    // order wins.
    for (ScriptingClassPtr current = klass; current != nullptr; current = vurdel_class_get_parent(current))
    {
        // Each class needs a fresh iterator, as the last one has run to the end of the class
        // before.
        void* iterator = nullptr;
        while (ScriptingMethodPtr method = vurdel_class_get_methods(current, &iterator))
        {
            if (Allowed(method, name, parameterCount, flags))
                return method;
        }
        if ((flags & kScriptingMethodLookupNoBaseClasses) != 0)
            break;
    }
    return nullptr;
}

ScriptingMethodAndFlag ScriptingFindMethodByFlags(ScriptingClassPtr klass, const char* name, int32_t flags)
{
    ScriptingMethodAndFlag found;
    found.method = ScriptingFindMethodWithFlags(klass, name, -1, flags);
    // The flag is set to 1 for a virtual method and otherwise keeps its default, also when nothing
    // was found.
    if (found.method != nullptr && (vurdel_method_get_flags(found.method) & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0)
        found.flag = 1;
    return found;
}

ScriptingMethodAndFlag ScriptingFindMethodInHierarchy(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    // The stop class itself is not searched: for C deriving from B deriving from A, with A as the
    // stop class, only C and B are looked at. A null stop class lets the walk reach the root, and
    // starting at the stop class finds nothing.
    for (ScriptingClassPtr current = klass; current != nullptr && current != stopClass; current = vurdel_class_get_parent(current))
    {
        // The inner lookup is held to one class at a time; if it climbed to the bases by itself,
        // it would run past the stop class.
        ScriptingMethodAndFlag found = ScriptingFindMethodByFlags(current, name, kScriptingMethodLookupNoBaseClasses);
        if (found.method != nullptr)
            return found;
    }
    return {};
}

const char* ScriptingMethodGetName(ScriptingMethodPtr method) { return vurdel_method_get_name(method); }
int32_t ScriptingMethodGetParamCount(ScriptingMethodPtr method) { return static_cast<int32_t>(vurdel_method_get_param_count(method)); }

ScriptingTypePtr ScriptingMethodGetParam(ScriptingMethodPtr method, int32_t index)
{
    // Negative indexes are caught before the cast, which would turn -1 into 4294967295.
    return index >= 0 ? vurdel_method_get_param(method, static_cast<uint32_t>(index)) : nullptr;
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method) { return vurdel_method_get_return_type(method); }
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method) { return vurdel_method_get_class(method); }
bool ScriptingMethodIsInstance(ScriptingMethodPtr method) { return vurdel_method_is_instance(method); }

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return vurdel_method_has_attribute(method, attributeClass);
}

ScriptingObjectPtr ScriptingMethodInvoke(ScriptingMethodPtr method, void* object, void** arguments, ScriptingExceptionPtr* exception)
{
    return vurdel_runtime_invoke(method, object, arguments, exception);
}

bool ScriptingMethodIsDirectInstanceCall(ScriptingMethodPtr method) { return vurdel_method_is_direct_instance_call(method); }

bool ScriptingMethodIsVirtual(ScriptingMethodPtr method)
{
    // A null method counts as not virtual and its flags are not asked for.
    return method != nullptr && (vurdel_method_get_flags(method) & VURDEL_METHOD_ATTRIBUTE_VIRTUAL) != 0;
}
