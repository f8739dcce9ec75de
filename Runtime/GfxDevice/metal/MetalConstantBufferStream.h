#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

// Writes constant-buffer data into chunks of the device's scratch buffer so
// that every draw reads its own copy: a draw's buffers form one block; once
// they are bound the block is copied forward and later writes go to the
// copy, never into memory the GPU may still read. The device's thread only.
class MetalConstantBufferStream
{
public:
    static constexpr int kStages = 6;
    static constexpr int kSlots = 31;

    explicit MetalConstantBufferStream(MetalScratchBuffer* scratch = nullptr) : m_Scratch(scratch) {}
    void SetScratch(MetalScratchBuffer* scratch) { m_Scratch = scratch; }

    // A new chunk of at least n bytes (rounded up to 256 KiB); the cursor goes to 0.
    void Reserve(uint32_t size);
    void BeginDraw();
    void AddBuffer(int stage, int slot, uint32_t size);
    void EndLayout();
    // The CPU address of the stage's slot in the current block; null without a chunk.
    uint8_t* Address(int stage, int slot) const;
    MTLBuffer* GetChunkBuffer() const { return m_Chunk.buffer.get(); }
    uint32_t GetBindOffset(int stage, int slot) const { return m_Chunk.offset + m_Cursor + m_Offsets[stage][slot]; }
    void RepeatBlock();
    void Save();
    void Restore();
    // Frame start: a fresh small chunk; frame end: the chunk is dropped.
    void StartFrame();
    void DropChunk();
    uint32_t GetCursor() const { return m_Cursor; }
    uint32_t GetBlockSize() const { return m_BlockSize; }

private:
    void CopyBlockForward(uint32_t blockSize);

    MetalScratchBuffer* m_Scratch;
    MetalBufferAllocation m_Chunk;
    uint32_t m_Cursor = 0;
    uint32_t m_Offsets[kStages][kSlots] = {};
    uint32_t m_BlockSize = 0;
    uint32_t m_SavedCursor = 0;
    uint32_t m_SavedOffsets[kStages][kSlots] = {};
    uint32_t m_SavedBlockSize = 0;
};
