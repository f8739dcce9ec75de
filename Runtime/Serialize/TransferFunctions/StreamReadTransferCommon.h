#pragma once
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/CachedStreamReader.h"
#include "Runtime/Serialize/LocalReference.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// The two stream read back ends: raw field bytes in declaration order, no
// names, no type information. With kSwap every 2-, 4- and 8-byte value is
// byte-reversed; bytes and byte blocks are not. The data is not checked
// beyond its range: a damaged object reads as zeros past the damage, and
// every count read from the data is bounded by the bytes left in the range
// before it sizes a container.
template <class Derived, bool kSwap>
class StreamReadTransferCommon : public TransferBase
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianness() { return kSwap; }

    CachedStreamReader& GetCachedReader() { return reader; }

    // As if built anew with these flags and label; the reader is bound next.
    void Restart(int32_t transferFlags, int32_t label)
    {
        flags = transferFlags;
        userData = nullptr;
        memoryLabel = label;
        for (int i = 0; i < kResourceImageCount; ++i)
            reader.SetResourceImage(i, nullptr);
    }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        SerializeTraits<T>::Transfer(data, Self());
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            reader.Read(byte);
            data = byte != 0;
        }
        else
        {
            reader.Read(data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        using Access = SerializeContainer<Container>;
        using Element = typename Access::value_type;
        using ElementTraits = SerializeTraits<Element>;

        int32_t count = 0;
        TransferBasicData(count);
        if (!reader.CheckCount(count, ElementTraits::kMinimumStreamSize))
            count = 0;
        Access::ResizeForRead(data, static_cast<size_t>(count), GetMemoryLabel());

        // Swapped plain structures go field by field; swapped numbers are
        // read in bulk and reversed in place.
        constexpr bool bulk = kTransferArrayInBulk<Element> && (!kSwap || ElementTraits::IsBasicType());
        if constexpr (bulk)
        {
            Element* elements = Access::Data(data);
            reader.Read(elements, static_cast<size_t>(count) * sizeof(Element));
            if constexpr (kSwap && sizeof(Element) > 1)
            {
                for (int32_t i = 0; i < count; ++i)
                    SwapEndianBytes(elements[i]);
            }
        }
        else
        {
            for (Element& element : data)
                ElementTraits::Transfer(element, Self());
        }
    }

    // 12 bytes: a file-relative {int32 file ID, int64 path ID}, or without
    // kTransferFileRelativeReferences the int32 instance ID and 8 unused bytes.
    template <class Conversions>
    void TransferObjectReference(int32_t& instanceID)
    {
        if (NeedsInstanceIDRemapping())
        {
            LocalReference reference = {};
            TransferBasicData(reference.fileID);
            TransferBasicData(reference.pathID);
            instanceID = Conversions::LocalReferenceToInstanceID(reference);
        }
        else
        {
            TransferBasicData(instanceID);
            reader.Skip(8);
        }
    }

    void Align() { reader.Align4(); }

    // The stored byte count of an opaque block (0 when it cannot fit in the range).
    void TransferTypeless(int32_t& byteCount, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        TransferBasicData(byteCount);
        if (!reader.CheckCount(byteCount, 1))
            byteCount = 0;
    }

    // Reads the block into destination, or skips it when destination is null;
    // the padding after it is skipped in every case.
    void TransferTypelessData(int32_t byteCount, void* destination)
    {
        if (byteCount > 0)
        {
            if (destination != nullptr)
                reader.Read(destination, static_cast<size_t>(byteCount));
            else
                reader.Skip(static_cast<size_t>(byteCount));
        }
        Align();
    }

    void ReadDirect(void* destination, size_t n) { reader.Read(destination, n); }

protected:
    StreamReadTransferCommon(int32_t transferFlags, int32_t label) : TransferBase(transferFlags, label) {}

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    CachedStreamReader reader;
};
