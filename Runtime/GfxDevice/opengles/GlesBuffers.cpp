/*
 * Recycles GL buffers by tracking the frame in which the GPU last used them. DataBufferGLES wraps
 * one GL buffer with its storage and frame stamps, and GlesBufferPool lends these out, takes them
 * back and holds those still in flight until their frame completes. BufferGLES and
 * GlesConstantBufferSet sit on top and swap a busy buffer for another one before overwriting it.
 * This works if RecordUse is called for what a frame draws with and EndFrame runs once per frame,
 * since the two together decide when a buffer may be reused.
 */
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// With m_LastCompletedFrame starting at 0, this is also the lag assumed when there are no fences:
// both counters then advance together, so a buffer used in frame 4 counts as finished four
// EndFrame calls later, in frame 8.
constexpr uint32_t kFirstPoolFrame = 4;
constexpr uint32_t kTrimPeriod = 10;
// A free buffer goes once its age in frames plus a size bonus reaches this limit, so large buffers
// leave sooner. 1024 bytes add about 0.17 and go at age 59, 63000 bytes add 10.5 and go at 49, and
// 600000 bytes hit the cap of 50 and go at 9.
constexpr float kTrimAge = 59.0f;
constexpr float kTrimBytesPerFrame = 6000.0f;
constexpr float kTrimLargestBonus = 50.0f;

GlesBufferPool* s_ProcessPool = nullptr;

// Indexed by usage class, like kUsageTargets below; the order of both tables has to follow the
// class values.
constexpr GLenum kUsageHints[kGlesBufferUsageClassCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};
// 'C' copy target (or array), 'V' vertex, 'I' index.
constexpr char kUsageTargets[kGlesBufferUsageClassCount] = {'V', 'V', 'V', 'C', 'I', 'I', 'I', 'C', 'C', 'C', 'C'};

GlesLayer& Layer()
{
    return *GetCurrentGlesLayer();
}

// Small sizes are raised to a common minimum so that the buffers are easier to reuse. Compute
// buffers keep their exact size, which Acquire also demands when it looks for a match.
uint64_t PooledSize(uint64_t size, uint32_t usageClass)
{
    return usageClass == kGlesBufferCompute ? size : std::max<uint64_t>(size, static_cast<uint64_t>(kGlesMinPooledBufferSize));
}

// A buffer with several target flags gets the first match in the order compute, index, vertex.
// Usage values beyond the range of their kind fall back to dynamic, so usage 3 on an index buffer
// gives kGlesBufferIndexDynamic.
uint32_t UsageClassOf(const GfxBufferDesc& desc)
{
    if ((desc.target & kGfxBufferTargetCompute) != 0)
        return kGlesBufferCompute;
    if ((desc.target & kGfxBufferTargetIndex) != 0)
        return desc.usage <= 2 ? desc.usage + kGlesBufferIndexStatic : kGlesBufferIndexDynamic;
    if ((desc.target & kGfxBufferTargetVertex) != 0)
        return desc.usage <= 3 ? desc.usage : kGlesBufferVertexDynamic;
    return kGlesBufferVertexStatic;
}
} // namespace

// ---- DataBufferGLES ---------------------------------------------------------------

DataBufferGLES::DataBufferGLES(GlesBufferPool& pool, uint64_t size, uint32_t usageClass, bool clear)
    : m_Pool(&pool), m_Name(0), m_Size(size), m_UsageClass(usageClass), m_Hint(GL_DYNAMIC_DRAW), m_StorageAllocated(0),
      m_ReadOnlyMapping(0), m_AllocationFrame(0), m_LastWriteFrame(0), m_LastUseFrame(0)
{
    if (usageClass >= kGlesBufferUsageClassCount)
        PrintConsoleMessage("ERROR: Invalid DataBufferGLES usage: %d", static_cast<int>(usageClass));
    else
        m_Hint = kUsageHints[usageClass];
    // Without clear, no GL name or storage exists yet; both come with the first Upload, Map,
    // CopyFrom or EnsureStorage.
    if (clear)
    {
        AllocateStorage(size, nullptr);
        Layer().ClearBuffer(m_Name, GetTarget(), 0, static_cast<GLsizeiptr>(size));
    }
}

DataBufferGLES::~DataBufferGLES()
{
    // Without a layer the context is gone, and its buffers with it.
    if (m_Name != 0 && GetCurrentGlesLayer() != nullptr)
        Layer().DeleteBuffer(m_Name);
}

