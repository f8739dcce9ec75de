#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/CacheWriterBase.h"

// Writes a stream into a cacher one locked block at a time. A write that
// reaches the block end exactly moves on to the next block. One thread.
class CachedStreamWriter
{
public:
    CachedStreamWriter() = default;
    CachedStreamWriter(const CachedStreamWriter&) = delete;
    CachedStreamWriter& operator=(const CachedStreamWriter&) = delete;

    void InitWrite(CacheWriterBase& sink);
    // Unlocks the block and tells the cacher the total size.
    bool CompleteWriting();

    template <class T>
    void Write(const T& value)
    {
        if (cursor + sizeof(T) < blockEnd)
        {
            std::memcpy(cursor, &value, sizeof(T));
            cursor += sizeof(T);
        }
        else
        {
            WriteSlow(&value, sizeof(T));
        }
    }

    void Write(const void* source, size_t n);
    // n bytes, at most one block, across the block edge.
    void WriteSlow(const void* source, size_t n);
    // Zero bytes up to the next multiple of 4.
    void Align4();
    void SetPosition(size_t position);
    size_t GetPosition() const { return static_cast<size_t>(cursor - blockBegin) + blockIndex * cacher->GetBlockSize(); }
    CacheWriterBase* GetCacher() const { return cacher; }

private:
    uint8_t* cursor = nullptr;
    uint8_t* blockBegin = nullptr;
    uint8_t* blockEnd = nullptr;
    size_t blockIndex = 0;
    CacheWriterBase* cacher = nullptr;
};
