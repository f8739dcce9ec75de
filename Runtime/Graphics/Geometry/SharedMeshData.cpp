/*
 * Manages the lifetime of mesh data in memory and of the device buffers drawn from it, and expands
 * triangle strips. The Create functions return an object with one reference that belongs to the
 * caller, and the Release that drops the last reference destroys the object and frees its storage
 * under the label it was allocated with. MeshRenderingData gathers such objects for a draw and
 * takes or drops its references as a group. GeometryBuffer::Prepare decides whether an existing
 * buffer can be reused or has to be replaced.
 */
#include "Runtime/Graphics/Geometry/SharedMeshData.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"

namespace
{
template <class T>
void FreeAtZero(T* object, std::atomic<int32_t>& count, MemoryLabel label)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes changes by earlier holders visible before destruction.
    if (count.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The object was built by placement new, so destructor and free are separate steps. The label
    // is a parameter because the object's own copy is gone by the time it is needed.
    object->~T();
    FreeWithLabel(object, label);
}

// The device ends the references uploads take through this entry.
void ReleaseSharedMeshDataFromDevice(SharedMeshData* data) { data->Release(); }
void InstallDeviceService(void*) { GetGfxDeviceServices().releaseSharedMeshData = &ReleaseSharedMeshDataFromDevice; }
void RemoveDeviceService(void*)
{
    // Clears the entry only if it still holds this function, so a replacement installed later is
    // kept.
    if (GetGfxDeviceServices().releaseSharedMeshData == &ReleaseSharedMeshDataFromDevice)
        GetGfxDeviceServices().releaseSharedMeshData = nullptr;
}
const RegisterRuntimeInitializeAndCleanup s_DeviceService(&InstallDeviceService, &RemoveDeviceService);
} // namespace

SharedMeshData::SharedMeshData(MemoryLabel label)
    : m_Label(label), m_RefCount(1), m_IndexBuffer(kMemDynamicArray), m_SubMeshes(label), m_BindPose(kMemVertexData), m_Skin(kMemVertexData),
      m_TwoBoneInfluences(kMemVertexData), m_OneBoneInfluences(kMemVertexData)
{
}

SharedMeshData::~SharedMeshData() = default;

SharedMeshData* SharedMeshData::Create(MemoryLabel label)
{
    void* storage = AllocateWithLabel(sizeof(SharedMeshData), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (storage) SharedMeshData(label);
}

// The copy has its own count of 1, whatever the source's count, and uses the source's memory
// label.
SharedMeshData* SharedMeshData::CreateCopy(const SharedMeshData& source)
{
    SharedMeshData* copy = Create(source.GetMemoryLabel());
    copy->m_VertexData.CopyWithChannels(source.m_VertexData, source.m_VertexData.GetChannelMask());
    copy->m_IndexBuffer = source.m_IndexBuffer;
    copy->m_SubMeshes = source.m_SubMeshes;
    copy->m_BindPose = source.m_BindPose;
    copy->m_Skin = source.m_Skin;
    copy->m_TwoBoneInfluences = source.m_TwoBoneInfluences;
    copy->m_OneBoneInfluences = source.m_OneBoneInfluences;
    return copy;
}

// The bind pose and the one- and two-bone influences are carried over; indices, submeshes and the
// m_Skin array stay empty.
SharedMeshData* SharedMeshData::CreateClearedCopy(const SharedMeshData& source, bool keepVertexLayout)
{
    SharedMeshData* copy = Create(source.GetMemoryLabel());
    const VertexData& vertices = source.m_VertexData;
    // The layout is taken from a source without vertices in either mode, and from one with vertex
    // data just when the caller asks. No vertex contents are copied.
    if (vertices.GetVertexCount() == 0 || (keepVertexLayout && vertices.HasData()))
    {
        uint32_t streamMasks[kMaxVertexStreams];
        VertexChannelFormat formats[kShaderChannelCount];
        vertices.GetStreamMasks(streamMasks);
        vertices.GetChannelFormats(formats);
        const uint32_t channels = vertices.GetChannelMask();
        copy->m_VertexData.UpdateStreams(0, channels, ~channels, streamMasks, formats);
    }
    copy->m_BindPose = source.m_BindPose;
    copy->m_TwoBoneInfluences = source.m_TwoBoneInfluences;
    copy->m_OneBoneInfluences = source.m_OneBoneInfluences;
    return copy;
}

void SharedMeshData::Release() { FreeAtZero(this, m_RefCount, GetMemoryLabel()); }

MeshBuffers::MeshBuffers(MemoryLabel label) : m_Label(label), m_RefCount(1), m_IndexBuffer(nullptr), m_Streams{}, m_VertexFormat(nullptr) {}

MeshBuffers* MeshBuffers::Create(MemoryLabel label)
{
    void* storage = AllocateWithLabel(sizeof(MeshBuffers), alignof(MeshBuffers), label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (storage) MeshBuffers(label);
}

// Copies the buffer pointers, not the buffers, so both records name the same device objects.
// ReleaseAll on one leaves the other with deleted buffers.
MeshBuffers* MeshBuffers::CreateCopy(const MeshBuffers& source)
{
    MeshBuffers* copy = Create(static_cast<MemoryLabel>(source.m_Label));
    copy->m_IndexBuffer = source.m_IndexBuffer;
    for (int i = 0; i < kMaxVertexStreams; ++i)
        copy->m_Streams[i] = source.m_Streams[i];
    copy->m_VertexFormat = source.m_VertexFormat;
    return copy;
}

// This drops the record; deleting the device buffers is the separate job of ReleaseAll.
void MeshBuffers::Release() { FreeAtZero(this, m_RefCount, static_cast<MemoryLabel>(m_Label)); }

void MeshBuffers::ReleaseAll()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (m_IndexBuffer != nullptr && device != nullptr)
        device->DeleteBuffer(m_IndexBuffer);
    // Cleared even without a device, so a second call finds nothing to delete.
    m_IndexBuffer = nullptr;
    for (MeshStreamBuffer& stream : m_Streams)
    {
        if (stream.buffer != nullptr && device != nullptr)
            device->DeleteBuffer(stream.buffer);
        stream = MeshStreamBuffer{nullptr, 0};
    }
    m_VertexFormat = nullptr;
}

void GeometryBuffer::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (buffer != nullptr && GetGfxDevicePtr() != nullptr)
        GetGfxDevice().DeleteBuffer(buffer);
    // Read before the destructor runs, because the label is a member of the object being
    // destroyed.
    const MemoryLabel memoryLabel = static_cast<MemoryLabel>(label);
    this->~GeometryBuffer();
    FreeWithLabel(this, memoryLabel);
}

