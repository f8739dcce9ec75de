#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/TransferFlags.h"

// How each field kind enters a back end. A back end's Transfer(value, name,
// metaFlags) hands the value to SerializeTraits<T>::Transfer, which calls one
// of the back end's primitives: TransferBasicData for numbers, or
// TransferSTLStyleArray for strings and arrays; a structure runs its own
// Transfer function. New field kinds add a specialisation here or beside
// their type.

// Declares the transfer function of a structure or class transferred by value.
#define DECLARE_SERIALIZE(typeName)                                          \
public:                                                                      \
    static const char* GetTypeString() { return #typeName; }                 \
    static constexpr bool AllowTransferOptimization() { return false; }      \
    template <class TransferFunction>                                        \
    void Transfer(TransferFunction& transfer);

// The same for a plain structure whose stream bytes are exactly its memory
// bytes (no padding, every bit pattern valid, native byte order): arrays of
// it are moved with one bulk copy on the native stream back ends.
#define DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(typeName)                        \
public:                                                                      \
    static const char* GetTypeString() { return #typeName; }                 \
    static constexpr bool AllowTransferOptimization() { return true; }       \
    template <class TransferFunction>                                        \
    void Transfer(TransferFunction& transfer);

// Structures and classes with a Transfer member.
template <class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization()
    {
        if constexpr (requires { T::AllowTransferOptimization(); })
            return T::AllowTransferOptimization() && std::is_trivially_copyable_v<T>;
        else
            return false;
    }
    // The type-tree read takes a stored field of any type name for it (and
    // reads the members by name).
    static constexpr bool AcceptsAnyStoredTypeName()
    {
        if constexpr (requires { T::AcceptsAnyStoredTypeName(); })
            return T::AcceptsAnyStoredTypeName();
        else
            return false;
    }
    // Fewest stream bytes one value takes; bounds counts read from data. A
    // structure may state its own.
    static constexpr size_t MinimumStreamSize()
    {
        if constexpr (requires { T::kMinimumStreamSize; })
            return T::kMinimumStreamSize;
        else
            return AllowTransferOptimization() ? sizeof(T) : 1;
    }
    static constexpr size_t kMinimumStreamSize = MinimumStreamSize();

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// Base of the traits of a plain value type transferred member by member whose
// stream bytes are exactly its memory bytes in the machine's byte order:
// arrays of it move in one bulk copy on the native stream back ends.
template <class T>
struct PlainValueSerializeTraits
{
    static_assert(std::is_trivially_copyable_v<T>, "plain values are copied in bulk");
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t kMinimumStreamSize = sizeof(T);
};

#define KESTU_BASIC_SERIALIZE_TRAITS(type, typeName, bulk)                                              \
    template <>                                                                                         \
    struct SerializeTraits<type>                                                                        \
    {                                                                                                   \
        static const char* GetTypeString() { return typeName; }                                         \
        static constexpr bool IsBasicType() { return true; }                                            \
        static constexpr bool AllowTransferOptimization() { return bulk; }                              \
        static constexpr size_t kMinimumStreamSize = sizeof(type);                                      \
        template <class TransferFunction>                                                               \
        static void Transfer(type& data, TransferFunction& transfer) { transfer.TransferBasicData(data); } \
    };

// The basic types: the type, its stored name, and whether arrays of it move
// in bulk. bool is not moved in bulk: a stored byte other than 0 and 1 must
// not become an invalid bool. Back ends that compile their per-type paths
// once, in their own source, take their list from here too.
#define KESTU_BASIC_TRANSFER_TYPES(X)    \
    X(bool, "bool", false)               \
    X(char, "char", true)                \
    X(signed char, "SInt8", true)        \
    X(unsigned char, "UInt8", true)      \
    X(int16_t, "SInt16", true)           \
    X(uint16_t, "UInt16", true)          \
    X(int32_t, "int", true)              \
    X(uint32_t, "unsigned int", true)    \
    X(float, "float", true)              \
    X(long, "SInt64", true)              \
    X(unsigned long, "UInt64", true)     \
    X(long long, "SInt64", true)         \
    X(unsigned long long, "UInt64", true) \
    X(double, "double", true)

KESTU_BASIC_TRANSFER_TYPES(KESTU_BASIC_SERIALIZE_TRAITS)
#undef KESTU_BASIC_SERIALIZE_TRAITS

static_assert(sizeof(long) == 8 && sizeof(long long) == 8, "SInt64 and UInt64 are 8 bytes");

// Whether a field of this kind can hold object references; the reference
// remap visits only those. Basic values, plain structures and strings cannot;
// a container can when its elements can. A trait says otherwise with a
// static MayHoldObjectReferences().
template <class T>
constexpr bool MayHoldObjectReferences()
{
    if constexpr (requires { SerializeTraits<T>::MayHoldObjectReferences(); })
        return SerializeTraits<T>::MayHoldObjectReferences();
    else
        return !SerializeTraits<T>::IsBasicType() && !SerializeTraits<T>::AllowTransferOptimization();
}

// Strings: int32 length, the characters, then padding to 4.
template <>
struct SerializeTraits<core::string>
{
    static const char* GetTypeString() { return "string"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(core::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaFlagHidden);
        transfer.Align();
    }
};

// Arrays: int32 count, then the elements; the class aligns after the array
// when it declares it so.
template <class T>
struct SerializeTraits<dynamic_array<T>>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return ::MayHoldObjectReferences<T>(); }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(dynamic_array<T>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

// What a back end needs of a container: its elements, and a resize for reading.
template <class Container>
struct SerializeContainer;

template <>
struct SerializeContainer<core::string>
{
    using value_type = char;
    static size_t Size(const core::string& text) { return text.size(); }
    static char* Data(core::string& text) { return text.data(); }
    static void ResizeForRead(core::string& text, size_t count, MemoryLabel) { text.resize(count); }
};

template <class T>
struct SerializeContainer<dynamic_array<T>>
{
    using value_type = T;
    static size_t Size(const dynamic_array<T>& array) { return array.size(); }
    static T* Data(dynamic_array<T>& array) { return array.data(); }
    static void ResizeForRead(dynamic_array<T>& array, size_t count, MemoryLabel label)
    {
        if (array.capacity() == 0 && array.owns_data())
            array.set_memory_label(label);
        if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>)
            array.resize_uninitialized(count, true);
        else
            array.resize_initialized(count, T(), true);
    }
};

// Element arrays move in one bulk copy on the native stream back ends.
template <class T>
constexpr bool kTransferArrayInBulk = SerializeTraits<T>::AllowTransferOptimization();
