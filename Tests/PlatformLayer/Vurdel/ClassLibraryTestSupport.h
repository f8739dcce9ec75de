/*
 * Helpers that look up class library members by name, call them through the runtime and turn the
 * outcome into plain C++ values. A test usually takes a class from CorlibClass, a method from
 * MethodOf, and hands both to Call, whose CallResult holds either the returned object or the
 * exception. Raised does the same job for C++ functions that throw instead of filling an exception
 * pointer.
 */
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// Calling the class library the way native code and reflection do.

inline VurdelClass* CorlibClass(const char* namespaze, const char* name)
{
    return vurdel_class_from_name(vurdel_get_corlib(), namespaze, name);
}

// A method of the class itself by name and parameter count.
inline const VurdelMethod* MethodOf(VurdelClass* klass, const char* name, uint32_t parameterCount)
{
    // The iterator must start as null; the runtime advances it on each call until no method is
    // left. The first match wins, so overloads with equal parameter counts need their own search.
    void* iterator = nullptr;
    while (const VurdelMethod* method = vurdel_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(vurdel_method_get_name(method), name) == 0 && vurdel_method_get_param_count(method) == parameterCount)
            return method;
    }
    return nullptr;
}

struct CallResult
{
    VurdelObject* value = nullptr;
    VurdelException* exception = nullptr;

    std::string ExceptionClass() const
    {
        return exception != nullptr ? vurdel::GetClassFullName(vurdel_object_get_class(exception)) : std::string();
    }
    std::string ExceptionMessage() const { return exception != nullptr ? vurdel::ToUTF8(exception->message) : std::string(); }
    std::string Text() const { return vurdel::ToUTF8(reinterpret_cast<VurdelString*>(value)); }
    // T must have the size of the boxed value, because its bytes are copied unchecked. A null
    // value gives T's zero, so a call that threw also reads as false or 0.
    template <typename T>
    T As() const
    {
        T result{};
        if (value != nullptr)
            std::memcpy(&result, vurdel_object_unbox(value), sizeof(T));
        return result;
    }
};

inline CallResult Call(const VurdelMethod* method, void* self, std::initializer_list<void*> arguments)
{
    // Value arguments are passed as pointers to their storage, references as the object itself.
    // The extra null keeps data() pointing at a real element when there are no arguments.
    std::vector<void*> list(arguments);
    list.push_back(nullptr);
    CallResult result;
    result.value = vurdel_runtime_invoke(method, self, list.data(), &result.exception);
    return result;
}

// The managed exception a C++ call raised; null when none.
template <typename Function>
VurdelException* Raised(Function function)
{
    try
    {
        function();
    }
    catch (const VurdelManagedException& caught)
    {
        return caught.GetException();
    }
    return nullptr;
}

inline std::string ClassOfException(VurdelException* exception)
{
    return exception != nullptr ? vurdel::GetClassFullName(vurdel_object_get_class(exception)) : std::string("none");
}

inline VurdelArray* ObjectArray(std::initializer_list<VurdelObject*> items)
{
    VurdelArray* array = vurdel_array_new(CorlibClass("System", "Object"), items.size());
    size_t i = 0;
    for (VurdelObject* item : items)
        static_cast<VurdelObject**>(VurdelArrayElements(array))[i++] = item;
    return array;
}

template <typename T>
VurdelObject* BoxOf(VurdelClass* klass, T value)
{
    return vurdel_value_box(klass, &value);
}