// The answer depends on the capabilities: without bindBuffersToOwnTargets, vertex and index data
// go through the copy-write target where there is one. Without copy targets, index data still uses
// the element array target.
int32_t DataBufferGLES::GetTarget() const
{
    if (m_UsageClass >= kGlesBufferUsageClassCount)
        return kGlesInvalidBufferTarget;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int32_t copy = gles.hasCopyBuffer ? kGlesBufferCopyWrite : kGlesBufferArray;
    switch (kUsageTargets[m_UsageClass])
    {
    case 'V':
        return gles.bindBuffersToOwnTargets ? kGlesBufferArray : copy;
    case 'I':
        return gles.bindBuffersToOwnTargets || !gles.hasCopyBuffer ? kGlesBufferElementArray : kGlesBufferCopyWrite;
    default:
        return copy;
    }
}

// Hands the object itself to the pool, which may delete it at once or later, so the caller must
// drop its pointer.
void DataBufferGLES::Release()
{
    m_Pool->Release(this);
}

void DataBufferGLES::AllocateStorage(uint64_t size, const void* data)
{
    GlesLayer& layer = Layer();
    if (m_Name == 0)
        m_Name = layer.GenBuffer();
    // On a name that already has storage this replaces it, and the old contents are lost. m_Size
    // follows the new size.
    layer.BufferData(m_Name, GetTarget(), static_cast<GLsizeiptr>(size), data, m_Hint);
    m_Size = size;
    m_AllocationFrame = m_Pool->GetCurrentFrame();
    m_StorageAllocated = 1;
}

void DataBufferGLES::EnsureStorage(uint64_t size)
{
    // Storage grows but does not shrink: with 1024 bytes allocated, a request for 4096 reallocates
    // and one for 512 changes nothing. Growing does not keep the contents.
    if (m_StorageAllocated == 0 || size > m_Size)
        AllocateStorage(std::max(size, m_Size), nullptr);
}

