#pragma once
#include <cstdint>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// The size pass of a relocatable blob: the bytes one value's own block takes,
// each scalar aligned to its size, each structure to its alignment (also at
// its end), each offset pointer one offset wide at its width's alignment.
// Pointees are not counted: they get blocks of their own. Writes nothing.
//
// Pointer fields reach it through TransferOffsetPointer(target) and
// TransferOffsetArray(elements, count); their traits tell the blob back ends
// (kIsBlobTransfer) from the others.
class BlobSizeTransfer : public TransferBase
{
public:
    explicit BlobSizeTransfer(bool wideOffsets = true) : TransferBase(0, 0), m_Size(0), m_OffsetWidth(wideOffsets ? 8 : 4) {}

    static constexpr bool kIsBlobTransfer = true;
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool ConvertEndianness() { return false; }

    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kMetaFlagNone)
    {
        if constexpr (SerializeTraits<T>::IsBasicType())
        {
            TransferBasicData(data);
        }
        else
        {
            AlignTo(alignof(T));
            SerializeTraits<T>::Transfer(data, *this);
            AlignTo(alignof(T));
        }
    }

    template <class T>
    void TransferBasicData(const T&)
    {
        AlignTo(sizeof(T));
        m_Size += sizeof(T);
    }

    template <class T>
    void TransferOffsetPointer(T*)
    {
        AlignTo(m_OffsetWidth);
        m_Size += m_OffsetWidth;
    }
    template <class T>
    void TransferOffsetArray(T*, uint32_t)
    {
        AlignTo(m_OffsetWidth);
        m_Size += m_OffsetWidth;
    }

    // File-form padding; blob fields align themselves.
    void Align() {}
    void VisitField(const void*, const char*) {}

    uint64_t GetSize() const { return m_Size; }

    // The size of one value's block.
    template <class T>
    static uint64_t SizeOf(T& value, bool wideOffsets = true)
    {
        BlobSizeTransfer size(wideOffsets);
        size.Transfer(value, "Base");
        return size.GetSize();
    }

private:
    void AlignTo(uint64_t alignment)
    {
        if (alignment > 1)
            m_Size = (m_Size + alignment - 1) & ~(alignment - 1);
    }

    uint64_t m_Size;
    uint64_t m_OffsetWidth;
};
