#pragma once
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// Invokers: one per C++ signature of a method body, shared by every method
// with that signature. They read vurdel_runtime_invoke's argument pointers
// as the body's parameter types say:
// - a pointer to a VurdelObject-derived type is a managed reference, passed
//   as itself;
// - void* (System.IntPtr) and every other non-pointer type is a value, read
//   from the address given;
// - any other pointer is a by-reference parameter: the address itself.
// A reference result is answered as is, a value result boxed with the
// method's return class, void as null.
namespace vurdel
{
template <typename T>
constexpr bool kIsManagedReference =
    std::is_pointer_v<T> && std::is_base_of_v<VurdelObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <typename T>
constexpr bool kIsIntPtrValue = std::is_same_v<std::remove_cv_t<T>, void*> || std::is_same_v<std::remove_cv_t<T>, const void*>;

template <typename T>
T UnpackArgument(void* argument)
{
    if constexpr (kIsManagedReference<T>)
        return static_cast<T>(argument);
    else if constexpr (kIsIntPtrValue<T>)
        return *static_cast<T*>(argument);
    else if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(argument);
    else if constexpr (std::is_same_v<T, bool>)
        return *static_cast<const uint8_t*>(argument) != 0;  // one byte, any non-zero value is true
    else
        return *static_cast<std::remove_cv_t<std::remove_reference_t<T>>*>(argument);
}

// What a body's C++ result is, so the class builder can check it against the
// declared return type.
enum class NativeResultKind : uint8_t
{
    kUnknown,
    kVoid,
    kReference,
    kValue,
};

template <typename R>
constexpr NativeResultKind NativeResultKindOf()
{
    if constexpr (std::is_void_v<R>)
        return NativeResultKind::kVoid;
    else if constexpr (kIsManagedReference<R>)
        return NativeResultKind::kReference;
    else
        return NativeResultKind::kValue;
}

template <typename R>
VurdelObject* PackResult(const VurdelMethod* method, R&& result)
{
    using Plain = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (kIsManagedReference<Plain>)
    {
        return result;
    }
    else
    {
        static_assert(!std::is_pointer_v<Plain> || kIsIntPtrValue<Plain>, "results by reference are not supported");
        Plain value = result;
        return Box(method->returnType->klass, &value);
    }
}

template <typename Signature>
struct InvokerFor;

template <typename R, typename... A>
struct InvokerFor<R (*)(A...)>
{
    using Function = R (*)(A...);
    using Result = R;

    static constexpr int32_t kStaticArity = sizeof...(A);
    static constexpr int32_t kInstanceArity = sizeof...(A) - 1;

    static VurdelObject* Static(VurdelMethodPointer body, const VurdelMethod* method, void*, void** arguments)
    {
        return Call(reinterpret_cast<Function>(body), method, nullptr, arguments, std::index_sequence_for<A...>{}, std::false_type{});
    }

    static VurdelObject* Instance(VurdelMethodPointer body, const VurdelMethod* method, void* self, void** arguments)
    {
        static_assert(sizeof...(A) >= 1, "an instance method takes its self first");
        return Call(reinterpret_cast<Function>(body), method, self, arguments, std::make_index_sequence<sizeof...(A) - 1>{}, std::true_type{});
    }

private:
    template <size_t... I, typename WithSelf>
    static VurdelObject* Call(Function function, const VurdelMethod* method, void* self, void** arguments, std::index_sequence<I...>, WithSelf)
    {
        if constexpr (WithSelf::value)
        {
            using Tuple = std::tuple<A...>;
            using Self = std::tuple_element_t<0, Tuple>;
            static_assert(std::is_pointer_v<Self>, "the self parameter is a pointer (the object, or a value's address)");
            if constexpr (std::is_void_v<R>)
            {
                function(static_cast<Self>(self), UnpackArgument<std::tuple_element_t<I + 1, Tuple>>(arguments[I])...);
                return nullptr;
            }
            else
            {
                return PackResult(method, function(static_cast<Self>(self), UnpackArgument<std::tuple_element_t<I + 1, Tuple>>(arguments[I])...));
            }
        }
        else
        {
            if constexpr (std::is_void_v<R>)
            {
                function(UnpackArgument<A>(arguments[I])...);
                return nullptr;
            }
            else
            {
                return PackResult(method, function(UnpackArgument<A>(arguments[I])...));
            }
        }
    }
};
}
