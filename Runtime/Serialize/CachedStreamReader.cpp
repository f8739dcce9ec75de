/*
 * Serves one object's byte range out of a block cacher, keeping at most one block locked while a
 * cursor walks over it. Small reads copy straight from that block; those that leave it come
 * through ReadSlowAt or ReadLarge, which check the bounds, let SetPosition swap the block and then
 * copy. The position is never stored but derived from cursor, blockBegin and blockIndex, so these
 * three must change together. Once outOfBounds is set, SetPosition stops moving the cursor and
 * slow reads give zeros. InitRead comes before any read, and End releases the last block.
 */
#include "Runtime/Serialize/CachedStreamReader.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Where the cursor points while no block is locked: reads there take the slow path.
const uint8_t kNoBlockByte = 0;
}

void CachedStreamReader::InitRead(CacheReaderBase& source, size_t position, size_t size)
{
    cacher = &source;
    blockSize = source.GetBlockSize();
    rangeStart = position;
    // Saturates instead of wrapping, so a huge size cannot produce an end that lies before the
    // start.
    rangeEnd = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    outOfBounds = false;
    blockLocked = false;
    LockBlockAt(position / blockSize);
    // SetPosition returns early when the start fails the bounds check, so the cursor must already
    // stand in the new block.
    cursor = blockBegin;
    SetPosition(position);
}

size_t CachedStreamReader::End()
{
    // Taken before the pointers are reset, because GetPosition computes from them.
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    if (blockLocked)
        cacher->UnlockBlock(blockIndex);
    blockLocked = false;
    cursor = blockBegin = blockEnd = &kNoBlockByte;
    blockIndex = 0;
    return position;
}

void CachedStreamReader::LockBlockAt(size_t index)
{
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    const bool filled = cacher->LockBlock(index, begin, end);
    blockIndex = index;
    blockLocked = true;
    if (begin == nullptr)
        begin = end = &kNoBlockByte;
    blockBegin = begin;
    // Every block ends at the range end, so a read past the object never
    // takes the fast path into the next object's bytes.
    const size_t base = index * blockSize;
    // With 100-byte blocks and a range ending at 230, block 2 starts at 200 and keeps 30 readable
    // bytes. A block wholly past the range keeps none.
    const size_t inRange = rangeEnd > base ? rangeEnd - base : 0;
    blockEnd = static_cast<size_t>(end - begin) > inRange ? begin + inRange : end;
    if (!filled)
        MarkOutOfBounds();
}

void CachedStreamReader::DetachAt(size_t position)
{
    if (blockLocked)
        cacher->UnlockBlock(blockIndex);
    blockLocked = false;
    // With cursor equal to blockBegin, GetPosition answers blockIndex * blockSize, which is the
    // true position only because the caller passes a block-aligned one.
    blockIndex = position / blockSize;
    cursor = blockBegin = blockEnd = &kNoBlockByte;
}

void CachedStreamReader::SetPosition(size_t position)
{
    // A length of 0 lets the cursor stand exactly at the range end, where nothing more can be read
    // but End can still report the position.
    CheckBounds(position, 0);
    if (outOfBounds)
        return;
    const size_t index = position / blockSize;
    if (!blockLocked || index != blockIndex)
    {
        // The old block is released before the next is locked, so the reader never holds two.
        if (blockLocked)
            cacher->UnlockBlock(blockIndex);
        LockBlockAt(index);
    }
    cursor = blockBegin + (position - index * blockSize);
}

void CachedStreamReader::ReportCorrupted() const
{
    ErrorString(Format("The file '%s' is corrupted! Remove it and launch kestu again!\n[Position out of bounds!]",
                       cacher->GetPathName().c_str()));
}

void CachedStreamReader::MarkOutOfBounds()
{
    if (outOfBounds)
        return;
    outOfBounds = true;
    ReportCorrupted();
}

