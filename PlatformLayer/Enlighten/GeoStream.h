#pragma once
#include <cstddef>
#include <cstdint>

namespace Geo
{
// The byte stream the kit's readers and writers go through; the host wraps
// its own files in it.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    // Reads count elements of size bytes; returns the number of whole elements read.
    virtual size_t Read(void* destination, size_t size, size_t count) = 0;
    // Kept for the host's own use; does nothing by default.
    virtual void Reserved() {}
    virtual uint64_t Tell() = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool IsEof() = 0;
    virtual bool IsOk() = 0;
    virtual size_t Write(const void* source, size_t size, size_t count) = 0;
};

// A stream over bytes in memory: reads from a given block, writes append.
class MemoryGeoStream : public IGeoStream
{
public:
    MemoryGeoStream() = default;
    MemoryGeoStream(const void* data, size_t size);
    ~MemoryGeoStream() override;
    MemoryGeoStream(const MemoryGeoStream&) = delete;
    MemoryGeoStream& operator=(const MemoryGeoStream&) = delete;

    size_t Read(void* destination, size_t size, size_t count) override;
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override;
    bool IsEof() override { return m_Eof; }
    bool IsOk() override { return m_Ok; }
    size_t Write(const void* source, size_t size, size_t count) override;

    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data = nullptr;
    uint8_t* m_Owned = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    uint64_t m_Position = 0;
    bool m_Ok = true;
    bool m_Eof = false;
};
} // namespace Geo
