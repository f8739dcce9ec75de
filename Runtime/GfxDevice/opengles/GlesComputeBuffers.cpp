// Compute buffers: their records, data, counters and the shared counter
// scratch buffer the counters are bound from.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BarrierTrackerGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Texel views of compute buffers read 32-bit floats.
constexpr GraphicsFormat kTexelViewFormat = 49;
constexpr uint32_t kCounterBytes = 4;
} // namespace

// ---- records -----------------------------------------------------------------------

void GlesCompute::RegisterBuffer(BufferGLES& buffer)
{
    const GfxBufferDesc& desc = buffer.GetDesc();
    if ((desc.target & kGfxBufferTargetCompute) == 0 || (GetGraphicsCaps().shaderCaps & kGlesComputeShaderCaps) == 0)
        return;
    // operator[] adds a null entry for a new ID. An ID already registered has its old record
    // released first, which also frees its scratch slot and texel view.
    ComputeBufferGLES*& slot = m_Buffers[desc.bufferID];
    if (slot != nullptr)
        ReleaseBuffer(slot);
    slot = KESTU_NEW(ComputeBufferGLES, kMemGfxDevice)();
    slot->buffer = &buffer;
}

void GlesCompute::UnregisterBuffer(ComputeBufferID id)
{
    const auto found = m_Buffers.find(id);
    if (found == m_Buffers.end())
        return;
    ReleaseBuffer(found->second);
    m_Buffers.erase(found);
}

void GlesCompute::ReleaseBuffer(ComputeBufferGLES* record)
{
    // The slot table holds raw pointers, so a slot still owned by this record is emptied;
    // otherwise the next BindCounter on that slot would use a deleted occupant. The BufferGLES
    // itself is not deleted here.
    if (record->scratchSlot >= 0 && m_ScratchSlots[record->scratchSlot] == record)
        m_ScratchSlots[record->scratchSlot] = nullptr;
    if (record->texelView != 0)
        m_Textures.DeleteTexture(record->texelView);
    KESTU_DELETE(record, kMemGfxDevice);
}

ComputeBufferGLES* GlesCompute::Find(ComputeBufferID id) const
{
    const auto found = m_Buffers.find(id);
    return found != m_Buffers.end() ? found->second : nullptr;
}

void* GlesCompute::GetNativeBufferPointer(ComputeBufferID id) const
{
    const ComputeBufferGLES* record = Find(id);
    return record != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(record->buffer->GetGLName())) : nullptr;
}

TextureID GlesCompute::EnsureTexelView(ComputeBufferGLES& record)
{
    if (record.texelView != 0)
        return record.texelView;
    GlesTexture* view = KESTU_NEW(GlesTexture, kMemGfxDevice)();
    view->name = m_Layer.GenTexture();
    view->target = GL_TEXTURE_BUFFER;
    view->format = kTexelViewFormat;
    view->internalFormat = m_Layer.GetTextureFormat(kTexelViewFormat).internalFormat;
    // The width counts 4-byte texels, rounded down: a 1024-byte buffer gives 256.
    view->width = static_cast<int32_t>(record.buffer->GetBufferSize() / 4);
    // A texture ID of its own lets BindTexelView and BindImageTarget treat the view like any other
    // texture, and a non-zero texelView keeps later calls from making a second one.
    record.texelView = CreateTextureID();
    TextureIdMap::UpdateTexture(record.texelView, view);
    m_Layer.SetTextureBuffer(view->name, kTexelViewFormat, record.buffer->GetGLName());
    return record.texelView;
}

// ---- data ------------------------------------------------------------------------------

