/*
 * Serves reads at any offset of an archive's decompressed data stream. ReadHeader must succeed
 * first: it builds the offset tables by which ReadData splits a read into blocks. Plain blocks
 * come straight from the file, whole blocks a read passes over are decompressed into the caller's
 * memory, and the others go through cached entries guarded by cacheMutex and by their busy and
 * users counters. Decompression runs outside that mutex, and fileMutex is held for single file
 * operations. Until the directory is known, ReadData also hands its output to CollectDirectory.
 */
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveLimits.h"
#include "Runtime/Files/Archive/ArchiveParser.h"
#include "Runtime/Files/Compression/Compression.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Memory/MemoryFileData.h"

namespace
{
// Codes of the block fills: 0 done, 1 nothing more could be produced,
// negative a failure (-1 decompression, -2 file read).
constexpr int32_t kFillDone = 0;
// Not negative on purpose: for a streamed block ReadBlock turns it into a short read, whereas
// AcquireCachedBlock treats it as a failure for a whole block.
constexpr int32_t kFillExhausted = 1;
constexpr int32_t kFillDecompressionFailed = -1;
constexpr int32_t kFillReadFailed = -2;

// Compares in 64 bits and then narrows. At least one argument must fit into 32 bits, as the
// smaller value then does too.
uint32_t Smaller(uint64_t a, uint64_t b)
{
    return static_cast<uint32_t>(a < b ? a : b);
}
}

ArchiveStorageReader::ArchiveStorageReader(MemoryLabel label) : ThreadSharedObject(label), namePrefix(kMemFile), directory(kMemFile)
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    if (directoryCollector != nullptr)
        KESTU_DELETE(directoryCollector, kMemFile);
    // Cached blocks go before the decompressors, because their stream states are destroyed through
    // the decompressor that made them.
    FreeCachedBlocks();
    for (IDecompressor*& decompressor : decompressors)
    {
        KESTU_DELETE(decompressor, kMemFile);
        decompressor = nullptr;
    }
    file.Close();
}

// Opens the file, parses the header and builds the offset tables. On success the open stays
// counted and the file remains open; each failure gives it back through CloseFile. Only an
// unsupported archive is logged here, a read failure is just returned.
int32_t ArchiveStorageReader::ReadHeader(const char* path, uint64_t startOffset)
{
    (void)startOffset; // archives always begin at offset 0 of their file
    fileEntry = FileEntry(path);
    if (!OpenFile())
    {
        CloseFile();
        return kArchiveParseUnsupported;
    }
    ArchiveParseOutput output;
    int32_t result;
    {
        // The lock covers the parse alone and ends before CloseFile, which takes the same mutex.
        Mutex::AutoLock lock(fileMutex);
        result = ParseArchive(file, header, output);
    }
    if (result == kArchiveParseUnsupported)
        ErrorString(Format("Unable to read header from archive file: %s", path));
    if (result != kArchiveParseOk)
    {
        CloseFile();
        return result;
    }
    dataStart = output.dataStart;
    fileLength = file.Size();
    skipLzmaSizeField = output.skipLzmaSizeField;
    // The release store publishes header.nodes, written before it, to a thread that sees the flag
    // through an acquiring load.
    directoryComplete.store(output.directoryComplete, std::memory_order_release);
    // Running sums with one closing entry: block sizes 100 and 50 give 0, 100, 150, so block i
    // covers the range from entry i up to, but not including, entry i + 1. The compressed table
    // works the same way and counts from dataStart.
    uncompressedOffsets.resize_uninitialized(header.blocks.size() + 1);
    compressedOffsets.resize_uninitialized(header.blocks.size() + 1);
    uncompressedOffsets[0] = 0;
    compressedOffsets[0] = 0;
    for (size_t i = 0; i < header.blocks.size(); ++i)
    {
        uncompressedOffsets[i + 1] = uncompressedOffsets[i] + header.blocks[i].uncompressedSize;
        compressedOffsets[i + 1] = compressedOffsets[i] + header.blocks[i].compressedSize;
    }
    return kArchiveParseOk;
}