// Does not enlarge the buffer, so offset + size must stay within m_Size. Null data allocates
// storage where needed and still counts as a write.
void DataBufferGLES::Upload(uint64_t offset, uint64_t size, const void* data)
{
    if (m_StorageAllocated == 0)
    {
        // A first write that covers the whole buffer allocates and fills it in one GL call. A
        // buffer whose size the pool rounded up fails this test and takes the two-step way below.
        if (offset == 0 && size == m_Size)
        {
            AllocateStorage(size, data);
            m_LastWriteFrame = m_Pool->GetCurrentFrame();
            return;
        }
        AllocateStorage(m_Size, nullptr);
    }
    if (data != nullptr)
        Layer().BufferSubData(m_Name, GetTarget(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    m_LastWriteFrame = m_Pool->GetCurrentFrame();
}

void* DataBufferGLES::Map(uint64_t offset, uint64_t size, GLbitfield access)
{
    if (m_StorageAllocated == 0)
        AllocateStorage(m_Size, nullptr);
    // Remembered for Unmap, which must not record a write after a mapping that could only read.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0 ? 1 : 0;
    return Layer().MapBufferRange(m_Name, GetTarget(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), access);
}

void DataBufferGLES::FlushMapped(uint64_t offset, uint64_t size)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        Layer().FlushMappedBufferRange(m_Name, GetTarget(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
}

void DataBufferGLES::Unmap()
{
    Layer().UnmapBuffer(m_Name, GetTarget());
    if (m_ReadOnlyMapping == 0)
        m_LastWriteFrame = m_Pool->GetCurrentFrame();
}

// Storage is made here for the destination alone; the source must already have its own.
void DataBufferGLES::CopyFrom(DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size)
{
    if (m_StorageAllocated == 0)
        AllocateStorage(m_Size, nullptr);
    Layer().CopyBufferSubData(source.m_Name, m_Name, static_cast<GLintptr>(sourceOffset), static_cast<GLintptr>(destinationOffset),
                              static_cast<GLsizeiptr>(size));
    m_LastWriteFrame = m_Pool->GetCurrentFrame();
}

void DataBufferGLES::MarkWritten()
{
    m_LastWriteFrame = m_Pool->GetCurrentFrame();
}

void DataBufferGLES::RecordUse()
{
    m_LastUseFrame = m_Pool->GetCurrentFrame();
}

// In flight means used in a frame the GPU is not known to have finished. Last used in frame 10, a
// buffer is in flight while the last completed frame is 8 and free once it is 10. A buffer that
// was never used carries stamp 0 and is not in flight.
bool DataBufferGLES::IsInFlight() const
{
    return m_Pool->GetCurrentFrame() >= m_LastUseFrame && m_Pool->GetLastCompletedFrame() < m_LastUseFrame;
}

// ---- GlesBufferPool ----------------------------------------------------------------

struct GlesBufferPool::Lists
{
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    // Buffers released while in flight; ReclaimPending moves them on to the free lists.
    std::vector<DataBufferGLES*> pending;
    // One list per usage class, keyed by size, so that lower_bound finds the smallest buffer that
    // fits. Equal sizes may occur more than once.
    std::multimap<uint64_t, DataBufferGLES*> free[kGlesBufferUsageClassCount];
    // Oldest first, each with the frame whose commands it closes.
    std::deque<Fence> fences;
};

GlesBufferPool::GlesBufferPool() : m_Lists(KESTU_NEW(Lists, kMemGfxDevice)()), m_CurrentFrame(kFirstPoolFrame), m_LastCompletedFrame(0)
{
}

// Deletes the pending and free buffers. Those still lent out keep a raw pointer to this pool, so
// they have to be released before it goes.
GlesBufferPool::~GlesBufferPool()
{
    for (DataBufferGLES* buffer : m_Lists->pending)
        KESTU_DELETE(buffer, kMemGfxDevice);
    for (auto& list : m_Lists->free)
        for (auto& entry : list)
            KESTU_DELETE(entry.second, kMemGfxDevice);
    GlesLayer* layer = GetCurrentGlesLayer();
    if (layer != nullptr)
        for (const Lists::Fence& fence : m_Lists->fences)
            layer->GetEntryPoints().glDeleteSync(fence.sync);
    KESTU_DELETE(m_Lists, kMemGfxDevice);
}

GlesBufferPool& GlesBufferPool::Get()
{
    if (s_ProcessPool == nullptr)
        s_ProcessPool = KESTU_NEW(GlesBufferPool, kMemGfxDevice)();
    return *s_ProcessPool;
}

void GlesBufferPool::Destroy()
{
    KESTU_DELETE(s_ProcessPool, kMemGfxDevice);
    s_ProcessPool = nullptr;
}

// The result may be larger than asked for and, unless clear is set, may hold old contents. It
// belongs to the caller until Release.
DataBufferGLES* GlesBufferPool::Acquire(uint64_t size, uint32_t usageClass, bool clear)
{
    if (usageClass < kGlesBufferUsageClassCount)
    {
        auto& list = m_Lists->free[usageClass];
        const auto found = list.lower_bound(size);
        // Limits the waste of reuse to half the requested size, with a floor of 64 bytes: a
        // request for 1000 accepts up to 1500, one for 10 accepts up to 64. A compute buffer must
        // match exactly.
        const uint64_t largest = usageClass == kGlesBufferCompute ? size : std::max<uint64_t>((size * 3) >> 1, 64);
        if (found != list.end() && found->first <= largest)
        {
            DataBufferGLES* buffer = found->second;
            list.erase(found);
            if (clear)
                Layer().ClearBuffer(buffer->GetName(), buffer->GetTarget(), 0, static_cast<GLsizeiptr>(buffer->GetSize()));
            return buffer;
        }
    }
    return KESTU_NEW(DataBufferGLES, kMemGfxDevice)(*this, PooledSize(size, usageClass), usageClass, clear);
}

// Takes ownership back. Repeated releases are not detected, so a buffer must be given back once
// per Acquire; null is ignored.
void GlesBufferPool::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->IsInFlight())
        m_Lists->pending.push_back(buffer);
    else if (buffer->GetUsageClass() < kGlesBufferUsageClassCount)
        m_Lists->free[buffer->GetUsageClass()].emplace(buffer->GetSize(), buffer);
    else
        KESTU_DELETE(buffer, kMemGfxDevice);
}

void GlesBufferPool::EndFrame()
{
    GlesLayer* layer = GetCurrentGlesLayer();
    if (layer != nullptr && GetGraphicsCaps().gles.hasFenceSync)
    {
        const GlesEntryPoints& api = layer->GetEntryPoints();
        while (!m_Lists->fences.empty())
        {
            const Lists::Fence fence = m_Lists->fences.front();
            // The zero timeout makes this a poll that does not stall the frame. Fences signal in
            // the order they were issued, so the first unfinished one ends the search.
            if (api.glClientWaitSync(fence.sync, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_LastCompletedFrame = fence.frame;
            api.glDeleteSync(fence.sync);
            m_Lists->fences.pop_front();
        }
        // Issued before the frame counter moves on, so the fence carries the number that RecordUse
        // stamped during this frame.
        m_Lists->fences.push_back(Lists::Fence{api.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
        ++m_LastCompletedFrame;
    ++m_CurrentFrame;
    // Comes after both counters are updated, so buffers whose frame has just completed return to
    // the free lists now, ahead of a possible Trim.
    ReclaimPending();
    if (m_CurrentFrame % kTrimPeriod == 0)
        Trim();
}

void GlesBufferPool::ReclaimPending()
{
    std::vector<DataBufferGLES*>& pending = m_Lists->pending;
    size_t kept = 0;
    for (DataBufferGLES* buffer : pending)
    {
        // Buffers still in flight are packed to the front in place; kept cannot pass the read
        // position, so no unread entry is overwritten. The clamp below keeps the list index inside
        // the array.
        if (buffer->IsInFlight())
            pending[kept++] = buffer;
        else
            m_Lists->free[std::min<uint32_t>(buffer->GetUsageClass(), kGlesBufferUsageClassCount - 1)].emplace(buffer->GetSize(), buffer);
    }
    pending.resize(kept);
}

void GlesBufferPool::Trim()
{
    for (auto& list : m_Lists->free)
        for (auto entry = list.begin(); entry != list.end();)
        {
            DataBufferGLES* buffer = entry->second;
            const uint32_t age = m_CurrentFrame - buffer->GetLastUse();
            // In single precision, as the rule is stated: the size bonus is a real number.
            const float bonus = std::min(static_cast<float>(buffer->GetSize()) * (1.0f / kTrimBytesPerFrame), kTrimLargestBonus);
            // The bonus can bring the required age down to 9 frames, which may be less than the
            // GPU's lag, so the in-flight test is needed as well.
            if (!buffer->IsInFlight() && static_cast<float>(age) + bonus >= kTrimAge)
            {
                KESTU_DELETE(buffer, kMemGfxDevice);
                entry = list.erase(entry);
            }
            else
                ++entry;
        }
}

// For a context whose objects no longer exist: lists and fences are emptied without GL delete
// calls. Buffers still lent out are not reached from here.
void GlesBufferPool::ForgetAll()
{
    for (DataBufferGLES* buffer : m_Lists->pending)
    {
        // Has to precede the delete, because the destructor calls DeleteBuffer for a name it still
        // holds while a layer is current.
        buffer->ForgetName();
        KESTU_DELETE(buffer, kMemGfxDevice);
    }
    m_Lists->pending.clear();
    for (auto& list : m_Lists->free)
    {
        for (auto& entry : list)
        {
            entry.second->ForgetName();
            KESTU_DELETE(entry.second, kMemGfxDevice);
        }
        list.clear();
    }
    m_Lists->fences.clear();
}

size_t GlesBufferPool::GetFreeCount(uint32_t usageClass) const
{
    return usageClass < kGlesBufferUsageClassCount ? m_Lists->free[usageClass].size() : 0;
}

size_t GlesBufferPool::GetPendingCount() const
{
    return m_Lists->pending.size();
}

// Compares addresses without reading through the pointer, so the buffer asked about may already
// have been deleted.
bool GlesBufferPool::IsFree(const DataBufferGLES* buffer) const
{
    for (const auto& list : m_Lists->free)
        for (const auto& entry : list)
            if (entry.second == buffer)
                return true;
    return false;
}

// ---- BufferGLES --------------------------------------------------------------------

BufferGLES::BufferGLES(GlesBufferPool& pool, const GfxBufferDesc& desc, const void* data)
    : GfxBuffer(desc), m_Pool(pool), m_Main(nullptr), m_Counter(nullptr), m_UsageClass(UsageClassOf(desc)), m_Shadow(kMemGfxDevice),
      m_Mapped(false), m_WriteOffset(0)
{
    // Without the capability the object stays without data buffers; RecordUse and GetGLName allow
    // for the null pointers.
    if (HasComputeKind() && (GetGraphicsCaps().shaderCaps & 0x4000) == 0)
        return;
    EnsureDataBuffer(false, desc.size, m_UsageClass);
    if ((desc.target & kGfxBufferTargetWithCounter) != 0)
        EnsureDataBuffer(true, 4, kGlesBufferCompute);
    if (data != nullptr)
    {
        EnsureDataBuffer(false, desc.size, m_UsageClass);
        m_Main->Upload(0, desc.size, data);
    }
}

BufferGLES::~BufferGLES()
{
    m_Pool.Release(m_Main);
    m_Pool.Release(m_Counter);
}

// Makes the slot hold a buffer that is large enough and not in flight. Replacing it carries no
// contents over, so the caller has to write again whatever it still needs. The old buffer goes
// back to the pool, which waits for the GPU on its behalf.
void BufferGLES::EnsureDataBuffer(bool counter, uint64_t size, uint32_t usageClass)
{
    DataBufferGLES*& slot = counter ? m_Counter : m_Main;
    if (slot != nullptr && (slot->GetSize() < size || slot->IsInFlight()))
    {
        m_Pool.Release(slot);
        slot = nullptr;
    }
    if (slot != nullptr)
    {
        if (usageClass == kGlesBufferVertexCopy)
            slot->EnsureStorage(size);
        return;
    }
    slot = m_Pool.Acquire(size, usageClass, HasComputeKind());
    if (usageClass == kGlesBufferVertexCopy)
        slot->EnsureStorage(size);
}

// Reads m_Desc.size bytes from data. The GL name may change, because a buffer in flight is
// replaced first.
void BufferGLES::Update(const void* data)
{
    EnsureDataBuffer(false, m_Desc.size, m_UsageClass);
    m_Main->Upload(0, m_Desc.size, data);
}

void* BufferGLES::BeginWrite(uint64_t offset, uint64_t size)
{
    // Size 0 means the rest of the buffer: of 256 bytes, offset 64 leaves 192. An offset past the
    // end gives 0 instead of wrapping around.
    if (size == 0)
        size = m_Desc.size - std::min(offset, m_Desc.size);
    m_Mapped = GetGraphicsCaps().gles.hasMapBufferRange;
    if (m_Mapped)
    {
        GLbitfield access;
        if (m_Desc.usage == 1)
        {
            EnsureDataBuffer(false, offset + size, m_UsageClass);
            // Unsynchronized mapping makes GL skip its wait for the GPU. That is acceptable here
            // because EnsureDataBuffer has just replaced a buffer in flight.
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else if (m_Desc.usage == 2)
        {
            // Writes at growing offsets within a frame share one buffer; a
            // write from the start renames a buffer in flight.
            if (offset == 0)
                EnsureDataBuffer(false, m_Desc.size, m_UsageClass);
            // No invalidate bit, as earlier writes of the frame must survive. GL does not wait
            // either, so a write at a later offset must keep clear of bytes already handed to the
            // GPU.
            access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else
            return nullptr;
        m_WriteOffset = offset;
        return m_Main->Map(offset, size, access);
    }
    // Without buffer mapping the caller writes into a CPU copy of the full size, and EndWrite
    // uploads the part that was written.
    if (m_Shadow.size() < m_Desc.size)
        m_Shadow.resize_initialized(static_cast<size_t>(m_Desc.size), 0);
    m_WriteOffset = offset;
    return m_Shadow.data() + offset;
}

void BufferGLES::EndWrite(uint64_t writtenSize)
{
    if (m_Mapped)
    {
        // GL counts the flush offset from the start of the mapped range, so 0 stands for
        // m_WriteOffset in the buffer.
        m_Main->FlushMapped(0, writtenSize);
        m_Main->Unmap();
        m_Mapped = false;
        return;
    }
    EnsureDataBuffer(false, m_WriteOffset + writtenSize, m_UsageClass);
    m_Main->Upload(m_WriteOffset, writtenSize, m_Shadow.data() + m_WriteOffset);
    // Usage 0 gives the CPU copy back after the upload; other usages keep it for the next write.
    if (m_Desc.usage == 0)
        m_Shadow.clear_dealloc();
}

void BufferGLES::RecordUse()
{
    if (m_Main != nullptr)
        m_Main->RecordUse();
    if (m_Counter != nullptr)
        m_Counter->RecordUse();
}

// Ask again after Update or a write: replacing the data buffer changes the name. It is 0 when
// there is no data buffer.
GLuint BufferGLES::GetGLName() const
{
    return m_Main != nullptr ? m_Main->GetName() : 0;
}

// ---- GlesConstantBufferSet ----------------------------------------------------------

GlesConstantBufferSet::GlesConstantBufferSet(GlesBufferPool& pool) : m_Pool(pool), m_Entries(kMemGfxDevice), m_Keys(kMemGfxDevice)
{
}

GlesConstantBufferSet::~GlesConstantBufferSet()
{
    Clear();
}

// Name and size together form the key, so one name with two sizes gives two entries. The position
// in m_Keys is also the index into m_Entries, so both arrays must change together.
int32_t GlesConstantBufferSet::Find(int32_t name, uint32_t size) const
{
    const uint64_t key = Key(name, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return static_cast<int32_t>(i);
    return -1;
}

// Fills the CPU copy; the GL upload waits for Commit. A new entry without data starts as zeros, an
// existing one keeps its contents but is still marked for upload. The returned index holds until
// Clear.
int32_t GlesConstantBufferSet::AddOrUpdate(int32_t name, uint32_t size, const void* data)
{
    const int32_t found = Find(name, size);
    if (found >= 0)
    {
        Entry& entry = m_Entries[found];
        if (data != nullptr)
            std::memcpy(entry.contents, data, size);
        entry.dirty = true;
        return found;
    }
    Entry entry{};
    entry.contents = static_cast<uint8_t*>(KESTU_MALLOC(kMemGfxDevice, std::max<uint32_t>(size, 1)));
    if (data != nullptr)
        std::memcpy(entry.contents, data, size);
    else
        std::memset(entry.contents, 0, size);
    entry.size = size;
    entry.binding = -1;
    entry.dirty = true;
    entry.buffer = m_Pool.Acquire(size, kGlesBufferConstant, false);
    m_Entries.push_back(entry);
    m_Keys.push_back(Key(name, size));
    return static_cast<int32_t>(m_Entries.size() - 1);
}

// A negative point leaves the binding as it was, yet the index is still returned. Points are
// stored in 16 bits.
int32_t GlesConstantBufferSet::SetBinding(int32_t name, int32_t point, uint32_t size)
{
    const int32_t index = Find(name, size);
    if (index >= 0 && point >= 0)
        m_Entries[index].binding = static_cast<int16_t>(point);
    return index;
}

void GlesConstantBufferSet::ResetBindings()
{
    for (Entry& entry : m_Entries)
        entry.binding = -1;
}

void GlesConstantBufferSet::SetData(int32_t index, uint32_t offset, const void* data, uint32_t size)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    Entry& entry = m_Entries[index];
    // Comparing with the space that is left avoids an overflow in offset + size. In a 64-byte
    // entry, offset 60 with size 8 is turned away, since 8 exceeds the remaining 4.
    if (offset > entry.size || size > entry.size - offset)
        return;
    uint8_t* destination = entry.contents + offset;
    bool same;
    if (size == 4)
    {
        uint32_t before, after;
        std::memcpy(&before, destination, 4);
        std::memcpy(&after, data, 4);
        same = before == after;
    }
    else
        same = std::memcmp(destination, data, size) == 0;
    // Equal bytes leave the entry clean and save an upload in Commit.
    if (same)
        return;
    std::memcpy(destination, data, size);
    entry.dirty = true;
}

// Call before the draw that reads the constants, and RecordUse for that draw afterwards; without
// the stamp a later Commit could overwrite data the GPU is still reading.
void GlesConstantBufferSet::Commit()
{
    GlesLayer& layer = Layer();
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            // A replacement buffer may hold anything, which is why the whole CPU copy is uploaded
            // and not just the changed part.
            if (entry.buffer->IsInFlight())
            {
                const uint64_t size = entry.buffer->GetSize();
                m_Pool.Release(entry.buffer);
                entry.buffer = m_Pool.Acquire(size, kGlesBufferConstant, false);
            }
            entry.buffer->Upload(0, entry.size, entry.contents);
            entry.dirty = false;
        }
        // Clean entries are bound as well, and after the possible swap above, so that the point
        // gets the current name.
        if (entry.binding >= 0)
            layer.BindUniformBuffer(entry.binding, entry.buffer->GetName());
    }
}

void GlesConstantBufferSet::RecordUse()
{
    for (Entry& entry : m_Entries)
        if (entry.buffer != nullptr && entry.binding >= 0)
            entry.buffer->RecordUse();
}

// Frees the CPU copies at once, while the pool keeps GL buffers in flight until their frame is
// done. Indices handed out before are invalid afterwards.
void GlesConstantBufferSet::Clear()
{
    for (Entry& entry : m_Entries)
    {
        KESTU_FREE(kMemGfxDevice, entry.contents);
        m_Pool.Release(entry.buffer);
    }
    m_Entries.clear();
    m_Keys.clear();
}