void GlesCompute::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size, size_t offset)
{
    ComputeBufferGLES* record = Find(id);
    DataBufferGLES* storage = record != nullptr ? record->buffer->GetDataBuffer() : nullptr;
    if (storage == nullptr || data == nullptr)
        return;
    // Issued at once, not left pending, because the upload below follows directly and earlier
    // shader writes to the same memory must land before it.
    m_Barriers.IssueIfNeeded(m_Layer.GetEntryPoints(), record->lastWrite, GL_BUFFER_UPDATE_BARRIER_BIT);
    const uint64_t total = record->buffer->GetBufferSize();
    storage->EnsureStorage(total);
    // The clamp keeps the subtraction from wrapping: with 256 bytes in total, offset 64 uploads
    // 192 bytes and offset 300 uploads none.
    if (size == 0)
        size = static_cast<size_t>(total - std::min<uint64_t>(offset, total));
    storage->Upload(offset, size, data);
    record->lastWrite = m_Barriers.GetRunningStamp();
    m_Barriers.RaiseIfNeeded(record->lastWrite, GL_BUFFER_UPDATE_BARRIER_BIT);
}

void GlesCompute::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size, size_t offset)
{
    const ComputeBufferGLES* record = Find(id);
    DataBufferGLES* storage = record != nullptr ? record->buffer->GetDataBuffer() : nullptr;
    // Size 0 reads nothing here, unlike SetComputeBufferData, where it means the rest of the
    // buffer.
    if (storage == nullptr || destination == nullptr || size == 0)
        return;
    m_Barriers.IssueIfNeeded(m_Layer.GetEntryPoints(), record->lastWrite, GL_BUFFER_UPDATE_BARRIER_BIT);
    // GL refuses a range outside the buffer with a null mapping.
    const void* mapped = storage->Map(offset, size, GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    storage->Unmap();
}

// ---- counters ----------------------------------------------------------------------------

void GlesCompute::EnsureCounterScratch()
{
    if (m_CounterScratch == nullptr)
        m_CounterScratch = m_Pool.Acquire(kGlesCounterScratchBytes, kGlesBufferCounterScratch, true);
}

const ComputeBufferGLES* GlesCompute::GetScratchSlotOwner(int32_t slot) const
{
    return slot >= 0 && slot < kGlesCounterScratchSlotCount ? m_ScratchSlots[slot] : nullptr;
}

void GlesCompute::CopyCounterTo(const ComputeBufferGLES& record, DataBufferGLES& destination, uint64_t offset)
{
    // While a slot holds the counter, shaders count there and the buffer's own copy may be out of
    // date, so the slot is tried first. With neither a slot nor a counter buffer, the destination
    // keeps its bytes.
    if (record.scratchSlot >= 0 && m_ScratchSlots[record.scratchSlot] == &record)
        destination.CopyFrom(*m_CounterScratch, static_cast<uint64_t>(record.scratchSlot) * kCounterBytes, offset, kCounterBytes);
    else if (DataBufferGLES* own = record.buffer->GetCounterBuffer())
        destination.CopyFrom(*own, 0, offset, kCounterBytes);
}

void GlesCompute::BindCounter(ComputeBufferGLES& record, int32_t counterBinding, int32_t counterOffset)
{
    // The offset comes from the program's reflection (a shader read from a
    // file) and picks the slot: one outside the table must not reach it.
    if (counterOffset % static_cast<int32_t>(kCounterBytes) != 0 || counterOffset / static_cast<int32_t>(kCounterBytes) >= kGlesCounterScratchSlotCount)
    {
        LogMessageWithLocation(FormatString("Compute buffer counter offset %d is not a multiple of 4 below %u: the counter is left unbound",
                                            counterOffset, kGlesCounterScratchBytes),
                               0, "", __LINE__, kLogModeError);
        return;
    }
    // An offset of 12 gives slot 3, and the last valid one, 1020, gives slot 255. The bind at the
    // end passes no offset, so the counter must sit exactly where the shader expects it; two
    // buffers whose counters share an offset therefore compete for one slot.
    const int32_t slot = counterOffset / static_cast<int32_t>(kCounterBytes);
    const uint64_t slotOffset = static_cast<uint64_t>(slot) * kCounterBytes;
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    record.counterBinding = counterBinding;
    record.counterOffset = counterOffset;
    EnsureCounterScratch();

    ComputeBufferGLES* occupant = m_ScratchSlots[slot];
    if (occupant != nullptr && occupant != &record)
    {
        // The occupant's latest value is in the scratch buffer, and the copy runs right away, so
        // its barrier is issued, not just raised. The value must be saved before the slot is
        // overwritten below.
        m_Barriers.IssueIfNeeded(api, occupant->counterStamp, GL_ATOMIC_COUNTER_BARRIER_BIT);
        if (DataBufferGLES* own = occupant->buffer->GetCounterBuffer())
            own->CopyFrom(*m_CounterScratch, slotOffset, 0, kCounterBytes);
        occupant->scratchSlot = -1;
        m_ScratchSlots[slot] = nullptr;
    }
    // Also taken for a free slot. The value comes from the record's old slot or its own buffer; if
    // it already sits in this slot, no copy is needed and raising a barrier for the coming
    // operation is enough.
    if (occupant != &record)
    {
        m_Barriers.IssueIfNeeded(api, record.counterStamp, GL_ATOMIC_COUNTER_BARRIER_BIT);
        CopyCounterTo(record, *m_CounterScratch, slotOffset);
    }
    else
        m_Barriers.RaiseIfNeeded(record.counterStamp, GL_ATOMIC_COUNTER_BARRIER_BIT);

    // The operation about to run changes the counter: it is stamped like any
    // resource bound for writing, so a barrier issued before that operation
    // does not count as covering it when the counter moves out later.
    record.counterStamp = m_Barriers.GetWriteStamp();
    // The old slot is given up only after the copy, as CopyCounterTo reads it only while the table
    // names this record as owner. Moving from slot 2 to slot 5 copies bytes 8 to 11 to bytes 20 to
    // 23, then frees slot 2.
    if (record.scratchSlot >= 0 && record.scratchSlot != slot && m_ScratchSlots[record.scratchSlot] == &record)
        m_ScratchSlots[record.scratchSlot] = nullptr;
    record.scratchSlot = slot;
    m_ScratchSlots[slot] = &record;
    m_Layer.BindAtomicCounterBuffer(counterBinding, m_CounterScratch->GetName());
}

void GlesCompute::SetComputeBufferCounter(ComputeBufferID id, uint32_t value)
{
    const ComputeBufferGLES* record = Find(id);
    if (record == nullptr)
        return;
    // Both places are set: BindCounter loads from the counter buffer when no slot is held, while a
    // held slot is what shaders use. With only the first updated, the old value would be saved
    // back over it when the slot is taken.
    if (DataBufferGLES* own = record->buffer->GetCounterBuffer())
        own->Upload(0, kCounterBytes, &value);
    if (record->scratchSlot >= 0 && m_ScratchSlots[record->scratchSlot] == record)
        m_CounterScratch->Upload(static_cast<uint64_t>(record->scratchSlot) * kCounterBytes, kCounterBytes, &value);
}

void GlesCompute::CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    const ComputeBufferGLES* from = Find(source);
    const ComputeBufferGLES* to = Find(destination);
    if (from == nullptr || to == nullptr || from->counterBinding < 0 || m_CounterScratch == nullptr)
        return;
    DataBufferGLES* storage = to->buffer->GetDataBuffer();
    if (storage == nullptr)
        return;
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    // The copy is made right here, with no dispatch in between to send pending barriers, so all
    // three are issued directly.
    m_Barriers.IssueIfNeeded(api, from->lastWrite, GL_BUFFER_UPDATE_BARRIER_BIT);
    m_Barriers.IssueIfNeeded(api, to->lastWrite, GL_BUFFER_UPDATE_BARRIER_BIT);
    m_Barriers.IssueIfNeeded(api, from->counterStamp, GL_ATOMIC_COUNTER_BARRIER_BIT);
    // Only the 4 counter bytes are copied, not the source's data: offset 4 fills bytes 4 to 7 of
    // the destination.
    CopyCounterTo(*from, *storage, offset);
}
