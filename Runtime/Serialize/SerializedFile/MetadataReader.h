#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

// Reads the metadata block of a serialized file in place, never past its end:
// a read that would cross the end fails and leaves the position where it was.
// Padding counts from the block's start. With kSwap every multi-byte value
// is byte-reversed.
template <bool kSwap>
class MetadataReader
{
public:
    MetadataReader(const uint8_t* data, size_t size) : m_Begin(data), m_Position(data), m_End(data + size) {}

    template <class T>
    bool Read(T& value)
    {
        if (BytesLeft() < sizeof(T))
            return false;
        std::memcpy(&value, m_Position, sizeof(T));
        if constexpr (kSwap)
            SwapEndianBytes(value);
        m_Position += sizeof(T);
        return true;
    }

    bool ReadBytes(void* destination, size_t n)
    {
        if (BytesLeft() < n)
            return false;
        if (n == 0)
            return true;
        std::memcpy(destination, m_Position, n);
        m_Position += n;
        return true;
    }

    bool Skip(size_t n)
    {
        if (BytesLeft() < n)
            return false;
        m_Position += n;
        return true;
    }

    bool Align4() { return Skip((4 - static_cast<size_t>(m_Position - m_Begin) % 4) % 4); }

    // Bytes up to a zero byte, which is consumed; null when there is none.
    const char* ReadText()
    {
        if (BytesLeft() == 0)
            return nullptr;
        const void* terminator = std::memchr(m_Position, 0, BytesLeft());
        if (terminator == nullptr)
            return nullptr;
        const char* text = reinterpret_cast<const char*>(m_Position);
        m_Position = static_cast<const uint8_t*>(terminator) + 1;
        return text;
    }

    // A count read from the data: false for a negative one or one whose
    // elements (of at least minimumSize bytes each) cannot fit in what is left.
    bool ReadCount(int32_t& count, size_t minimumSize)
    {
        return Read(count) && count >= 0 && static_cast<size_t>(count) <= BytesLeft() / minimumSize;
    }

    size_t BytesLeft() const { return static_cast<size_t>(m_End - m_Position); }
    bool AtEnd() const { return m_Position == m_End; }
    const uint8_t*& Position() { return m_Position; }
    const uint8_t* End() const { return m_End; }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