// Balances one Release: after the struct is copied, the copy needs this call before both can be
// released.
void MeshRenderingData::AddRefAll()
{
    if (sharedData != nullptr)
        sharedData->AddRef();
    if (additionalSharedData != nullptr)
        additionalSharedData->AddRef();
    if (buffers != nullptr)
        buffers->AddRef();
    if (additionalBuffers != nullptr)
        additionalBuffers->AddRef();
    for (GeometryBuffer* geometry : geometryBuffers)
        if (geometry != nullptr)
            geometry->AddRef();
}

void MeshRenderingData::Release()
{
    if (sharedData != nullptr)
        sharedData->Release();
    if (additionalSharedData != nullptr)
        additionalSharedData->Release();
    if (buffers != nullptr)
        buffers->Release();
    if (additionalBuffers != nullptr)
        additionalBuffers->Release();
    // Iterates by reference so that the entries themselves become null; together with the resets
    // below, a repeated Release does nothing.
    for (GeometryBuffer*& geometry : geometryBuffers)
    {
        if (geometry != nullptr)
            geometry->Release();
        geometry = nullptr;
    }
    sharedData = additionalSharedData = nullptr;
    buffers = additionalBuffers = nullptr;
}

uint32_t CountStripTriangles(const uint16_t* indices, uint32_t count)
{
    uint32_t triangles = 0;
    // Adding 2 to k rather than subtracting it from count keeps counts of 0 and 1 from wrapping
    // round.
    for (uint32_t k = 0; k + 2 < count; ++k)
    {
        const uint16_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a != b && b != c && a != c)
            ++triangles;
    }
    return triangles;
}

// Skips the same degenerate triangles as CountStripTriangles, so out needs room for three times
// that count. It must not overlap indices, which are still being read.
uint32_t StripToTriangles(const uint16_t* indices, uint32_t count, uint16_t* out)
{
    uint32_t written = 0;
    for (uint32_t k = 0; k + 2 < count; ++k)
    {
        uint16_t a = indices[k], b = indices[k + 1];
        const uint16_t c = indices[k + 2];
        if (a == b || b == c || a == c)
            continue;
        // Odd positions have reversed winding: strip 0, 1, 2, 3 gives 0, 1, 2 and 2, 1, 3. The
        // parity comes from the strip position, so skipped triangles still count.
        if ((k & 1) != 0)
            std::swap(a, b);
        out[written++] = a;
        out[written++] = b;
        out[written++] = c;
    }
    return written;
}

// Takes over the caller's reference to record: it is either returned or released, so the caller
// must continue with the result.
GeometryBuffer* GeometryBuffer::Prepare(GeometryBuffer* record, const GfxBufferDesc& desc, bool allowLarger)
{
    // A count of 1 means the caller is the sole holder, so reuse cannot disturb another user of
    // the buffer.
    if (record != nullptr && record->refCount.load(std::memory_order_relaxed) == 1 && record->buffer != nullptr)
    {
        const GfxBufferDesc& current = record->buffer->GetDesc();
        // With allowLarger the size alone decides: a 4096-byte buffer serves a request for 1024.
        if (std::memcmp(&current, &desc, sizeof(desc)) == 0 || (allowLarger && current.size >= desc.size))
            return record;
    }
    if (record != nullptr)
        record->Release();
    void* storage = AllocateWithLabel(sizeof(GeometryBuffer), alignof(GeometryBuffer), kMemGeometry, kAllocateOptionNone, __FILE__, __LINE__);
    GeometryBuffer* made = new (storage) GeometryBuffer{kMemGeometry, {1}, nullptr};
    // Without a device the buffer stays null, and the check above makes the next Prepare replace
    // the record.
    if (GfxDevice* device = GetGfxDevicePtr())
        made->buffer = device->CreateBuffer(desc, nullptr, 0);
    return made;
}