bool ArchiveStorageReader::OpenFile()
{
    Mutex::AutoLock lock(fileMutex);
    // Counted also when the open fails: the matching CloseFile gives it back.
    if (openCount++ != 0)
        return true;
    if (!file.Open(fileEntry, kFileModeRead))
    {
        ErrorString(Format("Unable to open archive file: %s", fileEntry.path));
        return false;
    }
    return true;
}

void ArchiveStorageReader::CloseFile()
{
    {
        Mutex::AutoLock lock(fileMutex);
        // A close without a matching open changes nothing, and only the last one goes on to close
        // the file.
        if (openCount == 0 || --openCount != 0)
            return;
        file.Close();
    }
    // Runs after fileMutex is released, so that mutex is not held while the cache and decompressor
    // mutexes are taken.
    FreeCachedBlocks();
}

int32_t ArchiveStorageReader::GetOpenCount()
{
    Mutex::AutoLock lock(fileMutex);
    return openCount;
}

size_t ArchiveStorageReader::GetCachedBlockCount()
{
    Mutex::AutoLock lock(cacheMutex);
    return cachedBlocks.size();
}

uint32_t ArchiveStorageReader::GetCachedBlockIndex(size_t position)
{
    Mutex::AutoLock lock(cacheMutex);
    return position < cachedBlocks.size() ? cachedBlocks[position]->blockIndex : ArchiveCachedBlock::kNoBlock;
}

// Takes ownership: the decompressor held so far is deleted, and the new one is deleted later with
// the label kMemFile, so it must have been allocated under that label. kind is used as an index
// directly and must lie below kCompressionKindSlotCount.
void ArchiveStorageReader::SetDecompressor(int kind, IDecompressor* decompressor)
{
    Mutex::AutoLock lock(decompressorMutex);
    KESTU_DELETE(decompressors[kind], kMemFile);
    decompressors[kind] = decompressor;
}

// Creates one decompressor per kind on first use and shares it among all blocks of that kind.
// Returns null for a kind outside the slots or one the factory does not support. It is also called
// with cacheMutex held, so nothing in here may take that mutex.
IDecompressor* ArchiveStorageReader::GetDecompressor(int kind)
{
    if (kind < 0 || kind >= kCompressionKindSlotCount)
        return nullptr;
    Mutex::AutoLock lock(decompressorMutex);
    if (decompressors[kind] == nullptr)
        decompressors[kind] = CreateDecompressor(kind, kMemFile);
    return decompressors[kind];
}

void ArchiveStorageReader::FreeCachedBlocks()
{
    Mutex::AutoLock lock(cacheMutex);
    for (ArchiveCachedBlock* entry : cachedBlocks)
    {
        // An entry has a stream state only while it names a streamed block, which ResetCachedBlock
        // ensures, so blockIndex is a valid index here.
        if (entry->streamState != nullptr)
        {
            if (IDecompressor* decompressor = GetDecompressor(header.blocks[entry->blockIndex].GetCompressionKind()))
                decompressor->DestroyStreamState(entry->streamState);
        }
        KESTU_DELETE(entry, kMemFile);
    }
    cachedBlocks.clear_dealloc();
}