void CachedStreamReader::CheckBounds(size_t position, size_t n)
{
    if (outOfBounds)
        return;
    const size_t fileLength = cacher->GetFileLength();
    // Subtracting n from the limit avoids the overflow position + n could have; n is compared
    // first so the subtraction cannot wrap. For a 100-byte file and n = 8, position 92 passes and
    // 93 fails.
    const bool pastFile = n > fileLength || position > fileLength - n;
    const bool pastRange = n > rangeEnd || position > rangeEnd - n;
    const bool beforeRange = position < rangeStart;
    if (!pastFile && !pastRange && !beforeRange)
        return;
    // Each failed test reports; only the first failing call can report.
    outOfBounds = true;
    for (int i = int(pastFile) + int(pastRange) + int(beforeRange); i > 0; --i)
        ReportCorrupted();
}

size_t CachedStreamReader::GetBytesLeftAt(size_t position) const
{
    const size_t limit = std::min(rangeEnd, cacher->GetFileLength());
    return position < limit ? limit - position : 0;
}

bool CachedStreamReader::CheckCountAt(int64_t count, size_t elementSize, size_t position)
{
    // Dividing the bytes left avoids overflow in count * elementSize: 10 bytes left with 4-byte
    // elements allow a count of 2, not 3. An element size of 0 accepts any count that is not
    // negative.
    if (count >= 0 && (elementSize == 0 || static_cast<uint64_t>(count) <= GetBytesLeftAt(position) / elementSize))
        return true;
    MarkOutOfBounds();
    return false;
}

void CachedStreamReader::ReadSlowAt(uint8_t* destination, size_t n, size_t position)
{
    // Checks the full length first, so a read that does not fit gives only zeros rather than some
    // data followed by zeros.
    CheckBounds(position, n);
    size_t done = 0;
    while (done < n && !outOfBounds)
    {
        // Each pass locks the block holding the next byte. With 100-byte blocks, 4 bytes at 98 are
        // copied as 2 from block 0 and 2 from block 1.
        SetPosition(position + done);
        if (outOfBounds)
            break;
        const size_t available = blockEnd > cursor ? static_cast<size_t>(blockEnd - cursor) : 0;
        const size_t take = std::min(n - done, available);
        if (take == 0)
        {
            // A cacher whose block is shorter than its data claims.
            MarkOutOfBounds();
            break;
        }
        std::memcpy(destination + done, cursor, take);
        cursor += take;
        done += take;
    }
    if (done < n)
        std::memset(destination + done, 0, n - done);
}

void CachedStreamReader::ReadLarge(uint8_t* destination, size_t n)
{
    // An empty array past the end has no storage to clear.
    if (n == 0)
        return;
    size_t position = GetPosition();
    CheckBounds(position, n);
    if (outOfBounds)
    {
        std::memset(destination, 0, n);
        return;
    }
    // Splits the read into a head up to the block edge, whole blocks read directly, and a tail.
    // With 100-byte blocks, 400 bytes at 250 become 50 through the block, 300 direct from 300, and
    // 50 at 600.
    const size_t offsetInBlock = position % blockSize;
    if (offsetInBlock != 0)
    {
        const size_t head = std::min(n, blockSize - offsetInBlock);
        ReadSlowAt(destination, head, position);
        destination += head;
        position += head;
        n -= head;
    }
    const size_t whole = (std::min(cacher->GetFileLength(), position + n) - position) / blockSize;
    if (whole > 0 && !outOfBounds)
    {
        const size_t bytes = whole * blockSize;
        if (!cacher->ReadDirect(destination, position, bytes))
        {
            std::memset(destination, 0, bytes);
            MarkOutOfBounds();
        }
        destination += bytes;
        position += bytes;
        n -= bytes;
        // The direct read did not move the cursor, so without this GetPosition would still answer
        // the place before the whole blocks.
        DetachAt(position);
    }
    while (n > 0)
    {
        const size_t chunk = std::min(blockSize, n);
        ReadSlowAt(destination, chunk, position);
        destination += chunk;
        position += chunk;
        n -= chunk;
    }
}

void CachedStreamReader::Skip(size_t n)
{
    if (cursor <= blockEnd && n <= static_cast<size_t>(blockEnd - cursor))
    {
        cursor += n;
        return;
    }
    const size_t position = GetPosition();
    // A sum that would wrap becomes SIZE_MAX, so it cannot turn into a small position that looks
    // valid.
    SetPosition(n > SIZE_MAX - position ? SIZE_MAX : position + n);
}
