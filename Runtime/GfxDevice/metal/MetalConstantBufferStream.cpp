/*
 * Lays out a draw's constant buffers as one block inside a scratch chunk and moves a cursor from
 * block to block. A draw calls BeginDraw, then AddBuffer for each buffer, then EndLayout; only
 * after that are addresses and bind offsets settled. Save and Restore bracket a nested draw, whose
 * own block would otherwise replace the outer layout.
 */
#include "Runtime/GfxDevice/metal/MetalConstantBufferStream.h"

#include <cstring>

namespace
{
constexpr uint32_t kChunkGranularity = 0x40000;
constexpr uint32_t kBlockAlignment = 64;
constexpr uint32_t kFrameStartChunk = 512;

uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }
} // namespace

void MetalConstantBufferStream::Reserve(uint32_t size)
{
    MetalBufferAllocation chunk;
    // Zero would round up to zero, so it counts as 1 and still yields a full 256 KiB chunk.
    if (m_Scratch != nullptr)
        m_Scratch->Allocate(RoundUp(size == 0 ? 1 : size, kChunkGranularity), &chunk, kBlockAlignment);
    m_Chunk = chunk;
    m_Cursor = 0;
}

void MetalConstantBufferStream::BeginDraw()
{
    // Steps over the previous block, so its size must be added before it is cleared.
    m_Cursor += m_BlockSize;
    std::memset(m_Offsets, 0, sizeof(m_Offsets));
    m_BlockSize = 0;
}

void MetalConstantBufferStream::AddBuffer(int stage, int slot, uint32_t size)
{
    if (stage < 0 || stage >= kStages || slot < 0 || slot >= kSlots)
        return;
    // Offsets are relative to the block: buffers of 100 and 20 bytes land at 0 and 128, and the
    // block grows to 192.
    m_Offsets[stage][slot] = m_BlockSize;
    m_BlockSize = RoundUp(m_BlockSize + size, kBlockAlignment);
}

void MetalConstantBufferStream::EndLayout()
{
    m_BlockSize = RoundUp(m_BlockSize, kBlockAlignment);
    // The new chunk needs no copy, as the block's contents are written after layout; the relative
    // offsets stay valid at cursor 0.
    if (m_Chunk.contents == nullptr || m_Cursor + m_BlockSize > m_Chunk.size)
        Reserve(m_BlockSize);
}

uint8_t* MetalConstantBufferStream::Address(int stage, int slot) const
{
    if (m_Chunk.contents == nullptr || stage < 0 || stage >= kStages || slot < 0 || slot >= kSlots)
        return nullptr;
    return m_Chunk.contents + m_Chunk.offset + m_Cursor + m_Offsets[stage][slot];
}

void MetalConstantBufferStream::CopyBlockForward(uint32_t blockSize)
{
    if (blockSize == 0 || m_Chunk.contents == nullptr)
        return;
    // Room is needed for the current block and its copy: with 192-byte blocks, cursor 384 needs
    // 768 bytes and moves to 576.
    if (m_Cursor + 2 * blockSize <= m_Chunk.size)
    {
        uint8_t* block = m_Chunk.contents + m_Chunk.offset + m_Cursor;
        std::memcpy(block + blockSize, block, blockSize);
        m_Cursor += blockSize;
        return;
    }
    // The old chunk stays alive until the copy is done.
    const MetalBufferAllocation old = m_Chunk;
    const uint32_t oldCursor = m_Cursor;
    Reserve(blockSize);
    if (m_Chunk.contents != nullptr)
        std::memcpy(m_Chunk.contents + m_Chunk.offset, old.contents + old.offset + oldCursor, blockSize);
}

void MetalConstantBufferStream::RepeatBlock() { CopyBlockForward(m_BlockSize); }

void MetalConstantBufferStream::Save()
{
    // Records position and layout only; the bytes stay where they are until Restore copies them.
    m_SavedCursor = m_Cursor;
    std::memcpy(m_SavedOffsets, m_Offsets, sizeof(m_Offsets));
    m_SavedBlockSize = m_BlockSize;
}

void MetalConstantBufferStream::Restore()
{
    if (m_SavedBlockSize != 0)
    {
        // The saved block lies behind the cursor now: bring a copy of it forward.
        const uint32_t size = m_SavedBlockSize;
        if (m_Chunk.contents != nullptr && m_Cursor + m_BlockSize + size <= m_Chunk.size)
        {
            uint8_t* base = m_Chunk.contents + m_Chunk.offset;
            // The copy goes behind the nested block: with 128 bytes saved at 0 and a 64-byte block
            // at 128, it lands at 192.
            std::memmove(base + m_Cursor + m_BlockSize, base + m_SavedCursor, size);
            m_Cursor += m_BlockSize;
        }
        else if (m_Chunk.contents != nullptr)
        {
            const MetalBufferAllocation old = m_Chunk;
            Reserve(size);
            if (m_Chunk.contents != nullptr)
                std::memcpy(m_Chunk.contents + m_Chunk.offset, old.contents + old.offset + m_SavedCursor, size);
        }
    }
    std::memcpy(m_Offsets, m_SavedOffsets, sizeof(m_Offsets));
    m_BlockSize = m_SavedBlockSize;
    m_SavedCursor = 0;
    std::memset(m_SavedOffsets, 0, sizeof(m_SavedOffsets));
    // A zero size marks nothing as saved, so another Restore copies no data and leaves an empty
    // layout.
    m_SavedBlockSize = 0;
}

void MetalConstantBufferStream::StartFrame()
{
    // The 512 bytes asked for are rounded up by Reserve to 256 KiB.
    Reserve(kFrameStartChunk);
    std::memset(m_Offsets, 0, sizeof(m_Offsets));
    m_BlockSize = 0;
}

void MetalConstantBufferStream::DropChunk()
{
    m_Chunk = MetalBufferAllocation();
    m_Cursor = 0;
}