// Finds the first block by binary search and copies block by block until count bytes are done or a
// block gives nothing. Reaching the end of the data early is a success with a smaller *read. After
// a failing block the result is false and *read stays 0, even though earlier bytes were already
// written to destination.
bool ArchiveStorageReader::ReadData(uint64_t offset, uint64_t count, void* destination, uint64_t* read)
{
    if (read != nullptr)
        *read = 0;
    const size_t blockCount = header.blocks.size();
    // A header whose parse failed leaves blocks without offsets.
    if (blockCount == 0 || uncompressedOffsets.size() != blockCount + 1 || offset >= uncompressedOffsets[blockCount])
        return false;
    // The largest block start at or below offset.
    size_t low = 0, high = blockCount;
    // Keeps uncompressedOffsets[low] <= offset < uncompressedOffsets[high]. With offsets 0, 100,
    // 150 and offset 120, middle is 1 and low ends at 1. If empty blocks share a start, the last
    // of the blocks starting there is taken.
    while (high - low > 1)
    {
        const size_t middle = (low + high) / 2;
        if (uncompressedOffsets[middle] <= offset)
            low = middle;
        else
            high = middle;
    }
    if (count == 0)
        return true;

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    // The block holding the read's last byte; the whole blocks before it are passed over.
    const uint64_t last = count - 1 < uncompressedOffsets[blockCount] - 1 - offset ? offset + count - 1 : uncompressedOffsets[blockCount] - 1;
    size_t endBlock = low;
    while (endBlock + 1 < blockCount && uncompressedOffsets[endBlock + 1] <= last)
        ++endBlock;
    // Stored bytes fetched ahead, kept for the whole loop so that several passed-over blocks can
    // be served from one file read.
    StoredRun run;
    for (size_t block = low; block < blockCount && done < count; ++block)
    {
        const uint64_t inBlockOffset = block == low ? offset - uncompressedOffsets[block] : 0;
        const uint32_t wanted = Smaller(count - done, header.blocks[block].uncompressedSize - inBlockOffset);
        uint32_t got = 0;
        // A whole block that the read passes on from goes straight into the
        // caller's memory, unless it is cached already: only the block a
        // read ends in stays cached for the next read.
        const bool passedOver = inBlockOffset == 0 && block < endBlock;
        // A false from ReadWholeBlockInto only means that it did not do the job. Anything it left
        // in the destination is overwritten by ReadBlock, which starts at the same place.
        if (passedOver && ReadWholeBlockInto(static_cast<uint32_t>(block), static_cast<uint32_t>(endBlock), out + done, run))
            got = wanted;
        else if (!ReadBlock(static_cast<uint32_t>(block), static_cast<uint32_t>(inBlockOffset), wanted, out + done, &got))
            return false;
        done += got;
        // No progress ends the read as a short one.
        if (got == 0)
            break;
    }
    // The bytes just delivered may hold the beginning of the stream and thereby the directory that
    // the parser could not read.
    if (done != 0 && !IsDirectoryComplete())
        CollectDirectory(offset, destination, done);
    if (read != nullptr)
        *read = done;
    return true;
}

// Decompresses one whole block directly into destination, bypassing the cache. Blocks that are
// plain, streamed or stored at full size are left to ReadBlock. run carries stored bytes from one
// call to the next.
bool ArchiveStorageReader::ReadWholeBlockInto(uint32_t block, uint32_t endBlock, uint8_t* destination, StoredRun& run)
{
    const ArchiveBlock& record = header.blocks[block];
    const int kind = record.GetCompressionKind();
    if (kind == kCompressionNone || record.IsStreamed() || record.compressedSize == record.uncompressedSize ||
        record.compressedSize > kArchiveMaxBlockSize)
        return false;
    {
        Mutex::AutoLock lock(cacheMutex);
        for (ArchiveCachedBlock* entry : cachedBlocks)
        {
            if (entry->blockIndex == block)
                return false;
        }
    }
    IDecompressor* decompressor = GetDecompressor(kind);
    if (decompressor == nullptr || !StoredBytesInFile(block))
        return false;
    const uint64_t storedStart = compressedOffsets[block];
    const uint64_t storedEnd = compressedOffsets[block + 1];
    // Fetches only if this block's stored range is not entirely inside the bytes at hand, which is
    // also the case for a fresh, empty run.
    if (storedStart < run.start || storedEnd > run.start + run.bytes.size())
    {
        // One file read for the stored bytes of the blocks passed over next,
        // up to a bound: they lie one after another in the file.
        uint32_t through = block + 1;
        // The current block is always included, even if it exceeds the bound alone, and endBlock's
        // own bytes are left out. With a bound of 1 MiB and blocks of 400 KiB stored, two blocks
        // are fetched: 800 KiB fits, 1200 KiB does not.
        while (through < endBlock && compressedOffsets[through + 1] - storedStart <= kArchiveDirectReadSize)
            ++through;
        const uint64_t size = compressedOffsets[through] - storedStart;
        run.bytes.resize_uninitialized(static_cast<size_t>(size));
        uint64_t got = 0;
        if (!ReadStored(storedStart, size, run.bytes.data(), &got))
            got = 0;
        run.start = storedStart;
        // Cut to what was really read, so that the range test above stays true for later blocks. A
        // short read still serves the blocks that arrived in full.
        run.bytes.resize_uninitialized(static_cast<size_t>(got));
        if (got < record.compressedSize)
            return false;
    }
    size_t consumed = record.compressedSize;
    size_t produced = record.uncompressedSize;
    // Any failure here is left to the cached path, which reports it.
    return decompressor->Decompress(run.bytes.data() + (storedStart - run.start), &consumed, destination, &produced) &&
           produced == record.uncompressedSize;
}

