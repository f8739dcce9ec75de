#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class MetalDeviceState;

// A vertex, index or compute buffer whose bytes live in CPU-visible Metal
// storage from a scratch buffer of its own. A static buffer is written in
// place; a dynamic one moves to fresh storage when it is written while the
// GPU may still read the current one, keeping the bytes the write does not
// cover. Compute buffers carry a 4-byte counter before their data and make
// the CPU wait for the GPU before it touches them. The device's thread.
class BufferMetal : public GfxBuffer
{
public:
    // ownsStorage: a buffer made by the device; false for the wrappers the
    // streaming buffer makes around its regions (see the other constructor).
    BufferMetal(MetalDeviceState& state, const GfxBufferDesc& desc, const void* data, bool ownsStorage);
    // A wrapper of a region that belongs to someone else.
    BufferMetal(MetalDeviceState& state, const GfxBufferDesc& desc, const MetalBufferAllocation& region);
    ~BufferMetal() override;

    // A pointer to data byte `offset` for `length` bytes (0: to the end);
    // null when no storage can be had.
    void* BeginWrite(uint64_t offset, uint64_t length);
    // Stamps the storage with the current frame and closes the write.
    void EndWrite();
    void Update(const void* data, uint64_t length);
    void SetLabel(const char* label);
    void ApplyLabel();
    // Stamps the storage: the GPU uses it in this frame.
    void StampFrame();
    // A draw or dispatch binds the buffer; writing: the GPU writes it.
    void MarkUsedByCommandBuffer(bool writing);
    void WaitForWriter();
    void WaitForCounterUser();

    const MetalBufferAllocation& GetAllocation() const { return m_Allocation; }
    uint64_t GetStorageSize() const;
    uint64_t GetCounterOffset() const { return m_CounterOffset; }
    bool HasCounter() const { return m_HasCounter; }
    bool IsDynamic() const { return m_Dynamic; }
    bool IsGPUWorkPending() const { return m_GPUWorkPending; }
    bool WasStorageReplaced() const { return m_StorageReplaced; }
    void SetWriter(MTLCommandBuffer* buffer);

private:
    void ReleaseStorage();
    void CloseWrite();

    MetalDeviceState& m_State;
    MetalBufferAllocation m_Allocation;
    std::unique_ptr<MetalScratchBuffer> m_Scratch;
    uint64_t m_WriteOffset = UINT64_MAX;
    uint64_t m_WriteLength = UINT64_MAX;
    bool m_StorageReplaced = false;
    std::unique_ptr<std::string> m_Label;
    bool m_Dynamic = false;
    bool m_OwnsStorage;
    uint64_t m_CounterOffset = 0;
    MTLRef<MTLCommandBuffer> m_Writer;
    MTLRef<MTLCommandBuffer> m_CounterUser;
    bool m_GPUWorkPending = false;
    bool m_HasCounter = false;
};

// ---- the device's buffer operations -------------------------------------------
BufferMetal* MetalCreateBuffer(MetalDeviceState& state, const GfxBufferDesc& desc, const void* data);
void MetalUpdateBuffer(MetalDeviceState& state, BufferMetal* buffer, const void* data);
void* MetalBeginBufferWrite(BufferMetal* buffer, uint64_t offset, uint64_t length);
void MetalEndBufferWrite(MetalDeviceState& state, BufferMetal* buffer, uint64_t bytesWritten);
void MetalDeleteBuffer(MetalDeviceState& state, BufferMetal* buffer);
void MetalSetBufferName(BufferMetal* buffer, const char* name);
// Compute buffers by identifier; an unknown identifier does nothing.
BufferMetal* MetalFindComputeBuffer(MetalDeviceState& state, ComputeBufferID id);
void MetalSetComputeBufferData(MetalDeviceState& state, ComputeBufferID id, const void* data, uint64_t size, uint64_t offset);
void MetalGetComputeBufferData(MetalDeviceState& state, ComputeBufferID id, void* destination, uint64_t size, uint64_t offset);
void MetalSetComputeBufferCounter(MetalDeviceState& state, ComputeBufferID id, uint32_t value);
void MetalCopyComputeBufferCount(MetalDeviceState& state, ComputeBufferID source, ComputeBufferID destination, uint32_t destinationOffset);
MTLBuffer* MetalGetNativeBufferPointer(MetalDeviceState& state, ComputeBufferID id);
