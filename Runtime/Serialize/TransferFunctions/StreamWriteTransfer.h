#pragma once
#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/CachedStreamWriter.h"
#include "Runtime/Serialize/LocalReference.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// Writes an object's fields in the machine's byte order. Bind the writer with
// GetCachedWriter().InitWrite(cacher), run the object's transfer, then
// GetCachedWriter().CompleteWriting() tells the cacher the size.
class StreamWriteTransfer final : public TransferBase
{
public:
    // The two values are kept for the caller; no operation reads them.
    explicit StreamWriteTransfer(int32_t transferFlags, uint64_t callerValue = 0, int32_t callerTag = 0)
        : TransferBase(transferFlags, kMemDefault), m_CallerValue(callerValue), m_CallerTag(callerTag)
    {
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool ConvertEndianness() { return false; }

    CachedStreamWriter& GetCachedWriter() { return writer; }
    uint64_t GetCallerValue() const { return m_CallerValue; }
    int32_t GetCallerTag() const { return m_CallerTag; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(const T& data) { writer.Write(data); }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        using Access = SerializeContainer<Container>;
        using Element = typename Access::value_type;
        const size_t size = Access::Size(data);
        AssertMsg(size <= INT32_MAX, "array too large to serialize");
        const int32_t count = static_cast<int32_t>(size);
        writer.Write(count);
        if constexpr (kTransferArrayInBulk<Element>)
        {
            writer.Write(Access::Data(data), static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
        }
    }

    // A file-relative {int32 file ID, int64 path ID}, or without
    // kTransferFileRelativeReferences the instance ID and 8 zero bytes.
    template <class Conversions>
    void TransferObjectReference(int32_t& instanceID)
    {
        if (NeedsInstanceIDRemapping())
        {
            const LocalReference reference = Conversions::InstanceIDToLocalReference(instanceID);
            writer.Write(reference.fileID);
            writer.Write(reference.pathID);
        }
        else
        {
            writer.Write(instanceID);
            writer.Write(int64_t(0));
        }
    }

    void Align() { writer.Align4(); }

    void TransferTypeless(int32_t& byteCount, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone) { writer.Write(byteCount); }
    // The block's bytes, then padding to 4 (also after an empty block).
    void TransferTypelessData(int32_t byteCount, const void* source)
    {
        if (byteCount > 0)
            writer.Write(source, static_cast<size_t>(byteCount));
        Align();
    }

private:
    CachedStreamWriter writer;
    uint64_t m_CallerValue;
    int32_t m_CallerTag;
};