bool ArchiveStorageReader::StoredBytesInFile(uint32_t block) const
{
    // The web form's skipped size field lies in the file too.
    const uint64_t skipped = skipLzmaSizeField ? kArchiveWebSizeFieldLength : 0;
    const uint64_t end = dataStart + compressedOffsets[block + 1] + skipped;
    // The first comparison catches a sum that wrapped around 64 bits.
    return end >= dataStart && end <= fileLength;
}

// Copies up to count bytes from one block. ReadData limits count to what the block has left after
// inBlockOffset, and that keeps the window loop inside the block. A streamed block may deliver
// fewer bytes and still succeed.
bool ArchiveStorageReader::ReadBlock(uint32_t block, uint32_t inBlockOffset, uint32_t count, uint8_t* destination, uint32_t* read)
{
    *read = 0;
    const ArchiveBlock& record = header.blocks[block];
    if (record.GetCompressionKind() == kCompressionNone)
    {
        // Plain blocks need no decoder and no cache entry: offsets in the stored and the
        // uncompressed bytes are the same.
        uint64_t got = 0;
        const bool ok = ReadStored(compressedOffsets[block] + inBlockOffset, count, destination, &got);
        *read = static_cast<uint32_t>(got);
        return ok;
    }
    // An entry from either call is already counted in users and has to go back through
    // ReleaseCachedBlock.
    ArchiveCachedBlock* entry = FindCachedBlock(block, inBlockOffset);
    int32_t code = kFillDone;
    if (entry == nullptr)
        entry = AcquireCachedBlock(block, &code);
    if (entry == nullptr)
    {
        // A streamed block that could give nothing more is a short read; a
        // whole block that came short is as broken as one that failed.
        return code >= 0 && record.IsStreamed();
    }
    uint32_t done = 0;
    while (done < count)
    {
        const uint32_t position = inBlockOffset + done;
        const uint32_t windowEnd = entry->windowStart + static_cast<uint32_t>(entry->data.size());
        // A whole block's window covers the entire block, so this branch takes everything in one
        // copy. A streamed window holds one piece.
        if (position >= entry->windowStart && position < windowEnd)
        {
            const uint32_t n = Smaller(count - done, windowEnd - position);
            std::memcpy(destination + done, entry->data.data() + (position - entry->windowStart), n);
            done += n;
            continue;
        }
        // The window only moves forward. For offset 150000 in a new entry, the piece made on
        // acquiring ends at 65536, so two more pieces are decompressed, the first of them without
        // being copied from.
        code = DecompressNextPiece(entry);
        if (code != kFillDone)
            break;
    }
    ReleaseCachedBlock(entry);
    *read = done;
    return code >= 0;
}

// Reads stored bytes by their offset in the stream as the decoder sees it. The lock is needed
// because all readers share one file accessor.
bool ArchiveStorageReader::ReadStored(uint64_t storedOffset, uint64_t count, void* destination, uint64_t* read)
{
    Mutex::AutoLock lock(fileMutex);
    *read = 0;
    if (!skipLzmaSizeField)
        return file.ReadAt(dataStart + storedOffset, count, destination, read);
    // The 8 bytes after the property bytes are never handed out.
    uint64_t head = 0;
    uint64_t headRead = 0;
    // Splits the read around the size field. Offset 0 and count 20 take 5 bytes from file position
    // 0 and 15 from position 13, both relative to dataStart. From offset 5 on head is 0, and the
    // whole read is moved by 8.
    if (storedOffset < kArchiveWebSizeFieldOffset)
    {
        head = count < kArchiveWebSizeFieldOffset - storedOffset ? count : kArchiveWebSizeFieldOffset - storedOffset;
        if (!file.ReadAt(dataStart + storedOffset, head, destination, &headRead))
            return false;
    }
    uint64_t tailRead = 0;
    if (count > head && !file.ReadAt(dataStart + storedOffset + head + kArchiveWebSizeFieldLength, count - head,
                                     static_cast<uint8_t*>(destination) + head, &tailRead))
        return false;
    *read = headRead + tailRead;
    return true;
}

