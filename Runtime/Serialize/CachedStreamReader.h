#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializeLimits.h"

class ResourceImage;

// Reads one object's byte range [position, position + size) of a cacher,
// keeping one block locked and moving a cursor over it. The first read that
// leaves the range or the data, or whose block could not be read, is
// reported as a corrupted file; from then on every read that leaves the
// locked block yields zeros, so a damaged object reads to its end without a
// crash. The caller sees the damage in the position End returns.
// One thread at a time.
class CachedStreamReader
{
public:
    CachedStreamReader() = default;
    CachedStreamReader(const CachedStreamReader&) = delete;
    CachedStreamReader& operator=(const CachedStreamReader&) = delete;

    void InitRead(CacheReaderBase& source, size_t position, size_t size);
    // The absolute position reached; unlocks the block.
    size_t End();

    // A basic value: one compare and one copy unless it crosses the block end.
    template <class T>
    void Read(T& value)
    {
        if (cursor + sizeof(T) <= blockEnd)
        {
            std::memcpy(&value, cursor, sizeof(T));
            cursor += sizeof(T);
        }
        else
        {
            ReadSlow(&value, sizeof(T));
        }
    }

    // Any number of bytes; whole blocks go straight from the cacher into the
    // destination.
    void Read(void* destination, size_t n)
    {
        if (cursor <= blockEnd && n <= static_cast<size_t>(blockEnd - cursor))
        {
            if (n != 0)
                std::memcpy(destination, cursor, n);
            cursor += n;
        }
        else
        {
            ReadLarge(static_cast<uint8_t*>(destination), n);
        }
    }

    // The next n bytes when all of them lie in the locked block, with the
    // cursor moved past them; null, nothing moved, otherwise.
    const uint8_t* TakeInBlock(size_t n)
    {
        if (cursor > blockEnd || n > static_cast<size_t>(blockEnd - cursor))
            return nullptr;
        const uint8_t* bytes = cursor;
        cursor += n;
        return bytes;
    }

    // n bytes, at most one block, across the block edge.
    void ReadSlow(void* destination, size_t n) { ReadSlowAt(static_cast<uint8_t*>(destination), n, GetPosition()); }

    void Skip(size_t n);
    // Moves the cursor to the next multiple of 4 within the block, unchecked.
    void Align4()
    {
        const uint32_t offset = (static_cast<uint32_t>(cursor - blockBegin) + 3u) & ~3u;
        cursor = blockBegin + offset;
    }

    // A value at an absolute position (the type-tree read's access).
    template <class T>
    void ReadAt(T& destination, size_t position)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "basic values only");
        const size_t base = blockIndex * blockSize;
        if (blockLocked && position >= base && position - base <= static_cast<size_t>(blockEnd - blockBegin) &&
            sizeof(T) <= static_cast<size_t>(blockEnd - blockBegin) - (position - base))
        {
            cursor = blockBegin + (position - base);
            std::memcpy(&destination, cursor, sizeof(T));
            cursor += sizeof(T);
        }
        else
        {
            ReadSlowAt(reinterpret_cast<uint8_t*>(&destination), sizeof(T), position);
        }
    }

    // The n bytes at an absolute position when all of them lie in the
    // locked block (and so in the range), with the cursor moved past them;
    // null, nothing moved, otherwise.
    const uint8_t* TakeInBlockAt(size_t position, size_t n)
    {
        const size_t base = blockIndex * blockSize;
        const size_t length = static_cast<size_t>(blockEnd - blockBegin);
        if (!blockLocked || position < base || position < rangeStart || position - base > length || n > length - (position - base))
            return nullptr;
        const uint8_t* taken = blockBegin + (position - base);
        cursor = taken + n;
        return taken;
    }
    // The bytes TakeInBlockAt can give while the locked block stays: those of
    // the block from the range start on, beginning at the absolute position
    // start (size 0 while no block is locked).
    void GetTakeWindow(const uint8_t*& begin, size_t& start, size_t& size) const
    {
        const size_t base = blockIndex * blockSize;
        const size_t length = static_cast<size_t>(blockEnd - blockBegin);
        begin = blockBegin;
        start = base;
        size = blockLocked ? length : 0;
        if (rangeStart > base)
        {
            const size_t before = rangeStart - base;
            begin += before <= size ? before : size;
            start = rangeStart;
            size = before <= size ? size - before : 0;
        }
    }
    // The bytes of the whole range when all of them lie in the locked block
    // and its end falls inside the block too (so that no position of the
    // range, its end included, belongs to another block), else null.
    const uint8_t* GetRangeInBlock() const
    {
        const size_t base = blockIndex * blockSize;
        if (!blockLocked || rangeStart < base || rangeEnd - base > static_cast<size_t>(blockEnd - blockBegin) || rangeEnd - base >= blockSize)
            return nullptr;
        return blockBegin + (rangeStart - base);
    }
    // Moves the cursor to bytes of the locked block (as TakeInBlockAt does).
    void MoveCursorInBlock(const uint8_t* at) { cursor = at; }
    // True while bytes TakeInBlockAt gave are still those of the locked block.
    bool HoldsInBlock(const uint8_t* bytes, size_t n) const
    {
        return blockLocked && bytes >= blockBegin && bytes <= blockEnd && n <= static_cast<size_t>(blockEnd - bytes);
    }

    void SetPosition(size_t position);
    size_t GetPosition() const { return static_cast<size_t>(cursor - blockBegin) + blockIndex * blockSize; }

    // A count read from the data: true when count elements of at least
    // elementSize stream bytes each fit in what is left of the range. A count
    // that cannot be right is reported like a read past the range.
    bool CheckCount(int64_t count, size_t elementSize) { return CheckCountAt(count, elementSize, GetPosition()); }
    // The same for a count whose elements start at an absolute position (the
    // type-tree read's access).
    bool CheckCountAt(int64_t count, size_t elementSize, size_t position);
    size_t GetBytesLeft() const { return GetBytesLeftAt(GetPosition()); }
    size_t GetBytesLeftAt(size_t position) const;

    bool IsOutOfBounds() const { return outOfBounds; }
    CacheReaderBase* GetCacher() const { return cacher; }
    size_t GetRangeStart() const { return rangeStart; }
    size_t GetRangeEnd() const { return rangeEnd; }

    // Stored by the serialized-file code for the class transfers; not used here.
    void SetResourceImage(int index, ResourceImage* image) { resourceImages[index] = image; }
    ResourceImage* GetResourceImage(int index) const { return resourceImages[index]; }

private:
    void ReadLarge(uint8_t* destination, size_t n);
    void ReadSlowAt(uint8_t* destination, size_t n, size_t position);
    void LockBlockAt(size_t index);
    // Forgets the locked block after a direct read; position is block-aligned.
    void DetachAt(size_t position);
    void CheckBounds(size_t position, size_t n);
    void MarkOutOfBounds();
    void ReportCorrupted() const;

    const uint8_t* cursor = nullptr;
    const uint8_t* blockBegin = nullptr;
    const uint8_t* blockEnd = nullptr;
    CacheReaderBase* cacher = nullptr;
    size_t blockIndex = 0;
    bool blockLocked = false;
    size_t blockSize = 0;
    size_t rangeStart = 0;
    size_t rangeEnd = 0;
    bool outOfBounds = false;
    ResourceImage* resourceImages[kResourceImageCount] = {};
};
