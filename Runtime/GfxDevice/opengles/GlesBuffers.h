#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

class GlesBufferPool;

// Usage classes of pooled GL buffers: the GL usage hint and the target
// through which each is created and updated.
enum GlesBufferUsageClass : uint32_t
{
    kGlesBufferVertexStatic = 0,
    kGlesBufferVertexDynamic = 1,
    kGlesBufferVertexStream = 2,
    kGlesBufferVertexCopy = 3, // storage allocated at once
    kGlesBufferIndexStatic = 4,
    kGlesBufferIndexDynamic = 5,
    kGlesBufferIndexStream = 6,
    kGlesBufferUnused = 7,
    kGlesBufferConstant = 8,
    kGlesBufferCompute = 9,    // compute buffers and their counters: never larger than asked
    kGlesBufferCounterScratch = 10,
    kGlesBufferUsageClassCount = 11,
};
// The target of a class outside the table.
constexpr int32_t kGlesInvalidBufferTarget = static_cast<int32_t>(0xDEADDEAD);

// One GL buffer object with the frames of the pool that say whether the GPU
// may still read it. It lives with a user, pending in the pool while in
// flight, or free in the pool until reused or trimmed. On the GL thread.
class DataBufferGLES
{
public:
    DataBufferGLES(GlesBufferPool& pool, uint64_t size, uint32_t usageClass, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Hands the buffer back to the pool.
    void Release();

    void AllocateStorage(uint64_t size, const void* data);
    void EnsureStorage(uint64_t size);
    // A first write of the whole buffer makes the data store with the data.
    void Upload(uint64_t offset, uint64_t size, const void* data);
    void* Map(uint64_t offset, uint64_t size, GLbitfield access);
    void FlushMapped(uint64_t offset, uint64_t size);
    void Unmap();
    void CopyFrom(DataBufferGLES& source, uint64_t sourceOffset, uint64_t destinationOffset, uint64_t size);
    void MarkWritten();
    // The GPU reads the buffer in the pool's current frame.
    void RecordUse();
    bool IsInFlight() const;

    GLuint GetName() const { return m_Name; }
    uint64_t GetSize() const { return m_Size; }
    uint32_t GetUsageClass() const { return m_UsageClass; }
    int32_t GetTarget() const;
    uint32_t GetLastUse() const { return m_LastUseFrame; }
    bool HasStorage() const { return m_StorageAllocated != 0; }
    // After a lost context: the name is forgotten without a GL call.
    void ForgetName() { m_Name = 0; }

private:
    GlesBufferPool* m_Pool;
    GLuint m_Name;
    uint64_t m_Size;
    uint32_t m_UsageClass;
    GLenum m_Hint;
    uint8_t m_StorageAllocated;
    uint8_t m_ReadOnlyMapping;
    uint32_t m_AllocationFrame;
    uint32_t m_LastWriteFrame;
    uint32_t m_LastUseFrame;
};

// Recycles GL buffers so that one the GPU may still read is never written:
// a write to such a buffer takes a free or new one instead. In-flight
// buffers wait in a pending list; frames complete by fences where the
// context has them, else four frames after their use. Free buffers unused
// for long enough (sooner for large ones) are deleted every tenth frame.
// Process-wide (Get), or one of its own for tests; on the GL thread.
class GlesBufferPool
{
public:
    GlesBufferPool();
    ~GlesBufferPool();
    GlesBufferPool(const GlesBufferPool&) = delete;
    GlesBufferPool& operator=(const GlesBufferPool&) = delete;

    // The process-wide pool, made on first use; Destroy deletes it with its buffers.
    static GlesBufferPool& Get();
    static void Destroy();

