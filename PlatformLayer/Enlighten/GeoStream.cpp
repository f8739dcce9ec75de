/*
 * Keeps a byte stream in memory over one block: either the caller's block, which can be read but
 * not written, or a buffer the stream allocates and grows itself. Reading and writing share one
 * position, so written data has to be sought back to before it is read.
 */
#include "PlatformLayer/Enlighten/GeoStream.h"

#include <cstdlib>
#include <cstring>

namespace Geo
{
MemoryGeoStream::MemoryGeoStream(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}

MemoryGeoStream::~MemoryGeoStream() { std::free(m_Owned); }

size_t MemoryGeoStream::Read(void* destination, size_t size, size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    // A seek may leave the position past the end; that counts as nothing left instead of wrapping
    // round.
    size_t left = m_Position < m_Size ? m_Size - m_Position : 0;
    // With 10 bytes left, size 4 and count 3 give 2 whole elements and move the position by 8.
    size_t whole = left / size < count ? left / size : count;
    if (whole != 0)
        std::memcpy(destination, m_Data + m_Position, whole * size);
    m_Position += whole * size;
    if (whole < count)
    {
        m_Ok = false;
        m_Eof = true;
    }
    else if (m_Position == m_Size)
        m_Eof = true;
    return whole;
}

bool MemoryGeoStream::Seek(uint64_t position)
{
    m_Position = position;
    m_Eof = position >= m_Size;
    return true;
}

size_t MemoryGeoStream::Write(const void* source, size_t size, size_t count)
{
    size_t n = size * count;
    if (n == 0)
        return 0;
    if (m_Data != nullptr && m_Data != m_Owned)
    {
        m_Ok = false;
        return 0;
    }
    if (m_Position + n > m_Capacity)
    {
        size_t capacity = m_Capacity ? m_Capacity : 256;
        // Writing 300 bytes to an empty stream goes from 256 to 512.
        while (capacity < m_Position + n)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(m_Owned, capacity));
        if (grown == nullptr)
        {
            m_Ok = false;
            return 0;
        }
        // Zeroed so that a gap left by seeking past the end reads as zeros.
        std::memset(grown + m_Capacity, 0, capacity - m_Capacity);
        m_Owned = grown;
        m_Data = grown;
        m_Capacity = capacity;
    }
    std::memcpy(m_Owned + m_Position, source, n);
    m_Position += n;
    if (m_Position > m_Size)
        m_Size = m_Position;
    return count;
}
} // namespace Geo
