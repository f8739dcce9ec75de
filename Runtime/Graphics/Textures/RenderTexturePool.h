#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Graphics/Textures/RenderTextureDescriptor.h"

class RenderTexture;

// Temporary render textures for short-lived work (image effects, camera
// passes, scripts): a texture handed back goes to a free list and is given
// out again for an equal request; one that stays free for more than the
// maximum age of the ageing passes is destroyed. One pool for the process.
// Main thread only.
class RenderTexturePool
{
public:
    RenderTexturePool();
    ~RenderTexturePool();
    RenderTexturePool(const RenderTexturePool&) = delete;
    RenderTexturePool& operator=(const RenderTexturePool&) = delete;

    // A texture matching the description, or null for a request that cannot
    // be served. The description is adjusted in place (sRGB, resolved size).
    RenderTexture* GetTempBufferWithDesc(RenderTextureDescriptor& desc);
    // Flags: bit 0 cube, bit 5 2D array, bit 4 random write, bit 1 create
    // lazily, bit 2 the depth surface's extra flag. Read-write mode 1 is linear.
    RenderTexture* GetTempBufferFromDescriptor(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                                               int32_t volumeDepth, int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode);
    RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, uint32_t flags, int32_t readWrite,
                                 int32_t antiAliasing, int32_t memorylessMode);
    // Back to the free list; the texture keeps its surfaces and contents.
    void ReleaseTempBuffer(RenderTexture* texture);
    // One ageing pass: free textures older than the maximum age are destroyed.
    void GarbageCollect(int32_t maxAge);
    // Destroys every texture of the pool, in use or free.
    void ReleaseAll();

    int32_t GetStereoMode() const { return m_StereoMode; }
    void SetStereoMode(int32_t mode) { m_StereoMode = mode; }
    uint64_t GetFreeCount() const { return m_FreeCount; }
    size_t GetInUseCount() const { return m_InUse.size(); }
    int32_t GetCreatedCount() const { return m_CreatedCount; }

private:
    struct FreeEntry
    {
        FreeEntry* prev;
        FreeEntry* next;
        int32_t releaseFrame;
        InstanceID texture;
        RenderTextureDescriptor desc;
    };
    using InUseMap = std::map<InstanceID, RenderTextureDescriptor, std::less<InstanceID>,
                              LabelledAllocator<std::pair<const InstanceID, RenderTextureDescriptor>>>;

    RenderTexture* FindFreeTexture(const RenderTextureDescriptor& desc);
    RenderTexture* CreateTexture(const RenderTextureDescriptor& desc);
    void RemoveEntry(FreeEntry* entry);

    FreeEntry m_FreeHead; // circular: the oldest entry follows the head
    uint64_t m_FreeCount = 0;
    InUseMap m_InUse;
    int32_t m_StereoMode = 0;
    int32_t m_CreatedCount = 0;
    int32_t m_Frame = 0;
    MemoryPool m_EntryPool;
};

// Null before the engine starts and after it shuts down.
RenderTexturePool* GetRenderTexturePool();
// Made when the engine starts without graphics; released and destroyed at shut-down.
void CreateRenderTexturePool();
void DestroyRenderTexturePool();
// The stereo mode camera rendering stored, 0 without a pool.
int32_t GetRenderTexturePoolStereoMode();
