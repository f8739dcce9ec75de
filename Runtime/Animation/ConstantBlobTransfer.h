#pragma once
// The stored forms of the members a constant blob is built of, beyond the
// OffsetPtr fields and counted arrays of the animation core: three- and
// four-float vectors and transforms as the file holds them, fixed-capacity
// arrays, and the size field and root pointer through which an asset owns
// its constant.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"

namespace gaitrix
{
// "float3": the first three lanes of a float4.
struct StoredFloat3
{
    float x, y, z;
};
// "float4": all four lanes.
struct StoredFloat4
{
    float x, y, z, w;
};
// "xform": t as "float3", q as "float4", s as "float3".
struct StoredXform
{
    StoredFloat3 t;
    StoredFloat4 q;
    StoredFloat3 s;
};

inline StoredFloat3 ToStored3(const float4& v) { return StoredFloat3{v.x, v.y, v.z}; }
inline StoredFloat4 ToStored4(const float4& v) { return StoredFloat4{v.x, v.y, v.z, v.w}; }
// The unused fourth lane keeps what it held.
inline void FromStored(const StoredFloat3& s, float4& v) { v.x = s.x, v.y = s.y, v.z = s.z; }
inline void FromStored(const StoredFloat4& s, float4& v) { v = float4{s.x, s.y, s.z, s.w}; }

// The blob back ends (BlobTransferFunction) lay every member out as it lies
// in memory; the helpers below hand those the member itself.
template <class TransferFunction>
void TransferFloat3(TransferFunction& transfer, float4& value, const char* name)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.Transfer(value, name);
    }
    else
    {
        StoredFloat3 stored = ToStored3(value);
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
            FromStored(stored, value);
    }
}

template <class TransferFunction>
void TransferFloat4(TransferFunction& transfer, float4& value, const char* name)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.Transfer(value, name);
    }
    else
    {
        StoredFloat4 stored = ToStored4(value);
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
            FromStored(stored, value);
    }
}

template <class TransferFunction>
void TransferXform(TransferFunction& transfer, xform& value, const char* name)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.Transfer(value, name);
    }
    else
    {
        StoredXform stored{ToStored3(value.t), ToStored4(value.q), ToStored3(value.s)};
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
        {
            FromStored(stored.t, value.t);
            FromStored(stored.q, value.q);
            FromStored(stored.s, value.s);
        }
    }
}

// The stored form of a fixed-capacity array: a "staticvector" holding an
// "Array" of its elements, like a vector.
template <class T>
struct StoredStaticVector
{
    dynamic_array<T> elements{kMemTempAlloc};
};

// A fixed-capacity array ("staticvector"): the capacity is written as the
// count, then every element; reading takes min(count, capacity) elements from
// the start and leaves the rest as they were. Elements past the capacity are
// read and dropped, so the stream stays in step. Stored is the element's
// stored form, convert moves one element between the two forms.
template <class TransferFunction, class Stored, class T, size_t N, class ToStored, class FromStoredElement>
void TransferStaticVector(TransferFunction& transfer, T (&elements)[N], const char* name, ToStored toStored, FromStoredElement fromStored)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.VisitField(&elements, name);
        for (T& element : elements)
            transfer.Transfer(element, "data");
    }
    else
    {
        StoredStaticVector<Stored> stored;
        if constexpr (!TransferFunction::IsReading())
        {
            stored.elements.reserve(N);
            for (size_t i = 0; i < N; ++i)
                stored.elements.push_back(toStored(elements[i]));
        }
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
        {
            const size_t count = std::min(stored.elements.size(), N);
            for (size_t i = 0; i < count; ++i)
                fromStored(stored.elements[i], elements[i]);
        }
    }
}

// The same for elements stored as themselves (int, float).
template <class TransferFunction, class T, size_t N>
void TransferStaticVector(TransferFunction& transfer, T (&elements)[N], const char* name)
{
    TransferStaticVector<TransferFunction, T>(transfer, elements, name, [](const T& v) { return v; }, [](const T& s, T& v) { v = s; });
}

// Bytes left in the reader's range, for checking a size read from the data.
template <class TransferFunction>
size_t BytesLeftToRead(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetCachedReader().GetBytesLeft(); })
        return transfer.GetCachedReader().GetBytesLeft();
    else
        return SIZE_MAX;
}

// A size that the data still ahead could describe: the memory form of a
// constant is at most a little larger than its stream form (pointers instead
// of nothing, padding), plus its root.
inline bool IsPlausibleConstantSize(uint64_t size, size_t bytesLeft, size_t rootSize)
{
    return size <= static_cast<uint64_t>(bytesLeft) * 4 + rootSize + 4096;
}

// The constant field of an asset: the size member ("unsigned int"), then the
// root record under its own name. Every back end but the type-tree build and
// the remap makes the root when the asset has none: it reserves one block of
// the stored size (when the stream can hold that much) and default-constructs
// the root there; the writer, too, so an asset without a constant writes a
// default one and keeps it. The type-tree build describes a root of its own;
// the remap visits nothing (constants hold no object references). Every
// allocation while the root is transferred comes from the asset's allocator,
// which the transfer carries as its user data.
template <class Root, class TransferFunction>
void TransferConstant(TransferFunction& transfer, memory::ChainedAllocator& allocator, uint32_t& size, Root*& root, const char* sizeName,
                      const char* rootName)
{
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        return;
    transfer.SetUserData(&allocator);
    transfer.Transfer(size, sizeName);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        Root scratch{};
        transfer.Transfer(scratch, rootName);
    }
    else
    {
        if (root == nullptr)
        {
            if (TransferFunction::IsReading() && IsPlausibleConstantSize(size, BytesLeftToRead(transfer), sizeof(Root)))
                allocator.Reserve(size);
            root = allocator.template Construct<Root>();
            if (root == nullptr)
                return;
        }
        transfer.Transfer(*root, rootName);
    }
    transfer.SetUserData(nullptr);
}
} // namespace gaitrix

template <class T>
struct SerializeTraits<gaitrix::StoredStaticVector<T>>
{
    static const char* GetTypeString() { return "staticvector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;
    template <class TransferFunction>
    static void Transfer(gaitrix::StoredStaticVector<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.elements);
    }
};

template <>
struct SerializeTraits<gaitrix::StoredFloat3> : PlainValueSerializeTraits<gaitrix::StoredFloat3>
{
    static const char* GetTypeString() { return "float3"; }
    template <class TransferFunction>
    static void Transfer(gaitrix::StoredFloat3& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

template <>
struct SerializeTraits<gaitrix::StoredFloat4> : PlainValueSerializeTraits<gaitrix::StoredFloat4>
{
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction>
    static void Transfer(gaitrix::StoredFloat4& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

template <>
struct SerializeTraits<gaitrix::StoredXform> : PlainValueSerializeTraits<gaitrix::StoredXform>
{
    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction>
    static void Transfer(gaitrix::StoredXform& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t");
        transfer.Transfer(data.q, "q");
        transfer.Transfer(data.s, "s");
    }
};
