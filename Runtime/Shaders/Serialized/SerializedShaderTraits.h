#pragma once
// What the shader records share on every transfer back end: lists that align
// after their elements, one-byte fields held as 32-bit ints, string-keyed
// pairs and property names stored as their text.
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsStdVector.h"

// The allocator of ShaderVector; a type of its own so that the shader lists,
// unlike other vectors, align after their last element.
template <class T>
struct ShaderListAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = ShaderListAllocator<U>;
    };
    ShaderListAllocator() = default;
    template <class U>
    ShaderListAllocator(const ShaderListAllocator<U>&) noexcept
    {
    }
};

// Every list of the shader records: "vector", then alignment to 4 whatever
// the element type (the "Array" node carries the align mark).
template <class T>
using ShaderVector = std::vector<T, ShaderListAllocator<T>>;

template <class T>
struct SerializeTraits<std::vector<T, ShaderListAllocator<T>>>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return ::MayHoldObjectReferences<T>(); }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(std::vector<T, ShaderListAllocator<T>>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
};

// A "map" stored as its pairs in order, no alignment after it; the owner turns
// it into its in-memory form (a repeated key keeps its first value).
template <class Pair>
struct ShaderStoredMap
{
    std::vector<Pair> pairs;
};

template <class Pair>
struct SerializeTraits<ShaderStoredMap<Pair>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(ShaderStoredMap<Pair>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data.pairs); }
};

struct ShaderStringIntPair
{
    DECLARE_SERIALIZE(pair)
    core::string first;
    int32_t second = 0;
};

struct ShaderStringPair
{
    DECLARE_SERIALIZE(pair)
    core::string first;
    core::string second;
};

// A 32-bit int in memory stored as one "SInt8": the writer keeps the low
// byte, readers sign-extend it.
template <class TransferFunction>
void TransferSInt8(TransferFunction& transfer, int32_t& value, const char* name)
{
    signed char stored = static_cast<signed char>(value);
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.DidReadLastField())
            value = stored;
    }
}

// The text of the id as a "string": "<noninit>" for -1; on reading that text
// leaves the id as it was and any other registers or finds the name.
template <class TransferFunction>
void TransferPropertyName(TransferFunction& transfer, FastPropertyName& id, const char* name)
{
    core::string text;
    if constexpr (!TransferFunction::IsReading())
        text = id.GetName();
    transfer.Transfer(text, name);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.DidReadLastField() && text != "<noninit>")
            id.Init(text.c_str());
    }
}
