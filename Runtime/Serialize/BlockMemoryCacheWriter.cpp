/*
 * Keeps a stream in separately allocated blocks that are added when first locked, trimmed when
 * writing completes and freed by the destructor.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include <cstring>

#include "Runtime/Serialize/SerializeLimits.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(kBlockMemoryCacheWriterReservedBlocks);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        KESTU_FREE(m_Label, block);
}

size_t BlockMemoryCacheWriter::GetBlockSize() const
{
    return kBlockMemoryCacheWriterBlockSize;
}

void BlockMemoryCacheWriter::LockBlock(size_t blockIndex, uint8_t*& begin, uint8_t*& end)
{
    // Adds each block up to the index asked for, so the list has no holes. Growing it moves only
    // the pointers; addresses handed out earlier stay valid.
    while (m_Blocks.size() <= blockIndex)
    {
        uint8_t* block = static_cast<uint8_t*>(KESTU_MALLOC(m_Label, kBlockMemoryCacheWriterBlockSize));
        // Bytes the stream skips over must not carry old heap contents.
        std::memset(block, 0, kBlockMemoryCacheWriterBlockSize);
        m_Blocks.push_back(block);
    }
    begin = m_Blocks[blockIndex];
    end = begin + kBlockMemoryCacheWriterBlockSize;
    ++m_LockedBlocks;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    // With 256-byte blocks, size 600 keeps 3, size 256 keeps 2 and size 0 keeps 1.
    const size_t keep = (size / kBlockMemoryCacheWriterBlockSize) + 1;
    while (m_Blocks.size() > keep)
    {
        KESTU_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    return true;
}
