#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

// Append-only text assembled in fixed-size chunks under one label: written
// bytes never move, so building a long text copies each byte exactly twice
// (into a chunk, then into the final string). One thread at a time.
class ChunkedTextBuilder
{
public:
    ChunkedTextBuilder(size_t chunkSize, MemoryLabel label);
    ~ChunkedTextBuilder();
    ChunkedTextBuilder(const ChunkedTextBuilder&) = delete;
    ChunkedTextBuilder& operator=(const ChunkedTextBuilder&) = delete;

    void AppendString(const char* text);
    void AppendBytes(const void* data, size_t length);
    // The whole text, under the builder's label.
    core::string ToString() const;
    size_t GetLength() const;

private:
    struct Chunk
    {
        char* data;
        uint64_t used;
        uint64_t capacity;
    };

    Chunk& ChunkWithRoom();

    uint64_t m_CompletedSize = 0; // bytes of every chunk before the last
    uint64_t m_ChunkSize;
    dynamic_array<Chunk> m_Chunks;
};

// The decimal text of a 32-bit value ("%i" / "%u").
void AppendIntText(ChunkedTextBuilder& builder, int32_t value);
void AppendUIntText(ChunkedTextBuilder& builder, uint32_t value);