    // The smallest free buffer of the class that fits and is at most half
    // again as large (class 9: exactly the size), else a new one.
    DataBufferGLES* Acquire(uint64_t size, uint32_t usageClass, bool clear);
    void Release(DataBufferGLES* buffer);
    // Once per frame: completes frames, reclaims pending buffers, trims.
    void EndFrame();
    // After the context was lost: every pooled buffer goes without a GL call.
    void ForgetAll();

    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetLastCompletedFrame() const { return m_LastCompletedFrame; }
    size_t GetFreeCount(uint32_t usageClass) const;
    size_t GetPendingCount() const;
    // Whether the buffer waits in a free list.
    bool IsFree(const DataBufferGLES* buffer) const;

private:
    struct Lists;
    void ReclaimPending();
    void Trim();

    Lists* m_Lists;
    uint32_t m_CurrentFrame;
    uint32_t m_LastCompletedFrame;
};

// The engine's GPU buffer on OpenGL ES: vertex, index and compute buffers
// over pooled data buffers, renamed when a write would touch a buffer in
// flight. Writes go through a mapping where the context can flush mapped
// ranges, else through a CPU shadow copy.
class BufferGLES : public GfxBuffer
{
public:
    BufferGLES(GlesBufferPool& pool, const GfxBufferDesc& desc, const void* data);
    ~BufferGLES() override;

    void EnsureDataBuffer(bool counter, uint64_t size, uint32_t usageClass);
    void Update(const void* data);
    // Size 0 writes to the end; null for modes other than 1 and 2 on the mapped path.
    void* BeginWrite(uint64_t offset, uint64_t size);
    void EndWrite(uint64_t writtenSize);
    // The GPU reads the buffer in the pool's current frame.
    void RecordUse();

    DataBufferGLES* GetDataBuffer() const { return m_Main; }
    DataBufferGLES* GetCounterBuffer() const { return m_Counter; }
    uint32_t GetUsageClass() const { return m_UsageClass; }
    GLuint GetGLName() const;

private:
    bool HasComputeKind() const { return (m_Desc.target & kGfxBufferTargetCompute) != 0; }

    GlesBufferPool& m_Pool;
    DataBufferGLES* m_Main;
    DataBufferGLES* m_Counter;
    uint32_t m_UsageClass;
    dynamic_array<uint8_t> m_Shadow;
    bool m_Mapped;
    uint64_t m_WriteOffset;
};

// The device's uniform buffers of GLSL programs, one per (name, size) pair,
// with a CPU copy compared before each write, so that unchanged contents
// are not uploaded again.
class GlesConstantBufferSet
{
public:
    explicit GlesConstantBufferSet(GlesBufferPool& pool);
    ~GlesConstantBufferSet();
    GlesConstantBufferSet(const GlesConstantBufferSet&) = delete;
    GlesConstantBufferSet& operator=(const GlesConstantBufferSet&) = delete;

    int32_t Find(int32_t name, uint32_t size) const;
    // Null data only sizes a new entry (zeros).
    int32_t AddOrUpdate(int32_t name, uint32_t size, const void* data);
    // -1 when no entry has the pair; a negative point is not recorded.
    int32_t SetBinding(int32_t name, int32_t point, uint32_t size);
    void ResetBindings();
    // Unchanged bytes leave the entry clean.
    void SetData(int32_t index, uint32_t offset, const void* data, uint32_t size);
    // Uploads dirty entries (renamed when in flight) and binds the bound ones.
    void Commit();
    void RecordUse();
    void Clear();

    size_t GetCount() const { return m_Entries.size(); }
    bool IsDirty(int32_t index) const { return m_Entries[index].dirty; }
    DataBufferGLES* GetBuffer(int32_t index) const { return m_Entries[index].buffer; }

private:
    struct Entry
    {
        uint8_t* contents;
        uint32_t size;
        DataBufferGLES* buffer;
        int16_t binding;
        bool dirty;
    };
    static uint64_t Key(int32_t name, uint32_t size) { return static_cast<uint64_t>(size) << 32 | static_cast<uint32_t>(name); }

    GlesBufferPool& m_Pool;
    dynamic_array<Entry> m_Entries;
    dynamic_array<uint64_t> m_Keys;
};
