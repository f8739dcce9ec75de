#pragma once
#include <cstdint>
#include <type_traits>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "PlatformLayer/Vurdel/VurdelReference.h"

// What a C++ member or body parameter is, as far as the managed side can
// check it: a loader compares these with the managed types of the fields and
// methods they are bound to, so a declaration whose C++ side disagrees with
// its managed signature is refused instead of reading the wrong bytes.
namespace vurdel
{
// A parameter of shared generic code whose managed type is a generic
// parameter (T): the address of the value, whatever T is (for a reference
// type, the address of a slot holding the reference). Translated callers
// pass addresses; the invoker makes them from its arguments.
struct GenericArgument
{
    const void* address;
};

// The hidden last parameter of shared generic code whose managed result is
// a generic parameter: where the body stores the value (the C++ body
// returns void).
struct GenericResult
{
    void* address;
};

enum class NativeKind : uint8_t
{
    kNone,      // no C++ counterpart (layout computed by the runtime)
    kVoid,
    kReference, // pointer to a VurdelObject-derived type
    kIntPtr,    // void*: System.IntPtr
    kValue,     // any other non-pointer type, by value
    kFloat,     // float or double, by value
    kByRef,     // any other pointer: a by-reference parameter
    kGenericArgument,
    kGenericResult,
};

struct NativeSlot
{
    NativeKind kind;
    uint32_t size;  // bytes of a value; 0 for the other kinds
};

struct NativeSignature
{
    NativeSlot result;
    const NativeSlot* parameters;  // the C++ parameters, self and hidden result included
    uint32_t parameterCount;
};

template <typename T>
constexpr bool kIsManagedReference =
    std::is_pointer_v<T> && std::is_base_of_v<VurdelObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <typename T>
constexpr bool kIsIntPtrValue = std::is_same_v<std::remove_cv_t<T>, void*> || std::is_same_v<std::remove_cv_t<T>, const void*>;

template <typename T>
constexpr NativeSlot NativeSlotOf()
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<Plain>)
        return {NativeKind::kVoid, 0};
    else if constexpr (std::is_same_v<Plain, GenericArgument>)
        return {NativeKind::kGenericArgument, 0};
    else if constexpr (std::is_same_v<Plain, GenericResult>)
        return {NativeKind::kGenericResult, 0};
    else if constexpr (kIsRef<Plain>)
    {
        static_assert(kIsManagedReference<decltype(Plain{}.Get())>, "a Ref holds a managed reference");
        return {NativeKind::kReference, 0};
    }
    else if constexpr (kIsManagedReference<Plain>)
        return {NativeKind::kReference, 0};
    else if constexpr (kIsIntPtrValue<Plain>)
        return {NativeKind::kIntPtr, 0};
    else if constexpr (std::is_pointer_v<Plain> || std::is_reference_v<Plain>)
        return {NativeKind::kByRef, 0};
    else if constexpr (std::is_floating_point_v<Plain>)
        return {NativeKind::kFloat, static_cast<uint32_t>(sizeof(Plain))};
    else
        return {NativeKind::kValue, static_cast<uint32_t>(sizeof(Plain))};
}

template <typename Function>
struct NativeSignatureOf;

template <typename R, typename... A>
struct NativeSignatureOf<R (*)(A...)>
{
    static constexpr NativeSlot kParameters[sizeof...(A) + 1] = {NativeSlotOf<A>()..., {NativeKind::kNone, 0}};
    static constexpr NativeSignature kSignature = {NativeSlotOf<R>(), kParameters, sizeof...(A)};
};
}