// Returns an entry that can serve the block, with users raised, or null if the caller has to fill
// one. A whole block is shared by many readers. A streamed entry belongs to one reader at a time,
// since reading moves its window.
ArchiveCachedBlock* ArchiveStorageReader::FindCachedBlock(uint32_t block, uint32_t inBlockOffset)
{
    const bool streamed = header.blocks[block].IsStreamed();
    cacheMutex.Lock();
    for (size_t i = 0; i < cachedBlocks.size(); ++i)
    {
        ArchiveCachedBlock* entry = cachedBlocks[i];
        if (entry->blockIndex != block)
            continue;
        if (!streamed)
        {
            // Shared: wait for the reader that fills it, outside the lock.
            entry->users.fetch_add(1);
            cacheMutex.Unlock();
            while (entry->busy.load() != 0)
                Thread::Sleep(kArchiveCachedBlockPollSeconds);
            cacheMutex.Lock();
            // The fill may have failed, in which case AcquireCachedBlock has set the index to
            // kNoBlock. With null the caller then tries to fill an entry itself.
            if (entry->blockIndex != block)
            {
                entry->users.fetch_sub(1);
                cacheMutex.Unlock();
                return nullptr;
            }
            entry->lastUse = ++useCounter;
            cacheMutex.Unlock();
            return entry;
        }
        int32_t idle = 0;
        // Busy means that another reader is using this window. The search goes on, so the same
        // streamed block can be cached several times with different windows.
        if (!entry->busy.compare_exchange_strong(idle, 1))
            continue;
        // An offset before the window is out of reach, as the stream cannot go back. One exactly
        // at its end is accepted, because the next piece continues there: that is the usual
        // sequential read.
        if (entry->windowStart <= inBlockOffset && inBlockOffset <= entry->windowStart + entry->data.size())
        {
            entry->users.fetch_add(1);
            entry->lastUse = ++useCounter;
            cacheMutex.Unlock();
            return entry;
        }
        entry->busy.store(0);
    }
    cacheMutex.Unlock();
    return nullptr;
}

// Claims an idle entry or adds one, then fills it for block. On success the entry has users 1, and
// a streamed one also stays busy for this reader. On failure null is returned and *code tells why.
ArchiveCachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t block, int32_t* code)
{
    ArchiveCachedBlock* entry = nullptr;
    {
        Mutex::AutoLock lock(cacheMutex);
        for (ArchiveCachedBlock* candidate : cachedBlocks)
        {
            int32_t idle = 0;
            // Only entries without users and without a claim can be reused. The exchange sets the
            // claim in the same step as the test.
            if (candidate->users.load() != 0 || !candidate->busy.compare_exchange_strong(idle, 1))
                continue;
            if (candidate->users.load() != 0)
            {
                candidate->busy.store(0);
                continue;
            }
            // Keeps the least recently used candidate and gives back the claim on the one it
            // replaces, so exactly one entry remains busy for this call.
            if (entry == nullptr || candidate->lastUse < entry->lastUse)
            {
                if (entry != nullptr)
                    entry->busy.store(0);
                entry = candidate;
            }
            else
                candidate->busy.store(0);
        }
        // Every entry is in use, so the cache grows by one. A single reader therefore keeps
        // reusing one entry, and the number follows how many were needed at once until
        // FreeCachedBlocks.
        if (entry == nullptr)
        {
            entry = KESTU_NEW(ArchiveCachedBlock, kMemFile)();
            entry->busy.store(1);
            entry->lastUse = ++useCounter;
            cachedBlocks.push_back(entry);
        }
        // The new index becomes visible under the mutex while busy is 1: a second reader of the
        // same whole block finds the entry and waits instead of decompressing the block again.
        ResetCachedBlock(entry, block);
        entry->users.store(1);
    }

    // Reading and decompressing happen without cacheMutex, so readers of other blocks are not held
    // up. The busy claim protects the entry meanwhile.
    const bool streamed = header.blocks[block].IsStreamed();
    *code = streamed ? DecompressNextPiece(entry) : DecompressWholeBlock(entry);
    if (*code < 0 || (*code == kFillExhausted && !streamed))
    {
        Mutex::AutoLock lock(cacheMutex);
        // The index is cleared before busy, so that readers waiting in FindCachedBlock see the
        // change once they wake. They may have raised users as well, hence the decrement instead
        // of storing 0.
        ResetCachedBlock(entry, ArchiveCachedBlock::kNoBlock);
        entry->users.fetch_sub(1);
        entry->busy.store(0);
        return nullptr;
    }
    // A whole block is shared from now on; a streamed one stays this reader's.
    if (!streamed)
        entry->busy.store(0);
    return entry;
}

