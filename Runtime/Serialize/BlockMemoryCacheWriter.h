#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/CacheWriterBase.h"

// A growing list of 256-byte memory blocks (object cloning writes into it and
// reads the blocks back through a MemoryCacherReadBlocks).
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Keeps (size >> 8) + 1 blocks.
    bool CompleteWriting(size_t size) override;
    void LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override { --m_LockedBlocks; }
    size_t GetBlockSize() const override;
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    size_t GetFileLength() const override { return m_Size; }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    // Blocks locked and not yet unlocked by the writer.
    int32_t GetLockedBlockCount() const { return m_LockedBlocks; }

private:
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Size = 0;
    int32_t m_LockedBlocks = 0;
};
