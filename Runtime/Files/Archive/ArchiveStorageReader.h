#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Files/Archive/ArchiveHeader.h"
#include "Runtime/Files/Compression/CompressionLimits.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"

class IDecompressor;
class IFile;
struct DecompressorStreamState;

// One decompressed block, or one window of a streamed block (label File).
struct ArchiveCachedBlock
{
    static constexpr uint32_t kNoBlock = 0xFFFFFFFF;

    uint32_t blockIndex = kNoBlock;
    // In-block offset of the first byte held (0 for a whole block).
    uint32_t windowStart = kNoBlock;
    // The bytes held; its size is the window's length.
    dynamic_array<uint8_t> data{kMemDynamicArray};
    std::atomic<int32_t> users{0};
    // A try-lock: 1 while a thread fills the block, or while a reader holds
    // a streamed block alone.
    std::atomic<int32_t> busy{0};
    uint32_t lastUse = 0;
    DecompressorStreamState* streamState = nullptr;
    // Stored bytes of a streamed block fetched and not yet consumed.
    dynamic_array<uint8_t> input{kMemDynamicArray};
    uint32_t inputPosition = 0;
    uint32_t inputFetched = 0;
};

// The object behind one opened archive: parses it, then serves reads of its
// data stream cut along block boundaries. Stored blocks are read straight
// from the file; a decompressed block is cached and shared by every reader
// that wants it. Any thread may read; the file is open only while some user
// holds it open (OpenFile and CloseFile pair up).
class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader>
{
public:
    explicit ArchiveStorageReader(MemoryLabel label);
    ~ArchiveStorageReader();

    // 0 success, -1 not an archive or not supported (reported as "Unable to
    // read header from archive file: %s"), 1 a read failure (not reported).
    // On success the file stays open: the caller closes it once.
    int32_t ReadHeader(const char* path, uint64_t startOffset = 0);
    bool OpenFile();
    void CloseFile();
    // count bytes of the data stream from offset; read is what came.
    bool ReadData(uint64_t offset, uint64_t count, void* destination, uint64_t* read);

    const ArchiveHeader& GetHeader() const { return header; }
    uint64_t GetDataStart() const { return dataStart; }
    bool IsDirectoryComplete() const { return directoryComplete.load(std::memory_order_acquire); }
    // The end of the data stream: a node ending there has no block after it.
    uint64_t GetDataSize() const { return uncompressedOffsets.empty() ? 0 : uncompressedOffsets.back(); }
    size_t GetCachedBlockCount();
    // The cached block's index by list position (for inspection).
    uint32_t GetCachedBlockIndex(size_t position);
    int32_t GetOpenCount();

    // Replaces the decompressor of a kind (0 to 4); the reader destroys it
    // under label File.
    void SetDecompressor(int kind, IDecompressor* decompressor);

    core::string namePrefix;
    core::string directory;

private:
    IDecompressor* GetDecompressor(int kind);
    // Stored bytes fetched ahead for the blocks one read passes over.
    struct StoredRun
    {
        dynamic_array<uint8_t> bytes{kMemTempAlloc};
        uint64_t start = 0; // stored offset of the first byte
    };
    // Decompresses a whole block that is not cached straight into
    // destination, fetching stored bytes ahead up to endBlock; false
    // (nothing reported) leaves the block to ReadBlock.
    bool ReadWholeBlockInto(uint32_t block, uint32_t endBlock, uint8_t* destination, StoredRun& run);
    // Whether the file holds every stored byte of the block.
    bool StoredBytesInFile(uint32_t block) const;
    bool ReadBlock(uint32_t block, uint32_t inBlockOffset, uint32_t count, uint8_t* destination, uint32_t* read);
    bool ReadStored(uint64_t storedOffset, uint64_t count, void* destination, uint64_t* read);
    ArchiveCachedBlock* FindCachedBlock(uint32_t block, uint32_t inBlockOffset);
    ArchiveCachedBlock* AcquireCachedBlock(uint32_t block, int32_t* code);
    void ReleaseCachedBlock(ArchiveCachedBlock* entry);
    void ResetCachedBlock(ArchiveCachedBlock* entry, uint32_t newBlock);
    int32_t DecompressWholeBlock(ArchiveCachedBlock* entry);
    int32_t DecompressNextPiece(ArchiveCachedBlock* entry);
    void FreeCachedBlocks();
    void CollectDirectory(uint64_t offset, const void* bytes, uint64_t count);
    bool TryDirectory(IFile* file);

    ArchiveHeader header;
    dynamic_array<uint64_t> uncompressedOffsets{kMemDynamicArray};
    dynamic_array<uint64_t> compressedOffsets{kMemDynamicArray};
    IFile* directoryCollector = nullptr;
    std::atomic<bool> directoryComplete{false};
    Mutex directoryMutex;
    FileEntry fileEntry;
    FileAccessor file;
    uint64_t dataStart = 0;
    uint64_t fileLength = 0; // when the header was read
    int32_t openCount = 0;
    Mutex fileMutex;
    bool skipLzmaSizeField = false;
    dynamic_array<ArchiveCachedBlock*> cachedBlocks{kMemFile};
    Mutex cacheMutex;
    uint32_t useCounter = 0;
    IDecompressor* decompressors[kCompressionKindSlotCount] = {};
    Mutex decompressorMutex;
};