void ArchiveStorageReader::ReleaseCachedBlock(ArchiveCachedBlock* entry)
{
    // Read before users drops: afterwards another thread may take over a whole block's entry and
    // change its index. The entry itself stays cached for a later read.
    const bool streamed = header.blocks[entry->blockIndex].IsStreamed();
    entry->users.fetch_sub(1);
    if (streamed)
        entry->busy.store(0);
}

// Points an entry at another block, or at none with kNoBlock, and empties its window and input.
// The caller must hold cacheMutex and the entry's busy claim.
void ArchiveStorageReader::ResetCachedBlock(ArchiveCachedBlock* entry, uint32_t newBlock)
{
    const ArchiveBlock* oldRecord = entry->blockIndex != ArchiveCachedBlock::kNoBlock ? &header.blocks[entry->blockIndex] : nullptr;
    const ArchiveBlock* newRecord = newBlock != ArchiveCachedBlock::kNoBlock ? &header.blocks[newBlock] : nullptr;
    const bool newStreamed = newRecord != nullptr && newRecord->IsStreamed();
    // A stream state fits one compression kind. It is kept if the new block is streamed with the
    // same kind, and destroyed by the old kind's decompressor otherwise.
    if (oldRecord != nullptr && oldRecord->IsStreamed() && entry->streamState != nullptr &&
        !(newStreamed && newRecord->GetCompressionKind() == oldRecord->GetCompressionKind()))
    {
        if (IDecompressor* decompressor = GetDecompressor(oldRecord->GetCompressionKind()))
            decompressor->DestroyStreamState(entry->streamState);
        entry->streamState = nullptr;
    }
    entry->blockIndex = newBlock;
    entry->windowStart = 0;
    entry->data.resize_uninitialized(0);
    if (newStreamed && newRecord->GetCompressionKind() != kCompressionNone)
    {
        if (IDecompressor* decompressor = GetDecompressor(newRecord->GetCompressionKind()))
            decompressor->CreateStreamState(entry->streamState);
    }
    entry->input.resize_uninitialized(0);
    entry->inputPosition = 0;
    entry->inputFetched = 0;
    entry->lastUse = ++useCounter;
}

