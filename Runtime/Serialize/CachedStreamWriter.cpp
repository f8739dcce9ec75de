/*
 * Copies a stream into a sink through one locked block, deriving the position from the cursor and
 * the block index. Writes that stay short of the block end are plain copies; the others go through
 * WriteSlow, where SetPosition unlocks the full block and locks the next. InitWrite must come
 * first and CompleteWriting last, since that releases the final block.
 */
#include "Runtime/Serialize/CachedStreamWriter.h"

#include <algorithm>

void CachedStreamWriter::InitWrite(CacheWriterBase& sink)
{
    cacher = &sink;
    blockIndex = 0;
    cacher->LockBlock(0, blockBegin, blockEnd);
    cursor = blockBegin;
}

bool CachedStreamWriter::CompleteWriting()
{
    // The size is wherever the cursor stands, so a caller that moved back to change earlier bytes
    // must return to the end first.
    const size_t size = GetPosition();
    cacher->UnlockBlock(blockIndex);
    return cacher->CompleteWriting(size);
}

void CachedStreamWriter::Write(const void* source, size_t n)
{
    // Strictly less: a write that fills the block takes the slow path, which leaves the cursor at
    // the start of the next block.
    if (n < static_cast<size_t>(blockEnd - cursor))
    {
        if (n != 0)
            std::memcpy(cursor, source, n);
        cursor += n;
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    const size_t blockSize = cacher->GetBlockSize();
    while (n > 0)
    {
        const size_t chunk = std::min(blockSize, n);
        WriteSlow(bytes, chunk);
        bytes += chunk;
        n -= chunk;
    }
}

void CachedStreamWriter::WriteSlow(const void* source, size_t n)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    const size_t position = GetPosition();
    const size_t first = std::min(n, static_cast<size_t>(blockEnd - cursor));
    if (first != 0)
        std::memcpy(cursor, bytes, first);
    // The first part must be copied before this, as the old block may be unlocked here. With
    // 100-byte blocks, 5 bytes at 98 put 2 in the old block; the cursor lands 3 into the new one,
    // and cursor - rest is its start.
    SetPosition(position + n);
    const size_t rest = n - first;
    if (rest != 0)
        std::memcpy(cursor - rest, bytes + first, rest);
}

void CachedStreamWriter::Align4()
{
    const uint32_t offset = static_cast<uint32_t>(cursor - blockBegin);
    // Offset 6 gives 2 bytes of padding; offset 8 gives 0 thanks to the outer remainder.
    const uint32_t padding = (4u - offset % 4u) % 4u;
    const uint8_t zero = 0;
    for (uint32_t i = 0; i < padding; ++i)
    {
        if (cursor + 1 < blockEnd)
            *cursor++ = 0;
        else
            WriteSlow(&zero, 1);
    }
}

void CachedStreamWriter::SetPosition(size_t position)
{
    const size_t blockSize = cacher->GetBlockSize();
    const size_t index = position / blockSize;
    if (index != blockIndex)
    {
        cacher->UnlockBlock(blockIndex);
        cacher->LockBlock(index, blockBegin, blockEnd);
        blockIndex = index;
    }
    cursor = blockBegin + (position - index * blockSize);
}
