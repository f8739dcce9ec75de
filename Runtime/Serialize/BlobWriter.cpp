/*
 * Writes values into the innermost open block of a growing byte array and links blocks by relative
 * offsets. Pushing a block grows the array, aligning and writing advance the top block's cursor,
 * and popping returns to the outer block, whose cursor stands where it was left. A non-null
 * pointer sets the flag that tells the next value to open its own block; pushing clears it. Places
 * are kept as indexes, since growth may move the array's storage.
 */
#include "Runtime/Serialize/BlobWriter.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Target platforms whose blobs hold 8-byte offsets; every other one gets 4.
constexpr int32_t kWideOffsetPlatforms[] = {19, 24, 25, -2};

bool PlatformHasWideOffsets(int32_t targetPlatform)
{
    for (int32_t platform : kWideOffsetPlatforms)
    {
        if (platform == targetPlatform)
            return true;
    }
    return false;
}

// The mask needs a power of two: 20 with alignment 8 gives 27 & ~7 = 24, and 24 stays 24.
uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    if (alignment <= 1)
        return value;
    return (value + alignment - 1) & ~(alignment - 1);
}

// The bytes of a value, reversed as a whole when asked.
void CopyBytes(uint8_t* destination, const void* source, size_t width, bool reverse)
{
    if (!reverse || width == 1)
    {
        std::memcpy(destination, source, width);
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < width; ++i)
        destination[i] = bytes[width - 1 - i];
}
} // namespace

// The block flag starts set so that the root value, which no pointer announces, opens the first
// block.
BlobWriter::BlobWriter(dynamic_array<uint8_t>& output, int32_t transferFlags, int32_t targetPlatform)
    : TransferBase(transferFlags, 0)
    , m_Output(output)
    , m_TargetPlatform(targetPlatform)
    , m_NeedsBlock(true)
    , m_ShareCopies(false)
    , m_WideOffsets(PlatformHasWideOffsets(targetPlatform))
    , m_SwapBytes((transferFlags & kTransferSwapEndianness) != 0)
    , m_OpenBlocks(kMemDynamicArray)
{
}

void BlobWriter::PushBlock(uint64_t size, const void* source, uint64_t alignment)
{
    const uint64_t start = AlignUp(m_Output.size(), alignment);
    m_OpenBlocks.push_back(OpenBlock{start, 0, source, size});
    // Exact growth: a finished blob carries no spare capacity.
    m_Output.resize_initialized(static_cast<size_t>(start + size), 0, true);
    m_NeedsBlock = false;
}

void BlobWriter::PopBlock()
{
    AssertMsg(!m_OpenBlocks.empty(), "blob block popped without an open block");
    if (!m_OpenBlocks.empty())
        m_OpenBlocks.pop_back();
}

void BlobWriter::AlignCursor(uint64_t alignment)
{
    AssertMsg(!m_OpenBlocks.empty(), "blob cursor aligned without an open block");
    if (m_OpenBlocks.empty() || alignment <= 1)
        return;
    OpenBlock& block = m_OpenBlocks.back();
    // The absolute position is aligned, not the cursor: a block at 4 with cursor 6, aligned to 8,
    // goes from 10 to 16, so the cursor becomes 12.
    const uint64_t position = block.start + block.cursor;
    block.cursor += AlignUp(position, alignment) - position;
}

uint8_t* BlobWriter::WritePosition(size_t width)
{
    if (m_OpenBlocks.empty())
    {
        AssertString("blob value written without an open block");
        return nullptr;
    }
    const OpenBlock& block = m_OpenBlocks.back();
    if (block.cursor + width > block.size)
    {
        AssertString("blob value written past the end of its block");
        return nullptr;
    }
    return m_Output.data() + block.start + block.cursor;
}

void BlobWriter::WriteValue(const void* value, size_t width)
{
    if (uint8_t* destination = WritePosition(width))
        CopyBytes(destination, value, width, m_SwapBytes);
    // The cursor moves even when the value was dropped, so later fields do not slide into its
    // place.
    if (!m_OpenBlocks.empty())
        m_OpenBlocks.back().cursor += width;
}

void BlobWriter::StoreOffset(uint64_t position, int64_t value)
{
    const size_t width = m_WideOffsets ? 8 : 4;
    if (position + width > m_Output.size())
    {
        AssertString("blob offset stored outside the output");
        return;
    }
    if (m_WideOffsets)
    {
        CopyBytes(m_Output.data() + position, &value, 8, m_SwapBytes);
    }
    else
    {
        // Only the low 4 bytes: a distance must fit in 32 bits.
        const int32_t narrow = static_cast<int32_t>(value);
        CopyBytes(m_Output.data() + position, &narrow, 4, m_SwapBytes);
    }
}

void BlobWriter::WriteOffsetPointer(bool nonNull, OffsetPointerRecord* record, uint64_t alignment)
{
    // Set for the pointee that follows; after a null pointer it is clear, so the next field goes
    // on in the current block.
    m_NeedsBlock = nonNull;
    const size_t width = m_WideOffsets ? 8 : 4;
    // The pointee's block is the next one pushed, with this alignment.
    const uint64_t target = AlignUp(m_Output.size(), alignment);
    if (WritePosition(width) != nullptr)
    {
        const OpenBlock& block = m_OpenBlocks.back();
        const uint64_t position = block.start + block.cursor;
        // The distance counts from the pointer itself: output size 20, alignment 8 and a pointer
        // at 8 give target 24 and a stored 16. Nothing may grow the output before the pointee's
        // block is pushed, or the distance would miss it.
        StoreOffset(position, nonNull ? static_cast<int64_t>(target - position) : 0);
        if (record != nullptr)
        {
            if (nonNull)
                *record = OffsetPointerRecord{position, target, m_Output.size()};
            else
                *record = OffsetPointerRecord{kBlobNullPointerRecordValue, kBlobNullPointerRecordValue, kBlobNullPointerRecordValue};
        }
    }
    else if (record != nullptr)
    {
        *record = OffsetPointerRecord{kBlobNullPointerRecordValue, kBlobNullPointerRecordValue, kBlobNullPointerRecordValue};
    }
    if (!m_OpenBlocks.empty())
        m_OpenBlocks.back().cursor += width;
}

void BlobWriter::ShareEarlierCopy(const OffsetPointerRecord& record, uint64_t step)
{
    if (!m_ShareCopies || record.targetPosition == kBlobNullPointerRecordValue || record.targetPosition == 0)
        return;
    const uint64_t size = m_Output.size();
    if (record.targetPosition > size || record.sizeBefore > record.targetPosition)
        return;
    // Runs from the target to the output's end, so nested pointees are compared along with it.
    const uint64_t length = size - record.targetPosition;
    if (length == 0)
        return;
    if (step == 0)
        step = 1;
    const uint8_t* bytes = m_Output.data();
    // A candidate must end by sizeBefore, so it cannot overlap the new copy. With sizeBefore 20,
    // target 24, size 32 and step 4, the 8 bytes are tried at 0, 4, 8 and 12; a match at 8 for a
    // pointer at 16 stores -8 and cuts the output back to 20.
    for (uint64_t candidate = 0; candidate + length <= record.sizeBefore; candidate += step)
    {
        if (std::memcmp(bytes + candidate, bytes + record.targetPosition, static_cast<size_t>(length)) != 0)
            continue;
        StoreOffset(record.pointerPosition, static_cast<int64_t>(candidate) - static_cast<int64_t>(record.pointerPosition));
        // Drops the new copy and the gap in front of it; the capacity stays.
        m_Output.resize_initialized(static_cast<size_t>(record.sizeBefore));
        return;
    }
}
