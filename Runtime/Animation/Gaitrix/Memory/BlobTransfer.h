#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

// How OffsetPtr fields and counted arrays ({uint32 count; OffsetPtr to the
// first element}, the count field first) enter the transfer back ends.
//
// The blob back ends (BlobSizeTransfer, BlobWriteTransfer) write the fields
// as they lie in memory: the count under its own name, the pointer as one
// offset, the target in a block of its own. Every other back end sees the
// asset-file form: an OffsetPtr is a field whose one child "data" is the
// target; a counted array is a vector named after its pointer field, without
// the count. Reading allocates the targets from the gaitrix::memory::Allocator
// that the reading transfer carries as its user data.
namespace gaitrix
{
template <class TransferFunction>
concept BlobTransferFunction = requires { TransferFunction::kIsBlobTransfer; };

// The allocator a reading transfer builds blocks from.
memory::Allocator& BlobReadAllocator(void* transferUserData);

// A counted array's two fields as one container, for the back ends' array
// transfer.
template <class T>
struct CountedArrayRef
{
    uint32_t& count;
    OffsetPtr<T>& data;
    memory::Allocator* allocator;

    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + (data.IsNull() ? 0 : count); }
};

// A counted array field: the count named countName, the elements dataName.
template <class TransferFunction, class T>
void TransferCountedArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& data, const char* countName, const char* dataName)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.Transfer(count, countName);
        transfer.VisitField(&data, dataName);
        transfer.TransferOffsetArray(data.Get(), data.IsNull() ? 0u : count);
    }
    else
    {
        CountedArrayRef<T> array{count, data, TransferFunction::IsReading() ? &BlobReadAllocator(transfer.GetUserData()) : nullptr};
        transfer.Transfer(array, dataName);
    }
}
// The file form of a fixed-capacity array: a "staticvector" of elements.
template <class Stored>
struct FixedArrayProxy
{
    dynamic_array<Stored> elements{kMemTempAlloc};
};

// A fixed-capacity array member: in place in a blob; in the file form a
// "staticvector" holding all N elements, read back as min(stored count, N)
// elements from the start, the rest keeping their values. Stored is the
// element's file form, made from and read into an element by the two
// functions.
template <class Stored, class TransferFunction, class T, size_t N, class ToStored, class FromStored>
void TransferFixedArray(TransferFunction& transfer, T (&array)[N], const char* name, ToStored toStored, FromStored fromStored)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.VisitField(&array, name);
        for (T& element : array)
            transfer.Transfer(element, "data");
    }
    else
    {
        // Reading starts from the current elements too: what the stored
        // elements do not carry (a float3's fourth lane) keeps its value.
        FixedArrayProxy<Stored> stored;
        stored.elements.reserve(N);
        for (T& element : array)
            stored.elements.push_back(toStored(element));
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
        {
            const size_t count = stored.elements.size() < N ? stored.elements.size() : N;
            for (size_t i = 0; i < count; ++i)
                fromStored(stored.elements[i], array[i]);
        }
    }
}

// Elements stored as themselves.
template <class TransferFunction, class T, size_t N>
void TransferFixedArray(TransferFunction& transfer, T (&array)[N], const char* name)
{
    TransferFixedArray<T>(transfer, array, name, [](const T& element) { return element; }, [](const T& stored, T& element) { element = stored; });
}
} // namespace gaitrix

template <class T>
struct SerializeTraits<gaitrix::OffsetPtr<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    // The file form holds the target in full.
    static constexpr size_t kMinimumStreamSize = SerializeTraits<T>::kMinimumStreamSize;

    template <class TransferFunction>
    static void Transfer(gaitrix::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (gaitrix::BlobTransferFunction<TransferFunction>)
        {
            transfer.TransferOffsetPointer(data.Get());
        }
        else if constexpr (TransferFunction::IsReading())
        {
            if (data.IsNull())
                data = gaitrix::BlobReadAllocator(transfer.GetUserData()).template Construct<T>();
            transfer.Transfer(*data, "data");
        }
        else if (data.IsNull())
        {
            // The file form always holds a target; a null one is written as a default.
            T empty{};
            transfer.Transfer(empty, "data");
        }
        else
        {
            transfer.Transfer(*data, "data");
        }
    }
};

template <class T>
struct SerializeTraits<gaitrix::FixedArrayProxy<T>>
{
    static const char* GetTypeString() { return "staticvector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(gaitrix::FixedArrayProxy<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.elements);
    }
};

template <class T>
struct SerializeTraits<gaitrix::CountedArrayRef<T>>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(gaitrix::CountedArrayRef<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T>
struct SerializeContainer<gaitrix::CountedArrayRef<T>>
{
    using value_type = T;
    static size_t Size(const gaitrix::CountedArrayRef<T>& array) { return array.data.IsNull() ? 0 : array.count; }
    static T* Data(gaitrix::CountedArrayRef<T>& array) { return array.data.Get(); }
    // The elements of an earlier read are left to their allocator (asset
    // blobs come from one that frees them together).
    static void ResizeForRead(gaitrix::CountedArrayRef<T>& array, size_t count, MemoryLabel)
    {
        array.count = static_cast<uint32_t>(count);
        array.data = array.allocator->template ConstructArray<T>(count);
    }
};
