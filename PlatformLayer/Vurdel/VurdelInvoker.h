#pragma once
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelNativeSignature.h"

// Invokers: one per C++ signature of a method body, shared by every method
// with that signature. They read vurdel_runtime_invoke's argument pointers
// as the body's parameter types say:
// - a pointer to a VurdelObject-derived type is a managed reference, passed
//   as itself;
// - void* (System.IntPtr) and every other non-pointer type is a value, read
//   from the address given;
// - GenericArgument (a parameter of generic type in shared generic code)
//   gets the value's address, also for references;
// - any other pointer is a by-reference parameter: the address itself.
// A reference result is answered as is, a value result boxed with the
// method's return class, void as null. A trailing GenericResult parameter is
// the result slot of shared generic code; the managed result is read from it.
namespace vurdel
{
// Runtime allocation, as VurdelRuntime.h declares it (kept out of this
// header's includes).
VurdelObject* NewObject(VurdelClass* klass);
VurdelObject* Box(VurdelClass* klass, const void* value);

template <typename T>
T UnpackArgument(const VurdelMethod* method, uint32_t index, void* argument, void*& slot)
{
    if constexpr (std::is_same_v<std::remove_cv_t<T>, GenericArgument>)
    {
        const VurdelType* type = method->parameters[index].type;
        if (type->byref || type->klass->isValueType)
            return GenericArgument{argument};
        slot = argument;  // the reference itself: hand its slot's address on
        return GenericArgument{&slot};
    }
    else if constexpr (kIsManagedReference<T>)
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

template <typename... A>
constexpr bool EndsWithGenericResult()
{
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return std::is_same_v<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>, GenericResult>;
}

template <typename Signature>
struct InvokerFor;

template <typename R, typename... A>
struct InvokerFor<R (*)(A...)>
{
    using Function = R (*)(A...);
    using Result = R;

    static constexpr bool kHasGenericResult = EndsWithGenericResult<A...>();
    static constexpr int32_t kCount = static_cast<int32_t>(sizeof...(A)) - (kHasGenericResult ? 1 : 0);
    static constexpr int32_t kStaticArity = kCount;
    static constexpr int32_t kInstanceArity = kCount - 1;
    static_assert(!kHasGenericResult || std::is_void_v<R>, "a body with a result slot returns void");

    static VurdelObject* Static(VurdelMethodPointer body, const VurdelMethod* method, void*, void** arguments)
    {
        return Call<false>(reinterpret_cast<Function>(body), method, nullptr, arguments, std::make_index_sequence<static_cast<size_t>(kCount)>{});
    }

    static VurdelObject* Instance(VurdelMethodPointer body, const VurdelMethod* method, void* self, void** arguments)
    {
        static_assert(kCount >= 1, "an instance method takes its self first");
        return Call<true>(reinterpret_cast<Function>(body), method, self, arguments, std::make_index_sequence<static_cast<size_t>(kCount - 1)>{});
    }

    // The instance invoker when the body can take a self (a pointer first),
    // else null.
    static constexpr VurdelInvoker InstanceOrNull()
    {
        if constexpr (kCount >= 1 && std::is_pointer_v<std::tuple_element_t<0, std::tuple<A..., void*>>>)
            return &Instance;
        else
            return nullptr;
    }

private:
    using Tuple = std::tuple<A...>;

    template <bool kWithSelf, size_t... I>
    static VurdelObject* Call(Function function, const VurdelMethod* method, void* self, void** arguments, std::index_sequence<I...>)
    {
        constexpr size_t kFirst = kWithSelf ? 1 : 0;
        [[maybe_unused]] void* slots[sizeof...(I) + 1] = {};
        auto call = [&](auto... resultSlot) {
            if constexpr (kWithSelf)
            {
                using Self = std::tuple_element_t<0, Tuple>;
                static_assert(std::is_pointer_v<Self>, "the self parameter is a pointer (the object, or a value's address)");
                return function(static_cast<Self>(self),
                                UnpackArgument<std::tuple_element_t<I + kFirst, Tuple>>(method, static_cast<uint32_t>(I), arguments[I], slots[I])...,
                                resultSlot...);
            }
            else
            {
                return function(UnpackArgument<std::tuple_element_t<I, Tuple>>(method, static_cast<uint32_t>(I), arguments[I], slots[I])...,
                                resultSlot...);
            }
        };
        if constexpr (kHasGenericResult)
        {
            VurdelClass* resultClass = method->returnType->klass;
            if (resultClass->isValueType && !method->returnType->byref)
            {
                // Boxed first so the value is never outside the collected heap.
                VurdelObject* box = NewObject(resultClass);
                call(GenericResult{VurdelBoxedValue(box)});
                return box;
            }
            VurdelObject* reference = nullptr;
            call(GenericResult{&reference});
            return reference;
        }
        else if constexpr (std::is_void_v<R>)
        {
            call();
            return nullptr;
        }
        else
        {
            return PackResult(method, call());
        }
    }
};
}