// Fills the entry with the complete block and leaves its window at 0. Sizes are tested against the
// limits and the file before any buffer grows, because both come from the archive's tables.
int32_t ArchiveStorageReader::DecompressWholeBlock(ArchiveCachedBlock* entry)
{
    const uint32_t block = entry->blockIndex;
    const ArchiveBlock& record = header.blocks[block];
    IDecompressor* decompressor = GetDecompressor(record.GetCompressionKind());
    if (decompressor == nullptr && record.GetCompressionKind() != kCompressionNone)
        return kFillDecompressionFailed;
    const uint32_t stored = record.compressedSize;
    const uint32_t size = record.uncompressedSize;
    if (size > kArchiveMaxBlockSize || stored > kArchiveMaxBlockSize)
        return kFillDecompressionFailed;
    // LZ4 never expands a byte to more than 255: a larger claim is corrupt.
    const int kind = record.GetCompressionKind();
    // With 100 stored bytes a claim above 101 times kLz4MaxExpansion is refused. The
    // multiplication is done in 64 bits so that it cannot wrap.
    if (stored != size && (kind == kCompressionLz4 || kind == kCompressionLz4HC) &&
        size > static_cast<uint64_t>(stored) * kLz4MaxExpansion + kLz4MaxExpansion)
        return kFillDecompressionFailed;
    // Stored bytes past the end of the file would come short: nothing is
    // allocated for them.
    if (!StoredBytesInFile(block))
        return kFillExhausted;
    entry->windowStart = 0;
    uint64_t got = 0;
    // Equal sizes mean the bytes are stored as they are, whatever kind the flags name, so they are
    // read straight into the window.
    if (stored == size)
    {
        entry->data.resize_uninitialized(size);
        if (!ReadStored(compressedOffsets[block], stored, entry->data.data(), &got))
            return kFillReadFailed;
        return got == stored ? kFillDone : kFillExhausted;
    }
    // The stored bytes first: a block the file cannot hold fails before its
    // claimed size is allocated.
    entry->input.resize_uninitialized(stored);
    if (!ReadStored(compressedOffsets[block], stored, entry->input.data(), &got))
        return kFillReadFailed;
    if (got != stored)
        return kFillExhausted;
    entry->data.resize_uninitialized(size);
    size_t consumed = stored;
    size_t produced = size;
    if (decompressor == nullptr || !decompressor->Decompress(entry->input.data(), &consumed, entry->data.data(), &produced) ||
        produced != size)
        return kFillDecompressionFailed;
    return kFillDone;
}

// Replaces the window by the next piece of a streamed block and decompresses up to 64 KiB into it.
// The stream state and the unused input stay in the entry between calls, so pieces must be taken
// in order.
int32_t ArchiveStorageReader::DecompressNextPiece(ArchiveCachedBlock* entry)
{
    const uint32_t block = entry->blockIndex;
    const ArchiveBlock& record = header.blocks[block];
    IDecompressor* decompressor = GetDecompressor(record.GetCompressionKind());
    if (decompressor == nullptr)
        return kFillDecompressionFailed;
    const uint32_t stored = record.compressedSize;
    const uint32_t size = record.uncompressedSize;
    // The new window begins where the old one ended, and a fresh entry begins at 0 since its data
    // is empty. A block of 150000 bytes gives pieces of 65536, 65536 and 18928.
    entry->windowStart += static_cast<uint32_t>(entry->data.size());
    const uint32_t length = Smaller(size - entry->windowStart, kArchiveStreamedPieceSize);
    entry->data.resize_uninitialized(length);
    uint32_t produced = 0;
    int32_t code = kFillDone;
    while (produced < length)
    {
        // New input is fetched only when the old piece is used up, so no stored byte is lost or
        // given to the decoder twice.
        if (entry->inputPosition >= entry->input.size() && entry->inputFetched < stored)
        {
            const uint32_t wanted = Smaller(stored - entry->inputFetched, kArchiveStreamedPieceSize);
            entry->input.resize_uninitialized(wanted);
            uint64_t got = 0;
            if (!ReadStored(compressedOffsets[block] + entry->inputFetched, wanted, entry->input.data(), &got) || got == 0)
            {
                entry->input.resize_uninitialized(0);
                code = kFillReadFailed;
                break;
            }
            // A shorter read is accepted: the next fetch continues at inputFetched, which grows by
            // what really arrived.
            entry->input.resize_uninitialized(static_cast<size_t>(got));
            // The stream's own dictionary size is only a claim: the decoder
            // allocates it whole, so it is kept to what the block can use.
            if (entry->inputFetched == 0 && record.GetCompressionKind() == kCompressionLzma && got >= kLzmaPropertiesSize &&
                ClampLzmaDictionarySize(entry->input.data(), size) > kArchiveMaxStreamDictionarySize)
            {
                code = kFillDecompressionFailed;
                break;
            }
            entry->inputPosition = 0;
            entry->inputFetched += static_cast<uint32_t>(got);
        }
        const uint32_t left = static_cast<uint32_t>(entry->input.size()) - entry->inputPosition;
        // The decoder may finish only when all stored bytes are fetched and this window reaches
        // the block's end. In that state it is called even with no input left, as it can still
        // hold output.
        const bool isFinal = entry->inputFetched == stored && entry->windowStart + length == size;
        if (left == 0 && !isFinal)
        {
            code = kFillExhausted;
            break;
        }
        size_t consumed = left;
        // consumed and made go in as the space available and come back as the amounts used, by
        // which both positions then advance.
        size_t made = length - produced;
        if (!decompressor->DecompressStream(entry->streamState, left != 0 ? entry->input.data() + entry->inputPosition : nullptr,
                                            &consumed, entry->data.data() + produced, &made, isFinal))
        {
            code = kFillDecompressionFailed;
            break;
        }
        // Without progress on either side the same call would repeat forever.
        if (consumed == 0 && made == 0)
        {
            code = kFillExhausted;
            break;
        }
        entry->inputPosition += static_cast<uint32_t>(consumed);
        produced += static_cast<uint32_t>(made);
    }
    // The window must end at the bytes really produced, because ReadBlock derives its end from
    // this size.
    entry->data.resize_uninitialized(produced);
    // What was produced before the stream ran dry is still served.
    return code == kFillExhausted && produced != 0 ? kFillDone : code;
}

