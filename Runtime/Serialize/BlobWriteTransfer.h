#pragma once
#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/BlobSizeTransfer.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The transfer back end over BlobWriter: a value and everything its offset
// pointers reach, laid out depth first in field order. Each value that needs
// a block of its own (the root, each pointee) opens one of the size the size
// pass gives, at its alignment; scalars align to their size, structures to
// their alignment; a pointer's target is appended at the end of the output,
// aligned to the target's alignment, and written completely before the next
// field. Null pointers and empty arrays stay 0.
//
// A blob is read in place, so a structure's block must be exactly its memory
// size: every member transferred, no other padding than its natural one.
class BlobWriteTransfer : public BlobWriter
{
public:
    BlobWriteTransfer(dynamic_array<uint8_t>& output, int32_t transferFlags, int32_t targetPlatform)
        : BlobWriter(output, transferFlags, targetPlatform)
    {
    }

    static constexpr bool kIsBlobTransfer = true;
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    bool ConvertEndianness() const { return SwapBytes(); }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags = kMetaFlagNone)
    {
        VisitField(&data, name);
        const bool opened = NeedsBlock();
        if (opened)
            PushBlock(BlockSize(data), &data, alignof(T));
        if constexpr (SerializeTraits<T>::IsBasicType())
        {
            TransferBasicData(data);
        }
        else
        {
            AlignCursor(alignof(T));
            SerializeTraits<T>::Transfer(data, *this);
        }
        if (opened)
            PopBlock();
    }

    template <class T>
    void TransferBasicData(const T& data)
    {
        AlignCursor(sizeof(T));
        WriteValue(&data, sizeof(T));
    }

    template <class T>
    void TransferOffsetPointer(T* target)
    {
        AlignCursor(OffsetWidth());
        OffsetPointerRecord record{};
        WriteOffsetPointer(target != nullptr, &record, alignof(T));
        if (target == nullptr)
            return;
        Transfer(*target, "data");
        ShareEarlierCopy(record, alignof(T));
    }

    template <class T>
    void TransferOffsetArray(T* elements, uint32_t count)
    {
        AlignCursor(OffsetWidth());
        OffsetPointerRecord record{};
        const bool nonEmpty = count != 0 && elements != nullptr;
        WriteOffsetPointer(nonEmpty, &record, alignof(T));
        if (!nonEmpty)
            return;
        PushBlock(BlockSize(elements[0]) * count, elements, alignof(T));
        for (uint32_t i = 0; i < count; ++i)
            Transfer(elements[i], "data");
        PopBlock();
        ShareEarlierCopy(record, alignof(T));
    }

    void Align() {}

private:
    uint64_t OffsetWidth() const { return WideOffsets() ? 8 : 4; }

    template <class T>
    uint64_t BlockSize(T& value) const
    {
        const uint64_t size = BlobSizeTransfer::SizeOf(value, WideOffsets());
        AssertMsg(!WideOffsets() || size == sizeof(T), "a blob value's block differs from its memory size");
        return size;
    }
};
