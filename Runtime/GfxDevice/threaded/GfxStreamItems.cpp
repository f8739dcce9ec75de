/*
 * Writes the items of a command stream and reads them back. The two ends share no description of
 * the layout, so the reader must ask for the same items, in the same order and with the same
 * sizes, as the writer put them. Blocks are padded to whole words on one side and skipped by the
 * same rounding on the other. Payloads travel as a pointer, in chunks or inline, a choice both
 * ends make from the same owned flag, recording flag and size. Once the reader has failed, further
 * reads give null, zero or nothing.
 */
#include "Runtime/GfxDevice/threaded/GfxStreamItems.h"

#include <algorithm>

namespace
{
// Adds 3 and clears the two low bits: 5 becomes 8, while 0 and 8 stay as they are.
uint64_t RoundUpTo4(uint64_t value) { return (value + 3) & ~uint64_t(3); }

// The program pointer of a stage in the 96-byte shader record.
const void* StageProgram(const void* shaderSetRecord, int stage)
{
    // Copied byte by byte, so the record needs no particular alignment. With 8-byte pointers stage
    // 2 is read from bytes 16 to 23, and the six stages fill the first 48 bytes.
    const void* program = nullptr;
    std::memcpy(&program, static_cast<const uint8_t*>(shaderSetRecord) + stage * sizeof(void*), sizeof(void*));
    return program;
}
}

// The size itself is not written, so the reader has to know it from an earlier item. A block of 5
// bytes takes 8 in the stream, the last 3 zero.
void GfxStreamWriter::PutBytes(const void* data, uint64_t size)
{
    const uint32_t padded = static_cast<uint32_t>(RoundUpTo4(size));
    // Leaves before data is touched, so an empty block may come with a null pointer.
    if (padded == 0)
        return;
    uint8_t* target = static_cast<uint8_t*>(stream->GetWriteDataPointer(padded, 1));
    std::memcpy(target, data, size);
    std::memset(target + size, 0, padded - size);
}

void GfxStreamWriter::PutStream(const void* data, uint64_t size)
{
    // The alignment of 4 and the chunk size must equal those GetStreamChunks uses: the reader
    // computes the chunk borders from them.
    stream->WriteStreamingData(data, static_cast<uint32_t>(size), 4, kGfxStreamChunkSize);
}

void GfxStreamWriter::PutPayload(const void* data, uint64_t size, bool owned)
{
    if (owned)
    {
        // Just the address travels; the bytes stay where they are until the reader uses them.
        PutPointer(data);
    }
    else if (!recording && size > 0)
    {
        // Streamed chunks publish themselves, so a payload larger than the ring still passes.
        PutStream(data, size);
        return;
    }
    else
    {
        // Lets the reader start on the items before the payload while the bytes are still being
        // copied.
        Publish();
        PutBytes(data, size);
    }
    Publish();
}

void GfxStreamWriter::PutStageBlocks(const void* shaderSetRecord, const GfxStageBlock* blocks)
{
    for (int stage = 0; stage < kGfxShaderStageCount; ++stage)
    {
        // A stage without a program leaves no trace, not even a zero size. GetStageBlocks must
        // therefore test the same shader record, or the blocks would shift to other stages.
        if (StageProgram(shaderSetRecord, stage) == nullptr)
            continue;
        PutU32(blocks[stage].size);
        // Taken from the reserved bytes themselves: a recording notes where each value sits.
        const uint32_t padded = static_cast<uint32_t>(RoundUpTo4(blocks[stage].size));
        if (padded == 0)
        {
            blocks[stage].writtenAt = stream->GetWritePosition();
            continue;
        }
        uint8_t* target = static_cast<uint8_t*>(stream->GetWriteDataPointer(padded, 1));
        std::memcpy(target, blocks[stage].data, blocks[stage].size);
        std::memset(target + blocks[stage].size, 0, padded - blocks[stage].size);
        blocks[stage].writtenAt = static_cast<uint64_t>(target - static_cast<const uint8_t*>(stream->GetBuffer()));
    }
}

bool GfxStreamReader::AtEnd() const
{
    // Recorded bytes have a fixed size to compare with. Otherwise base plus position is compared
    // for both ends, summed in 64 bits.
    if (stream->GetMode() == ThreadedStreamBuffer::kModeReadOnly)
        return stream->GetReadPosition() >= stream->GetBufferSize();
    const uint64_t read = uint64_t(stream->GetReaderBase()) + stream->GetReadPosition();
    const uint64_t written = uint64_t(stream->GetWriterBase()) + stream->GetWritePosition();
    return read >= written;
}

// The slow path of Take: aligned, empty and recorded items, and calls after a failure.
const void* GfxStreamReader::TakeChecked(uint64_t size, bool aligned)
{
    if (failed)
        return nullptr;
    if (size > 0xFFFFFFF0u)
    {
        Fail("an item is larger than any stream");
        return nullptr;
    }
    // Skips the zero word ReserveAligned wrote. At position 12 the word at 12 is consumed and the
    // item starts at 16; at 16 nothing is skipped.
    if (aligned && (stream->GetReadPosition() & 4) != 0)
        GetU32();
    if (stream->GetMode() == ThreadedStreamBuffer::kModeReadOnly && uint64_t(stream->GetReadPosition()) + size > stream->GetBufferSize())
    {
        // Checked here: recorded bytes never grow, and the stream would only log.
        Fail("the stream ends inside a command");
        return nullptr;
    }
    // An empty item gives a non-null pointer, because callers take null for a failure. Nothing may
    // be read through it.
    if (size == 0)
        return stream->GetBuffer();
    const void* source = stream->GetReadDataPointer(static_cast<uint32_t>(size), 1);
    if (source == nullptr)
        Fail("the stream ends inside a command");
    return source;
}

