/*
 * Gives each buffer its bytes through an allocation cut from its own scratch buffer, and offers
 * the device's create, write, read, copy and delete operations on top. CPU writes run through
 * BeginWrite and EndWrite: the first may move a dynamic buffer to fresh storage, the second stamps
 * the region with the current frame, which the next BeginWrite tests. Compute buffers are also
 * found by identifier in the device state's table, and their CPU accesses first wait for the
 * command buffers recorded by SetWriter and MarkUsedByCommandBuffer.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"

namespace
{
constexpr uint32_t kComputeScratchID = 4;
constexpr uint32_t kBufferScratchID = 1;
constexpr uint32_t kCounterBytes = 4;
}

BufferMetal::BufferMetal(MetalDeviceState& state, const GfxBufferDesc& desc, const void* data, bool ownsStorage)
    : GfxBuffer(desc), m_State(state), m_OwnsStorage(ownsStorage)
{
    // Must come before the fields are set below, because it zeroes m_CounterOffset and empties the
    // allocation.
    ReleaseStorage();
    uint64_t size = desc.size;
    if (size == 0)
    {
        PrintConsoleMessage("Metal: buffer with 0 size was requested\n");
        size = 1;
    }
    const bool compute = (desc.target & kGfxBufferTargetCompute) != 0;
    m_HasCounter = (desc.target & kGfxBufferTargetWithCounter) != 0;
    // Compute buffers count as dynamic even with static usage, while a buffer that does not own
    // its storage never does and so is written in place.
    m_Dynamic = ownsStorage && (desc.usage != kGfxBufferUsageStatic || compute);
    if (compute)
        m_CounterOffset = kCounterBytes;
    // A compute buffer of 256 bytes asks for 260: the counter at bytes 0 to 3, the data from byte
    // 4.
    const uint64_t storage = size + m_CounterOffset;
    // Scratch sizes are 32-bit, so a larger request gets no scratch buffer and BeginWrite answers
    // null for it.
    if (ownsStorage && storage <= UINT32_MAX)
    {
        m_Scratch = std::make_unique<MetalScratchBuffer>(state.metalDevice.get(), &state.delayedRelease, compute ? kComputeScratchID : kBufferScratchID,
                                                         static_cast<uint32_t>(storage), m_Dynamic ? 16 : 1, m_Dynamic ? 4 : 1);
        // A compute buffer ignores its initial data, so it is given its
        // storage here even when data came with it: the zero fill below
        // needs it.
        if (!(m_Dynamic && data != nullptr) || compute)
            m_Scratch->Allocate(static_cast<uint32_t>(storage), &m_Allocation, 1);
        // A dynamic buffer has no region yet at this point; BeginWrite finds the allocation empty
        // and takes the first one.
        if (!compute && data != nullptr)
            Update(data, size);
    }
    if (compute)
    {
        char label[32];
        std::snprintf(label, sizeof(label), "Compute_%d", static_cast<int>(desc.bufferID));
        m_Label = std::make_unique<std::string>(label);
        ApplyLabel();
        if (m_Allocation.contents != nullptr)
            std::memset(m_Allocation.contents + m_Allocation.offset, 0, m_Allocation.size);
        state.computeBuffers.emplace(desc.bufferID, this);
    }
}

// Without a scratch buffer, Update does nothing, the storage size is that of the region, and
// destruction merely forgets the region.
BufferMetal::BufferMetal(MetalDeviceState& state, const GfxBufferDesc& desc, const MetalBufferAllocation& region)
    : GfxBuffer(desc), m_State(state), m_Allocation(region), m_OwnsStorage(false)
{
}

BufferMetal::~BufferMetal()
{
    ReleaseStorage();
}

uint64_t BufferMetal::GetStorageSize() const
{
    // Includes the counter bytes, so callers that want the size of the data subtract
    // GetCounterOffset.
    return m_Scratch ? m_Scratch->GetMinimumSize() : m_Allocation.size;
}

void BufferMetal::CloseWrite()
{
    // UINT64_MAX in both fields means that no write is open. The replaced flag falls here too, so
    // it can be read only between BeginWrite and EndWrite.
    m_WriteOffset = UINT64_MAX;
    m_WriteLength = UINT64_MAX;
    m_StorageReplaced = false;
}

void BufferMetal::ReleaseStorage()
{
    m_Allocation = MetalBufferAllocation{};
    CloseWrite();
    m_Writer.reset();
    m_CounterUser.reset();
    m_CounterOffset = 0;
    // Its buffers go, or wait in the delayed-release list while in flight.
    m_Scratch.reset();
    if ((m_Desc.target & kGfxBufferTargetCompute) != 0)
    {
        // Only this buffer's own entry: another buffer may hold the identifier.
        auto found = m_State.computeBuffers.find(m_Desc.bufferID);
        if (found != m_State.computeBuffers.end() && found->second == this)
            m_State.computeBuffers.erase(found);
    }
}

// The offset counts from the start of the storage, counter included: callers that mean data add
// GetCounterOffset themselves, and offset 0 of a compute buffer is its counter.
void* BufferMetal::BeginWrite(uint64_t offset, uint64_t length)
{
    const uint64_t storage = GetStorageSize();
    // With 260 bytes of storage and offset 4, a length of 0 becomes 256; an offset at or past the
    // end gives 0 instead of wrapping around.
    if (length == 0)
        length = storage > offset ? storage - offset : 0;
    // A dynamic buffer moves when it has no region yet or when the frame stamped on its region is
    // not reusable. Otherwise the write goes to the region it already has.
    if (m_Dynamic && m_Scratch && (!m_Allocation.buffer || !GetMetalFrames().IsReusable(m_Allocation.frame)))
    {
        m_Scratch->UpdateFrame();
        MetalBufferAllocation fresh;
        if (m_Scratch->Allocate(static_cast<uint32_t>(storage), &fresh, 1) != nullptr)
        {
            // The old region stays alive until its bytes are carried over.
            if (m_Allocation.buffer)
                std::memcpy(fresh.contents + fresh.offset, m_Allocation.contents + m_Allocation.offset, std::min(m_Allocation.size, fresh.size));
            m_Allocation = fresh;
            m_StorageReplaced = true;
            // The label sits on the MTLBuffer object, so it has to be set again after the region
            // changes.
            ApplyLabel();
        }
    }
    if (!m_Allocation.buffer)
        return nullptr;
    m_WriteOffset = offset;
    m_WriteLength = length;
    return m_Allocation.contents + m_Allocation.offset + offset;
}

void BufferMetal::EndWrite()
{
    StampFrame();
    CloseWrite();
}

void BufferMetal::Update(const void* data, uint64_t length)
{
    // Null data leaves the contents as they are.
    if (data == nullptr || !m_Scratch)
        return;
    void* target = BeginWrite(0, length);
    // The copy is clipped to the storage, so a length beyond it cannot write past the region.
    if (target != nullptr)
        std::memcpy(target, data, std::min<uint64_t>(length, GetStorageSize()));
    EndWrite();
}

void BufferMetal::SetLabel(const char* label)
{
    m_Label = label != nullptr ? std::make_unique<std::string>(label) : nullptr;
    ApplyLabel();
}

void BufferMetal::ApplyLabel()
{
    if (m_Allocation.buffer)
        m_Allocation.buffer->setLabel(m_Label ? m_Label->c_str() : nullptr);
}

void BufferMetal::StampFrame()
{
    m_Allocation.frame = GetMetalFrames().Current();
}

void BufferMetal::SetWriter(MTLCommandBuffer* buffer)
{
    // The reference is kept so that WaitForWriter has a command buffer to wait for.
    m_Writer = MTLRef<MTLCommandBuffer>(buffer);
    m_GPUWorkPending = true;
}

void BufferMetal::MarkUsedByCommandBuffer(bool writing)
{
    StampFrame();
    MTLCommandBuffer* current = m_State.commands.GetCommandBuffer();
    if (writing)
        SetWriter(current);
    // For a buffer with a counter, any use counts, reading or writing: the counter's next CPU
    // write has to wait for this command buffer.
    if (m_HasCounter)
    {
        m_CounterUser = MTLRef<MTLCommandBuffer>(current);
        m_GPUWorkPending = true;
    }
}

void BufferMetal::WaitForWriter()
{
    MetalWaitForCommandBuffer(m_State, m_Writer.get(), m_GPUWorkPending);
    m_Writer.reset();
}

void BufferMetal::WaitForCounterUser()
{
    MetalWaitForCommandBuffer(m_State, m_CounterUser.get(), m_GPUWorkPending);
    m_CounterUser.reset();
}

// ---- device operations ----------------------------------------------------------

namespace
{
// A buffer with both vertex and index targets is counted under both, one with neither, such as a
// pure compute buffer, not at all.
void CountUpload(MetalDeviceState& state, const GfxBufferDesc& desc, uint64_t bytes)
{
    GfxDeviceStats::BufferUploads& uploads = state.device.GetFrameStats().GetDrawStats().uploads;
    if ((desc.target & kGfxBufferTargetVertex) != 0)
    {
        ++uploads.vertexUploads;
        uploads.vertexUploadBytes += bytes;
    }
    if ((desc.target & kGfxBufferTargetIndex) != 0)
    {
        ++uploads.indexUploads;
        uploads.indexUploadBytes += bytes;
    }
}
}

BufferMetal* MetalCreateBuffer(MetalDeviceState& state, const GfxBufferDesc& desc, const void* data)
{
    BufferMetal* buffer = KESTU_NEW(BufferMetal, kMemGfxDevice)(state, desc, data, true);
    if (data != nullptr)
        CountUpload(state, desc, desc.size);
    state.device.LinkBuffer(buffer);
    return buffer;
}

void MetalUpdateBuffer(MetalDeviceState& state, BufferMetal* buffer, const void* data)
{
    if (buffer == nullptr)
        return;
    // Always replaces the whole buffer from byte 0, so data must hold GetBufferSize() bytes.
    buffer->Update(data, buffer->GetBufferSize());
    CountUpload(state, buffer->GetDesc(), buffer->GetBufferSize());
}

void* MetalBeginBufferWrite(BufferMetal* buffer, uint64_t offset, uint64_t length)
{
    return buffer != nullptr ? buffer->BeginWrite(offset, length) : nullptr;
}

void MetalEndBufferWrite(MetalDeviceState& state, BufferMetal* buffer, uint64_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    buffer->EndWrite();
    CountUpload(state, buffer->GetDesc(), bytesWritten);
}

void MetalDeleteBuffer(MetalDeviceState& state, BufferMetal* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked while the object still exists; the destructor then gives up its storage and its
    // compute table entry.
    state.device.UnlinkBuffer(buffer);
    KESTU_DELETE(buffer, kMemGfxDevice);
}

void MetalSetBufferName(BufferMetal* buffer, const char* name)
{
    if (buffer != nullptr)
        buffer->SetLabel(name);
}

BufferMetal* MetalFindComputeBuffer(MetalDeviceState& state, ComputeBufferID id)
{
    auto found = state.computeBuffers.find(id);
    return found != state.computeBuffers.end() ? found->second : nullptr;
}

void MetalSetComputeBufferData(MetalDeviceState& state, ComputeBufferID id, const void* data, uint64_t size, uint64_t offset)
{
    BufferMetal* buffer = MetalFindComputeBuffer(state, id);
    if (buffer == nullptr || data == nullptr)
        return;
    // Both waits come before BeginWrite, which may copy the old bytes to fresh storage: GPU writes
    // that land after that copy would be lost.
    buffer->WaitForWriter();
    buffer->WaitForCounterUser();
    // Writes stay inside the data: a range past its end is clipped.
    const uint64_t dataSize = buffer->GetStorageSize() - buffer->GetCounterOffset();
    if (offset >= dataSize)
        return;
    // With 256 data bytes, offset 240 and size 64, only 16 bytes are written, starting at storage
    // byte 244.
    size = std::min(size, dataSize - offset);
    if (void* target = buffer->BeginWrite(offset + buffer->GetCounterOffset(), size))
        std::memcpy(target, data, size);
    buffer->EndWrite();
}

void MetalGetComputeBufferData(MetalDeviceState& state, ComputeBufferID id, void* destination, uint64_t size, uint64_t offset)
{
    BufferMetal* buffer = MetalFindComputeBuffer(state, id);
    if (buffer == nullptr || destination == nullptr)
        return;
    // The GPU's results are in the storage only once the command buffer that writes them has
    // finished.
    buffer->WaitForWriter();
    const MetalBufferAllocation& storage = buffer->GetAllocation();
    // The test keeps the unsigned subtraction from wrapping when the allocation is empty or
    // smaller than the counter.
    const uint64_t dataSize = storage.size > buffer->GetCounterOffset() ? storage.size - buffer->GetCounterOffset() : 0;
    if (storage.contents == nullptr || offset >= dataSize)
        return;
    // Clipped like the write; destination bytes past the clipped size are left untouched.
    std::memcpy(destination, storage.contents + storage.offset + buffer->GetCounterOffset() + offset, std::min(size, dataSize - offset));
}

void MetalSetComputeBufferCounter(MetalDeviceState& state, ComputeBufferID id, uint32_t value)
{
    BufferMetal* buffer = MetalFindComputeBuffer(state, id);
    // Every compute buffer reserves the counter bytes, but only one created with the counter
    // target accepts a value.
    if (buffer == nullptr || !buffer->HasCounter())
        return;
    buffer->WaitForCounterUser();
    // Only the first four bytes change; if the storage moves, BeginWrite carries the data behind
    // them over.
    if (void* target = buffer->BeginWrite(0, sizeof(value)))
        std::memcpy(target, &value, sizeof(value));
    buffer->EndWrite();
}

void MetalCopyComputeBufferCount(MetalDeviceState& state, ComputeBufferID sourceID, ComputeBufferID destinationID, uint32_t destinationOffset)
{
    BufferMetal* source = MetalFindComputeBuffer(state, sourceID);
    BufferMetal* destination = MetalFindComputeBuffer(state, destinationID);
    if (source == nullptr || destination == nullptr || !source->GetAllocation().buffer || !destination->GetAllocation().buffer)
        return;
    // Metal allows one open encoder per command buffer, so the render pass has to end before the
    // blit encoder starts.
    state.EndRenderPass();
    MetalEnsureCommandBuffer(state);
    MTLCommandBuffer* commandBuffer = state.commands.GetCommandBuffer();
    if (commandBuffer == nullptr)
        return;
    MTLRef<MTLBlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    // The source counter is the first four bytes of its region, so no counter offset is added
    // there. On the destination side, destinationOffset 8 lands 12 bytes into the region, past
    // that buffer's own counter.
    blit->copyFromBuffer(source->GetAllocation().buffer.get(), source->GetAllocation().offset, destination->GetAllocation().buffer.get(),
                         destinationOffset + destination->GetCounterOffset() + destination->GetAllocation().offset, 4);
    blit->endEncoding();
    // Makes a later CPU read or write of the destination wait until this copy is done.
    destination->SetWriter(commandBuffer);
}

MTLBuffer* MetalGetNativeBufferPointer(MetalDeviceState& state, ComputeBufferID id)
{
    BufferMetal* buffer = MetalFindComputeBuffer(state, id);
    if (buffer == nullptr)
        return nullptr;
    // Handing out the pointer counts as use in this frame, so the next BeginWrite judges the
    // region by this stamp.
    buffer->StampFrame();
    return buffer->GetAllocation().buffer.get();
}
