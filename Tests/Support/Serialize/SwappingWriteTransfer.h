/*
 * Writes values through a cached writer with the bytes of each basic value reversed. Transfer
 * hands a value to its SerializeTraits, which come back to the methods here, down to
 * TransferBasicData, where the swap is made. Raw typeless bytes are the exception and go out as
 * they are.
 */
#pragma once
#include "Runtime/Serialize/CachedStreamWriter.h"
#include "Runtime/Serialize/LocalReference.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

// Test-only: writes an object as a machine of the other byte order would,
// value by value, so the swapped read back end has data to read.
class SwappingWriteTransfer : public TransferBase
{
public:
    explicit SwappingWriteTransfer(int32_t transferFlags = 0) : TransferBase(transferFlags, kMemDefault) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool ConvertEndianness() { return true; }

    CachedStreamWriter& GetCachedWriter() { return writer; }

    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kMetaFlagNone)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    // Takes the value by copy, so the swap leaves the caller's object alone. On a little-endian
    // machine an int32_t 1 goes out as 00 00 00 01.
    template <class T>
    void TransferBasicData(T data)
    {
        SwapEndianBytes(data);
        writer.Write(data);
    }
    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kMetaFlagNone)
    {
        // The element count goes first, as a swapped int32_t, also for an empty container.
        TransferBasicData(static_cast<int32_t>(SerializeContainer<Container>::Size(data)));
        for (auto& element : data)
            SerializeTraits<typename SerializeContainer<Container>::value_type>::Transfer(element, *this);
    }
    template <class Conversions>
    void TransferObjectReference(int32_t& instanceID)
    {
        if (NeedsInstanceIDRemapping())
        {
            const LocalReference reference = Conversions::InstanceIDToLocalReference(instanceID);
            TransferBasicData(reference.fileID);
            TransferBasicData(reference.pathID);
        }
        else
        {
            // Without remapping the instance ID stands in the file ID's place and a zero in the
            // path ID's, so both cases write two values.
            TransferBasicData(instanceID);
            TransferBasicData(int64_t(0));
        }
    }
    void Align() { writer.Align4(); }
    // Writes the count only; the bytes follow through TransferTypelessData.
    void TransferTypeless(int32_t& byteCount, const char*, TransferMetaFlags = kMetaFlagNone) { TransferBasicData(byteCount); }
    void TransferTypelessData(int32_t byteCount, const void* source)
    {
        writer.Write(source, static_cast<size_t>(byteCount));
        Align();
    }

private:
    CachedStreamWriter writer;
};