float GfxStreamReader::GetF32()
{
    float value = 0;
    GetRaw(&value, 4);
    return value;
}

uint64_t GfxStreamReader::GetU64Packed()
{
    uint64_t value = 0;
    GetRaw(&value, 8);
    return value;
}

uint64_t GfxStreamReader::GetU64()
{
    uint64_t value = 0;
    GetAligned(&value, 8);
    return value;
}

void* GfxStreamReader::GetPointer()
{
    void* value = nullptr;
    GetAligned(&value, sizeof(value));
    return value;
}

void GfxStreamReader::GetAligned(void* destination, uint32_t size)
{
    // On failure the destination keeps its value, which is why the getters start from 0 or null.
    if (const void* source = Take(size, true))
        std::memcpy(destination, source, size);
}

void GfxStreamReader::GetBytes(GfxStreamBlock& block, uint64_t size)
{
    // The padding is consumed with the block, but the assign below keeps just the first size
    // bytes.
    const uint8_t* source = static_cast<const uint8_t*>(Take(RoundUpTo4(size)));
    if (source != nullptr)
        block.bytes.assign(source, source + size);
}

template <typename Append>
bool GfxStreamReader::GetStreamChunks(uint64_t size, Append append)
{
    const uint32_t total = GetU32();
    if (failed)
        return false;
    if (total != size)
    {
        Fail("a streamed block does not have the size its command gives");
        return false;
    }
    // For a chunk size of 4096, a block of 10000 bytes arrives as pieces of 4096, 4096 and 1808,
    // each followed by a marker word.
    const uint32_t chunk = stream->EffectiveChunkSize(kGfxStreamChunkSize, 4);
    // Recorded bytes are checked before they size memory; a ring's writer is trusted.
    const bool recorded = stream->GetMode() == ThreadedStreamBuffer::kModeReadOnly;
    if (recorded && uint64_t(stream->GetReadPosition()) + total > stream->GetBufferSize())
    {
        Fail("the stream ends inside a command");
        return false;
    }
    for (uint64_t offset = 0; offset < total && !failed; offset += chunk)
    {
        const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(chunk, total - offset));
        const uint8_t* source = static_cast<const uint8_t*>(Take(RoundUpTo4(length)));
        if (source == nullptr)
            return false;
        // The bytes must be used before PublishReads below, which lets the writer reuse their
        // space.
        append(source, length, offset);
        if (GetU32() != kGfxStreamChunkMarker)
            Fail("a streamed block lost its chunk marker");
        stream->PublishReads();
    }
    return !failed;
}

void GfxStreamReader::GetStream(GfxStreamBlock& block, uint64_t size)
{
    GetStreamChunks(size, [&](const uint8_t* source, uint32_t length, uint64_t offset) {
        // Sized only once the stream has vouched for the size.
        if (offset == 0)
            block.bytes.reserve(block.bytes.size() + size);
        block.bytes.insert(block.bytes.end(), source, source + length);
    });
}

void GfxStreamReader::GetPayload(GfxStreamBlock& block, uint64_t size, bool owned)
{
    // Mirrors PutPayload branch by branch; a different choice here would misread what follows.
    block.owned = owned;
    if (owned)
        block.pointer = GetPointer();
    else if (!recording && size > 0 && payloadScratch != nullptr)
    {
        // Grown once to the payload, then filled piece by piece as the pieces arrive.
        if (size > 0xFFFFFFFFu)
        {
            Fail("an item is larger than any stream");
            return;
        }
        payloadScratch->resize_uninitialized(static_cast<size_t>(size));
        uint8_t* target = payloadScratch->data();
        if (GetStreamChunks(size, [&](const uint8_t* source, uint32_t length, uint64_t offset) { std::memcpy(target + offset, source, length); }))
            block.pointer = target;
    }
    else if (!recording && size > 0)
        GetStream(block, size);
    else
        GetBytes(block, size);
}

void GfxStreamReader::GetStageBlocks(GfxStreamBlock* blocks, const void* shaderSetRecord)
{
    for (int stage = 0; stage < kGfxShaderStageCount && !failed; ++stage)
    {
        if (StageProgram(shaderSetRecord, stage) != nullptr)
            GetBytes(blocks[stage], GetU32());
    }
}

void GfxStreamReader::GetPatches(GfxStreamBlock& block, const void* displayList)
{
    uint32_t bytes = 0;
    if (objects == nullptr || !objects->DisplayListPatchBytes(displayList, bytes))
    {
        Fail("a display-list call is sized by its list, which this reader cannot see");
        return;
    }
    GetBytes(block, bytes);
}

uint64_t GfxStreamReader::BufferSize(const void* bufferProxy)
{
    if (objects == nullptr)
    {
        Fail("a buffer upload is sized by its buffer, which this reader cannot see");
        return 0;
    }
    // The size comes from the object, not from the stream.
    return objects->BufferSize(bufferProxy);
}
