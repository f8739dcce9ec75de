#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"

// The item kinds every command is built of, as written by the client and
// read back by the worker and the dumper. Every item is a multiple of 4
// bytes, so each item and command id starts at a multiple of 4; bytes that
// carry no data (8-byte alignment, rounding, the rest of a byte slot) are
// written as zeros so that equal command sequences give equal streams.

constexpr uint32_t kGfxStreamChunkMarker = 1234;
constexpr int kGfxShaderStageCount = 6;

// A pointer carried as an array element.
using GfxPointer = const void*;

// One stage's constant block of a shader change.
struct GfxStageBlock
{
    const void* data = nullptr;
    uint32_t size = 0;
    // Where the writer put the block: its offset from the start of the stream's buffer.
    mutable uint64_t writtenAt = 0;
};

// The writing end of one command stream (the ring, or a recording). Writer thread only.
struct GfxStreamWriter
{
    ThreadedStreamBuffer* stream = nullptr;
    // Payloads are copied inline while recording: a recording is read long after.
    bool recording = false;
    // Set by commands that a recording cannot play again; may be null.
    bool* notReplayable = nullptr;

    void Publish() { stream->PublishWrites(); }
    void MarkNotReplayable()
    {
        if (notReplayable != nullptr)
            *notReplayable = true;
    }

    void PutU32(uint32_t value) { std::memcpy(stream->GetWriteDataPointer(4, 1), &value, 4); }
    void PutI32(int32_t value) { std::memcpy(stream->GetWriteDataPointer(4, 1), &value, 4); }
    void PutF32(float value) { std::memcpy(stream->GetWriteDataPointer(4, 1), &value, 4); }
    void PutU8(uint8_t value) { PutU32(value); }
    void PutU64Packed(uint64_t value) { std::memcpy(stream->GetWriteDataPointer(8, 1), &value, 8); }
    void* ReserveAligned(uint32_t size)
    {
        // An explicit zero word instead of a skipped gap: the reader's rounding lands on the same place.
        if ((stream->GetWritePosition() & 4) != 0)
            PutU32(0);
        return stream->GetWriteDataPointer(size, 1);
    }
    void PutAligned(const void* data, uint32_t size)
    {
        void* target = ReserveAligned(size);
        if (size != 0) // an empty array may come as a null pointer
            std::memcpy(target, data, size);
    }
    void PutU64(uint64_t value) { PutAligned(&value, 8); }
    void PutPointer(const void* pointer) { PutAligned(&pointer, 8); }
    void PutRaw(const void* data, uint32_t size)
    {
        if (size != 0)
            std::memcpy(stream->GetWriteDataPointer(size, 1), data, size);
    }
    void PutBytes(const void* data, uint64_t size);
    void PutStream(const void* data, uint64_t size);
    void PutPayload(const void* data, uint64_t size, bool owned);
    void PutStageBlocks(const void* shaderSetRecord, const GfxStageBlock* blocks);
};

// A block read back: the bytes of an inline or streamed block, or the
// pointer of a block handed over (owned) or assembled in the reader's scratch
// buffer (valid until the reader's next payload).
struct GfxStreamBlock
{
    std::vector<uint8_t> bytes;
    const void* pointer = nullptr;
    bool owned = false;
};

// What the reader must ask of the objects the stream points at: a few
// layouts are sized by the object rather than by the stream.
class GfxStreamObjects
{
public:
    virtual ~GfxStreamObjects() = default;
    virtual uint64_t BufferSize(const void* bufferProxy) const = 0;
    // False when the list's patch layout is not known to the reader.
    virtual bool DisplayListPatchBytes(const void* displayList, uint32_t& bytes) const = 0;
};

// The reading end. A stream that ends inside a command, a broken marker or a
// layout that needs an object the reader was not given stops the reader
// with an error instead of misreading everything after it. Reader thread only.
struct GfxStreamReader
{
    ThreadedStreamBuffer* stream = nullptr;
    bool recording = false;
    const GfxStreamObjects* objects = nullptr;
    // Where streamed payloads are assembled, when not in their command: the
    // worker's buffer, which keeps its memory from one payload to the next. May be null.
    dynamic_array<uint8_t>* payloadScratch = nullptr;
    bool failed = false;
    const char* error = nullptr;
    uint32_t lastCommand = 0;    // the id of the last command read whole
    uint32_t unknownCommand = 0; // the id that stopped the reader, when no command has it

    void Fail(const char* message)
    {
        if (!failed)
            error = message;
        failed = true;
    }
    // Null (and failed) when the bytes are not there.
    const void* Take(uint64_t size, bool aligned = false)
    {
        // The common case inline: a ring item that is already readable.
        if (!failed && !aligned && size != 0 && stream->GetMode() != ThreadedStreamBuffer::kModeReadOnly && size <= 0xFFFFFFF0u)
            return stream->GetReadDataPointer(static_cast<uint32_t>(size), 1);
        return TakeChecked(size, aligned);
    }
    const void* TakeChecked(uint64_t size, bool aligned);
    uint32_t GetU32()
    {
        uint32_t value = 0;
        GetRaw(&value, 4);
        return value;
    }
    int32_t GetI32() { return static_cast<int32_t>(GetU32()); }
    float GetF32();
    uint8_t GetU8() { return static_cast<uint8_t>(GetU32()); }
    uint64_t GetU64Packed();
    uint64_t GetU64();
    void* GetPointer();
    void GetAligned(void* destination, uint32_t size);
    void GetRaw(void* destination, uint32_t size)
    {
        if (const void* source = Take(size, false))
            std::memcpy(destination, source, size);
    }
    template <typename T>
    void GetArray(std::vector<T>& values, uint64_t count, bool aligned)
    {
        const void* source = Take(count * sizeof(T), aligned);
        if (source == nullptr)
            return;
        values.resize(count);
        if (count != 0)
            std::memcpy(values.data(), source, count * sizeof(T));
    }
    void GetBytes(GfxStreamBlock& block, uint64_t size);
    void GetStream(GfxStreamBlock& block, uint64_t size);
    void GetPayload(GfxStreamBlock& block, uint64_t size, bool owned);
    void GetStageBlocks(GfxStreamBlock* blocks, const void* shaderSetRecord);
    void GetPatches(GfxStreamBlock& block, const void* displayList);
    uint64_t BufferSize(const void* bufferProxy);
    // The chunks of a streamed block, each handed to append (bytes, length, offset). False on failure.
    template <typename Append>
    bool GetStreamChunks(uint64_t size, Append append);
    // Whether bytes remain before the end of a stream that has no writer.
    bool AtEnd() const;
};
