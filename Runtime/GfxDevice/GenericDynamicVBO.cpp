/*
 * Hands out vertex and index memory for short-lived geometry in chunks and draws them from device
 * buffers that are kept from frame to frame. For each chunk the order is allocate, write,
 * EndChunkWrite, draw; the chunk's record carries its buffers and byte offsets from one step to
 * the next. When sub-allocating, chunks follow each other in one buffer until the next does not
 * fit; in other modes each allocation moves to another buffer slot. BeginFrame rewinds the slots
 * and clears the records about to be reused. Vertices and indices go through the same code with
 * separate BufferSet state.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
constexpr size_t kInitialChunkRecords = 64;
constexpr size_t kInitialBufferSlots = 8;

// Chunk records, indexed by chunk index: main-thread handles alternate
// between the first two by the parity of their frame, so a frame's records
// survive while the next frame fills the other array; handles of buffers made
// off the main thread use the third. Shared by every instance, as the chunk
// counters are.
dynamic_array<DynamicVBOChunk> s_ChunkRecords[3] = {dynamic_array<DynamicVBOChunk>(kMemRenderer), dynamic_array<DynamicVBOChunk>(kMemRenderer),
                                                    dynamic_array<DynamicVBOChunk>(kMemRenderer)};

dynamic_array<DynamicVBOChunk>& RecordsFor(uint32_t frameID)
{
    // The off-main-thread bit is tested before parity, since such a handle may have either parity.
    // Otherwise frame 6 uses array 0 and frame 7 array 1.
    return (frameID & kDynamicVBOOffMainThreadFrameBit) != 0 ? s_ChunkRecords[2] : s_ChunkRecords[frameID & 1];
}

// Works in 64 bits because a request just above 2^31 rounds to 2^32, which 32 bits cannot hold.
uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

uint32_t RoundUpToMultiple(uint32_t value, uint32_t multiple)
{
    // A multiple of 0 would divide by zero below.
    if (multiple <= 1)
        return value;
    // Divides rather than masks, since strides need not be powers of two: 100 with stride 24 gives
    // 120. The result saturates, so a huge offset cannot wrap to a small one.
    const uint64_t rounded = (static_cast<uint64_t>(value) + multiple - 1) / multiple * multiple;
    return rounded > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rounded);
}
}

// An index of -1 marks a set that has not yet been allocated from, and Allocate and BeginFrame
// both test for it.
GenericDynamicVBO::BufferSet::BufferSet(uint32_t bufferTarget, uint32_t minimum)
    : buffers(kMemRenderer), writeOffset(0), currentIndex(-1), minimumSize(minimum), target(bufferTarget)
{
    buffers.reserve(kInitialBufferSlots);
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, DynamicVBOBufferMode mode, uint32_t minimumVertexBytes, uint32_t minimumIndexBytes)
    : DynamicVBO(device), m_Mode(mode), m_Vertices(kGfxBufferTargetVertex, minimumVertexBytes), m_Indices(kGfxBufferTargetIndex, minimumIndexBytes)
{
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    DeleteBuffers(m_Vertices);
    DeleteBuffers(m_Indices);
    // The records hold raw pointers to device buffers, so they go together with the buffers.
    for (dynamic_array<DynamicVBOChunk>& records : s_ChunkRecords)
        records.clear_dealloc();
}

void GenericDynamicVBO::DeleteBuffers(BufferSet& set)
{
    for (GfxBuffer* buffer : set.buffers)
    {
        // A slot is null when creating its buffer failed.
        if (buffer != nullptr)
            GetDevice().DeleteBuffer(buffer);
    }
    set.buffers.clear_dealloc();
}

// The pointer leads into a growable array, so it holds only until a later call with create
// enlarges or clears that array.
DynamicVBOChunk* GenericDynamicVBO::GetChunkData(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkIndex < 0)
        return nullptr;
    dynamic_array<DynamicVBOChunk>& records = RecordsFor(handle.frameID);
    const size_t index = static_cast<size_t>(handle.chunkIndex);
    if (index >= records.size())
    {
        if (!create)
            return nullptr;
        if (records.capacity() == 0)
            records.reserve(kInitialChunkRecords);
        // Also fills any skipped indices with default records, which have to read as chunks not
        // yet allocated.
        records.resize_initialized(index + 1, DynamicVBOChunk{});
    }
    return &records[index];
}

GfxBuffer* GenericDynamicVBO::EnsureBuffer(BufferSet& set, size_t slot, uint32_t bytes)
{
    const uint32_t request = std::max(bytes, set.minimumSize);
    // Rounding up leaves room for further chunks: 70000 bytes become a 131072-byte buffer. The
    // other modes give each chunk its own buffer and ask for the exact size.
    const uint64_t wanted = m_Mode == kDynamicVBOSubAllocate ? NextPowerOfTwo(request) : request;
    if (slot < set.buffers.size())
    {
        GfxBuffer*& existing = set.buffers[slot];
        // A sub-allocated buffer is kept if it is large enough, even when larger than needed; in
        // the other modes a different size is enough to replace it.
        const bool replace = existing == nullptr || existing->GetBufferSize() < request ||
                             (m_Mode != kDynamicVBOSubAllocate && existing->GetBufferSize() != wanted);
        if (!replace)
            return existing;
        if (existing != nullptr)
            GetDevice().DeleteBuffer(existing);
        existing = nullptr;
    }

    GfxBufferDesc desc = {};
    desc.size = wanted;
    desc.target = set.target;
    desc.usage = static_cast<uint32_t>(m_Mode);
    desc.flags = 1;
    GfxBuffer* made = GetDevice().CreateBuffer(desc, nullptr, 0);
    // Slots are taken one at a time, so a slot that does not exist yet is the next one at the end.
    // A failed creation is stored as null too, which keeps the list in step with currentIndex and
    // lets a later call try that slot again.
    if (slot < set.buffers.size())
        set.buffers[slot] = made;
    else
        set.buffers.push_back(made);
    return made != nullptr && made->GetBufferSize() >= bytes ? made : nullptr;
}

void* GenericDynamicVBO::Allocate(BufferSet& set, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer)
{
    if (m_Mode != kDynamicVBOSubAllocate)
    {
        ++set.currentIndex;
        set.writeOffset = 0;
    }
    else if (set.currentIndex < 0)
    {
        set.currentIndex = 0;
    }
    else
    {
        // Draws address vertices by whole strides from the buffer's start;
        // indices must also stay on their own size.
        set.writeOffset = RoundUpToMultiple(set.writeOffset, stride);
        if (set.target == kGfxBufferTargetIndex)
            set.writeOffset = RoundUpToMultiple(set.writeOffset, sizeof(uint16_t));
        // The current slot may be empty after a failed creation; the test below then moves on.
        const size_t slot = static_cast<size_t>(set.currentIndex);
        const GfxBuffer* current = slot < set.buffers.size() ? set.buffers[slot] : nullptr;
        // The fit test is strict: a chunk that would end exactly at the
        // buffer's end moves on.
        if (current == nullptr || static_cast<uint64_t>(set.writeOffset) + bytes >= current->GetBufferSize())
        {
            // The rest of the old buffer stays unused for this frame. With 65536 bytes and an
            // offset of 60000, a chunk of 8000 starts the next buffer at 0.
            ++set.currentIndex;
            set.writeOffset = 0;
        }
    }

    GfxBuffer* buffer = EnsureBuffer(set, static_cast<size_t>(set.currentIndex), bytes);
    if (buffer == nullptr)
        return nullptr;
    chunkBuffer = buffer;
    // The write offset does not move here; EndChunkWrite advances it by the bytes actually used. A
    // chunk's write must therefore end before the next allocation from the same set, or both would
    // get the same place.
    return GetDevice().BeginBufferWrite(buffer, set.writeOffset, bytes);
}

void* GenericDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* chunk = GetChunkData(handle, true);
    if (chunk == nullptr)
        return nullptr;
    // The record's buffer pointer is passed by reference and set only on success, so after a
    // failure a fresh record keeps its initial value.
    return Allocate(m_Vertices, bytes, chunk->stride, chunk->vertexBuffer);
}

void* GenericDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* chunk = GetChunkData(handle, true);
    if (chunk == nullptr)
        return nullptr;
    return Allocate(m_Indices, bytes, chunk->stride, chunk->indexBuffer);
}

void GenericDynamicVBO::EndChunkWrite(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    // Does not create a record: ending a chunk that was never allocated must not move the offsets.
    DynamicVBOChunk* chunk = GetChunkData(handle, false);
    if (chunk == nullptr)
        return;
    const uint64_t vertexBytes = static_cast<uint64_t>(chunk->stride) * vertexCount;
    const uint64_t indexBytes = static_cast<uint64_t>(indexCount) * sizeof(uint16_t);
    // Stored before the offset advances, so the record keeps the chunk's start. With the offset at
    // 240, ten vertices of 24 bytes leave the chunk at 240 and the next free byte at 480.
    chunk->vertexByteOffset = m_Vertices.writeOffset;
    m_Vertices.writeOffset = static_cast<uint32_t>(std::min<uint64_t>(m_Vertices.writeOffset + vertexBytes, UINT32_MAX));
    chunk->indexByteOffset = m_Indices.writeOffset;
    m_Indices.writeOffset = static_cast<uint32_t>(std::min<uint64_t>(m_Indices.writeOffset + indexBytes, UINT32_MAX));
    // Just the buffers this chunk really has are closed; a chunk may have vertices without
    // indices.
    if (chunk->vertexBuffer != nullptr)
        GetDevice().EndBufferWrite(chunk->vertexBuffer, static_cast<size_t>(vertexBytes));
    if (chunk->indexBuffer != nullptr)
        GetDevice().EndBufferWrite(chunk->indexBuffer, static_cast<size_t>(indexBytes));
}

void GenericDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                                          VertexDeclaration* declaration, const DrawBuffersRange* ranges, int32_t rangeCount, uint32_t stride)
{
    const DynamicVBOChunk* chunk = GetChunkData(handle, false);
    if (chunk == nullptr || chunk->vertexBuffer == nullptr || stride == 0 || rangeCount <= 0)
        return;

    VertexStreamSet streams;
    streams.indexBuffer = chunk->hasIndices ? chunk->indexBuffer : nullptr;
    streams.streamCount = 1;
    // The stream starts at byte 0 of the buffer; the chunk's position goes into the ranges
    // instead.
    streams.streams[0] = VertexStreamSource{chunk->vertexBuffer, stride, 0};

    dynamic_array<DrawBuffersRange> deviceRanges(kMemTempAlloc);
    // The ranges are adjusted in a copy, so the caller's stay relative to the chunk and can be
    // drawn again.
    deviceRanges.assign(ranges, ranges + rangeCount);
    uint64_t vertexExtent = 0;
    for (DrawBuffersRange& range : deviceRanges)
    {
        if (chunk->hasIndices)
        {
            range.firstIndexByte += chunk->indexByteOffset;
            range.baseVertex = static_cast<int32_t>((static_cast<uint64_t>(chunk->vertexByteOffset) + static_cast<uint32_t>(range.baseVertex) + stride - 1) / stride);
        }
        else
        {
            range.firstVertex = static_cast<uint32_t>((static_cast<uint64_t>(chunk->vertexByteOffset) + range.firstVertex + stride - 1) / stride);
        }
        // Keeps the furthest end among the ranges, not their sum, as the vertex count for the
        // default streams.
        vertexExtent = std::max<uint64_t>(vertexExtent, static_cast<uint64_t>(range.firstVertex) + static_cast<uint32_t>(range.baseVertex) + range.vertexCount);
    }
    AddDefaultVertexStreams(GetDevice(), streams, static_cast<uint32_t>(std::min<uint64_t>(vertexExtent, UINT32_MAX)), requiredChannels, availableChannels);
    GetDevice().DrawBuffers(streams.indexBuffer, streams.streams, streams.streamCount, deviceRanges.data(), rangeCount, declaration, requiredChannels);
}

void GenericDynamicVBO::BeginFrame(uint32_t frameID)
{
    DynamicVBO::BeginFrame(frameID);
    // Clears only the array of this frame's parity, so starting frame 7 keeps the records of frame
    // 6 drawable.
    s_ChunkRecords[frameID & 1].clear();
    s_ChunkRecords[2].clear();
    for (BufferSet* set : {&m_Vertices, &m_Indices})
    {
        // A set that was never used keeps -1, so its first allocation still takes the first-use
        // path. The buffers themselves stay for reuse.
        if (set->currentIndex != -1)
            set->currentIndex = 0;
        set->writeOffset = 0;
    }
}
