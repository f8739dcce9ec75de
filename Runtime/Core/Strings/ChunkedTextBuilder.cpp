/*
 * Collects text in a list of separately allocated chunks and joins them on request. Appends go
 * through AppendBytes, which asks ChunkWithRoom for space until the input is used up. Only the
 * last chunk can have room, so the length is the completed size plus that chunk's used bytes.
 */
#include "Runtime/Core/Strings/ChunkedTextBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// A size of 0 becomes 1, because a chunk without capacity would never have room and AppendBytes
// would loop forever.
ChunkedTextBuilder::ChunkedTextBuilder(size_t chunkSize, MemoryLabel label)
    : m_ChunkSize(chunkSize != 0 ? chunkSize : 1), m_Chunks(label)
{
}

ChunkedTextBuilder::~ChunkedTextBuilder()
{
    for (const Chunk& chunk : m_Chunks)
    {
        if (chunk.capacity != 0)
            KESTU_FREE(m_Chunks.get_memory_label(), chunk.data);
    }
}

ChunkedTextBuilder::Chunk& ChunkedTextBuilder::ChunkWithRoom()
{
    if (!m_Chunks.empty() && m_Chunks.back().used < m_Chunks.back().capacity)
        return m_Chunks.back();
    // The last chunk is full here, so its bytes are counted as completed before a new chunk takes
    // its place.
    if (!m_Chunks.empty())
        m_CompletedSize += m_Chunks.back().used;
    char* data = static_cast<char*>(KESTU_MALLOC(m_Chunks.get_memory_label(), m_ChunkSize));
    return m_Chunks.emplace_back(Chunk{data, 0, m_ChunkSize});
}

void ChunkedTextBuilder::AppendBytes(const void* data, size_t length)
{
    const char* source = static_cast<const char*>(data);
    while (length != 0)
    {
        Chunk& chunk = ChunkWithRoom();
        // With chunks of 4 bytes and 3 used in the last, appending 6 bytes copies runs of 1, 4 and
        // 1.
        const size_t run = std::min<size_t>(length, chunk.capacity - chunk.used);
        std::memcpy(chunk.data + chunk.used, source, run);
        chunk.used += run;
        source += run;
        length -= run;
    }
}

void ChunkedTextBuilder::AppendString(const char* text)
{
    AppendBytes(text, std::strlen(text));
}

size_t ChunkedTextBuilder::GetLength() const
{
    return m_CompletedSize + (m_Chunks.empty() ? 0 : m_Chunks.back().used);
}

core::string ChunkedTextBuilder::ToString() const
{
    core::string result(m_Chunks.get_memory_label());
    result.resize(GetLength());
    if (result.empty())
        return result;
    char* target = result.GetMutableData();
    for (const Chunk& chunk : m_Chunks)
    {
        std::memcpy(target, chunk.data, chunk.used);
        target += chunk.used;
    }
    return result;
}

void AppendIntText(ChunkedTextBuilder& builder, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and a terminator.
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%i", value);
    builder.AppendBytes(text, static_cast<size_t>(length));
}

void AppendUIntText(ChunkedTextBuilder& builder, uint32_t value)
{
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%u", value);
    builder.AppendBytes(text, static_cast<size_t>(length));
}
