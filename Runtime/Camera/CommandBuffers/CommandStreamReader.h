#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads the fields of a command stream in order, each on its boundary.
// Every read is checked against the stream's end first: a read that would
// pass it fails and leaves the value untouched, and the reader stays failed,
// so nothing past the end is ever touched. Any thread; one reader per
// execution.
class CommandStreamReader
{
public:
    CommandStreamReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool AtEnd() const { return m_Position >= m_Size; }
    bool Failed() const { return m_Failed; }
    size_t GetPosition() const { return m_Position; }

    // Moves to the next multiple of the alignment; fails past the end.
    bool Align(size_t alignment)
    {
        size_t aligned = (m_Position + alignment - 1) & ~(alignment - 1);
        if (m_Failed || aligned > m_Size)
            return Fail();
        m_Position = aligned;
        return true;
    }
    template <typename T>
    bool Read(T& value, size_t alignment = alignof(T))
    {
        if (!Align(alignment) || m_Size - m_Position < sizeof(T))
            return Fail();
        std::memcpy(&value, m_Data + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }
    // Points at count elements of elementSize bytes in place; a negative
    // count or one that passes the end fails.
    bool ReadSpan(const uint8_t*& data, int32_t count, size_t elementSize, size_t alignment)
    {
        if (count < 0 || !Align(alignment) || static_cast<size_t>(count) > (m_Size - m_Position) / elementSize)
            return Fail();
        data = m_Data + m_Position;
        m_Position += static_cast<size_t>(count) * elementSize;
        return true;
    }

private:
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Failed = false;
};