void ArchiveStorageReader::CollectDirectory(uint64_t offset, const void* bytes, uint64_t count)
{
    Mutex::AutoLock lock(directoryMutex);
    // Asked again under the lock: another reader may have completed the directory since ReadData
    // looked.
    if (IsDirectoryComplete())
        return;
    // If the first bytes offered begin at 0 they are tried in place, which saves the copy when
    // they already hold the whole directory. If they do not, they go into the collector below.
    if (offset == 0 && directoryCollector == nullptr)
    {
        MemoryFileData* data = KESTU_NEW(SingleBlockMemoryFileData, kMemTempAlloc)(kMemTempAlloc, const_cast<void*>(bytes), count, false);
        MemoryFile direct(kMemTempAlloc, data, kFileModeRead);
        data->Release();
        if (TryDirectory(&direct))
            return;
    }
    if (directoryCollector == nullptr)
        directoryCollector = KESTU_NEW(MemoryFile, kMemFile)(kMemFile, nullptr, kFileModeReadWrite);
    // Only bytes that continue what is gathered are kept: a gap would read as
    // zeros and give a wrong directory.
    const uint64_t gathered = directoryCollector->Size();
    // With 100 bytes gathered, a read of 50 at offset 80 skips 20 and appends 30. A read at 120
    // would leave a gap and is ignored, and one that ends at or before 100 adds nothing.
    if (offset <= gathered && offset + count > gathered)
    {
        const uint64_t skip = gathered - offset;
        uint64_t written = 0;
        directoryCollector->WriteAt(gathered, count - skip, static_cast<const uint8_t*>(bytes) + skip, &written);
    }
    if (TryDirectory(directoryCollector))
    {
        KESTU_DELETE(directoryCollector, kMemFile);
        directoryCollector = nullptr;
    }
}

// Runs with directoryMutex held. A failed try leaves header.nodes unchanged, and after a
// successful one CollectDirectory returns early, so the nodes are not replaced once the flag is
// set.
bool ArchiveStorageReader::TryDirectory(IFile* memoryFile)
{
    FileEntry entry = WrapFileAsEntry(kMemTempAlloc, memoryFile, false);
    FileAccessor accessor;
    bool found = false;
    if (accessor.Open(entry, kFileModeRead))
        found = ReadStreamDirectory(accessor, header);
    accessor.Close();
    // Stored after the nodes are in place, with release order, so that a thread that sees the flag
    // through an acquiring load also sees the nodes.
    if (found)
        directoryComplete.store(true, std::memory_order_release);
    return found;
}
