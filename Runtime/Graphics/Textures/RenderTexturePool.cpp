/*
 * Hands out temporary render textures and takes them back for reuse. A request is adjusted in
 * place, matched against a circular free list and, failing that, met with a new texture; either
 * way the texture's instance ID and description go into the in-use map. A release moves that
 * record to the tail of the free list, stamped with the current pass number, and GarbageCollect
 * advances the number and destroys what has waited too long. The records hold IDs instead of
 * pointers, so a texture destroyed elsewhere is noticed by lookup and not dereferenced.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"

#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
RenderTexturePool* s_Pool = nullptr;

// Null means the texture behind a record is already gone; callers then skip it or drop only the
// record.
RenderTexture* LiveRenderTexture(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<RenderTexture>(object);
}

// Free textures serve requests whose plain fields are equal and whose flags
// agree in the bits that change the surfaces.
bool Matches(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b)
{
    // The XOR leaves a bit set where the two flag words differ, and the mask keeps the differences
    // that matter: 0x82 and 0x86 differ in 0x4 alone, so they match only if the mask leaves that
    // bit out.
    return a.width == b.width && a.height == b.height && a.volumeDepth == b.volumeDepth && a.depthFormat == b.depthFormat &&
           a.colorFormat == b.colorFormat && a.dimension == b.dimension && a.vrUsage == b.vrUsage && a.antiAliasing == b.antiAliasing &&
           a.memorylessMode == b.memorylessMode && ((a.flags ^ b.flags) & kRenderTexturePoolMatchFlags) == 0;
}

// Calls the device's region hooks (on a texture's way out) or plain hooks
// (on its way back) for each surface the texture has.
void CallSurfaceHooks(RenderTexture& texture, bool region)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A texture may lack some of its surfaces, as one created lazily does before its first use, so
    // each handle is tested and the remaining surfaces still get their call.
    for (RenderSurfaceHandle color : {texture.GetColorSurfaceHandle(), texture.GetResolvedColorSurfaceHandle()})
    {
        if (!color.IsValid())
            continue;
        if (region)
            device->ColorSurfaceRegionHook(color.object, 0, 1, false, 1.0f);
        else
            device->ColorSurfaceHook(color.object, false);
    }
    const RenderSurfaceHandle depth = texture.GetDepthSurfaceHandle();
    if (!depth.IsValid())
        return;
    if (region)
        device->DepthSurfaceRegionHook(depth.object, false, 0, 1, false, 1.0f);
    else
        device->DepthSurfaceHook(depth.object, false);
}
} // namespace

// The head linked to itself is the empty list, so linking and unlinking need no null checks. Its
// texture and description are fillers; walks stop at the head before reading them.
RenderTexturePool::RenderTexturePool()
    : m_FreeHead{&m_FreeHead, &m_FreeHead, 0, kInstanceIDNone, {}},
      m_InUse(std::less<InstanceID>(), InUseMap::allocator_type(kMemRenderer)),
      m_EntryPool(kMemRenderer, false, "RenderTexturePool", sizeof(FreeEntry), kRenderTexturePoolBubbleSize)
{
}

RenderTexturePool::~RenderTexturePool()
{
    // Textures still alive are the object model's to destroy; the entries go.
    m_EntryPool.DeallocateAll();
}

RenderTexture* RenderTexturePool::GetTempBufferFromDescriptor(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                                                              int32_t volumeDepth, int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode)
{
    RenderTextureDescriptor desc;
    desc.width = width;
    desc.height = height;
    desc.antiAliasing = antiAliasing;
    desc.volumeDepth = volumeDepth;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    desc.memorylessMode = memorylessMode;
    // The cube bit wins when a caller sets both it and the array bit.
    desc.dimension = (flags & 0x1u) != 0 ? kTexDimCube : (flags & 0x20u) != 0 ? kTexDim2DArray : kTexDim2D;
    desc.shadowSamplingMode = 2;
    desc.vrUsage = 0;
    // The caller's bits are not laid out like the descriptor's: random write keeps its place,
    // while bits 1 and 2 move up four to become the lazy and depth-surface flags. Flags of 0x12
    // thus give 0x10 | 0x20 | 0x02 | 0x80 = 0xB2, or 0xB6 once sRGB is added below.
    desc.flags = (flags & kRTFlagRandomWrite) | ((flags & 0x2u) << 4) | ((flags & 0x4u) << 4) | kRTFlagGenerateMips | kRTFlagFlipWhenActive;
    // This is only a wish for sRGB; GetTempBufferWithDesc takes the bit away again where it does
    // not apply.
    if (readWrite != 1)
        desc.flags |= kRTFlagSRGB;
    return GetTempBufferWithDesc(desc);
}

RenderTexture* RenderTexturePool::GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                                                int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode)
{
    return GetTempBufferFromDescriptor(width, height, depthFormat, colorFormat, flags, 1, readWrite, antiAliasing, memorylessMode);
}

RenderTexture* RenderTexturePool::GetTempBufferWithDesc(RenderTextureDescriptor& desc)
{
    AssertMsg(CurrentThreadIsMainThread(), "Temporary render textures are got on the main thread");
    GfxDevice* device = GetGfxDevicePtr();
    const int32_t hdrFormat = static_cast<int32_t>(device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : kDefaultHDRRenderTextureFormat);
    // The resolved format serves the sRGB test alone. The description keeps the format asked for,
    // so a request for the default format reuses only textures that were requested the same way.
    int32_t format = desc.colorFormat;
    if (format == static_cast<int32_t>(kRTFormatDefaultHDR))
        format = hdrFormat;
    else if (format == static_cast<int32_t>(kRTFormatDefault))
        format = static_cast<int32_t>(device != nullptr ? device->GetDefaultRenderTextureFormat() : kDefaultRenderTextureFormat);
    // Cleared before the search, because the adjusted description is what gets compared and
    // recorded.
    if (GetActiveColorSpace() != 1 || format == hdrFormat)
        desc.flags &= ~kRTFlagSRGB;

    const bool cube = desc.dimension == kTexDimCube;
    if (desc.width < 1 || desc.height < 1)
    {
        RectInt pixelRect = {0, 0, 0, 0};
        // A cube cannot take its size from the camera, so one with a side below 1 is refused, as
        // is any such request when there is no current camera.
        if (cube || !GetCurrentCameraPixelRect(pixelRect))
            return nullptr;
        // Negated in 64 bits: a script may pass INT32_MIN.
        desc.width = desc.width < 0 ? static_cast<int32_t>(pixelRect.width / -static_cast<int64_t>(desc.width)) : pixelRect.width;
        // A negative size divides the camera's: -2 with a camera 1081 pixels high gives 540. Zero
        // takes the full height.
        desc.height = desc.height < 0 ? static_cast<int32_t>(pixelRect.height / -static_cast<int64_t>(desc.height)) : pixelRect.height;
    }
    if (cube && (desc.width != desc.height || !IsPositivePowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;

    RenderTexture* texture = FindFreeTexture(desc);
    if (texture == nullptr)
        texture = CreateTexture(desc);
    CallSurfaceHooks(*texture, true);
    return texture;
}

RenderTexture* RenderTexturePool::FindFreeTexture(const RenderTextureDescriptor& desc)
{
    // The walk starts at the oldest entry, so among equal matches the one that has waited longest
    // is used first.
    for (FreeEntry* entry = m_FreeHead.next; entry != &m_FreeHead; entry = entry->next)
    {
        if (!Matches(entry->desc, desc))
            continue;
        // A destroyed texture's entry waits for the next ageing pass.
        RenderTexture* texture = LiveRenderTexture(entry->texture);
        if (texture == nullptr)
            continue;
        // Copied before RemoveEntry gives the entry's memory back. The record stays the
        // description the texture was created with, which may differ from this request in flag
        // bits the match ignores.
        m_InUse[entry->texture] = entry->desc;
        RemoveEntry(entry);

        // The previous user may have changed the sampling state, so it is set afresh and a reused
        // texture does not inherit it.
        GLTextureSettings& settings = texture->GetSettings();
        settings.m_FilterMode = kTexFilterBilinear;
        settings.m_Aniso = 0;
        settings.m_MipBias = 0.0f;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = kTexWrapClamp;
        texture->ApplySettings();
        const bool lazily = (desc.flags & kRTFlagCreateLazily) != 0;
        texture->SetCreateLazily(lazily);
        // A lazy request does not count on earlier contents, so surfaces that already exist have
        // theirs discarded.
        if (lazily && texture->IsCreated())
            texture->DiscardContents(true, true);
        // A texture last rendered upside down samples the right way up again.
        if (texture->GetTexelSizeY() < 0.0f)
            texture->SetUVVerticalFlip(false);
        return texture;
    }
    return nullptr;
}

RenderTexture* RenderTexturePool::CreateTexture(const RenderTextureDescriptor& desc)
{
    // Counts creations, not requests, so the number in the name tells textures apart: the third
    // one made, at 640 by 480, is "TempBuffer 3 640x480" however often it is reused.
    ++m_CreatedCount;
    RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateFromType(&NativeType::RenderTexture, kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    texture->SetHideFlags(kRenderTexturePoolHideFlags);
    texture->SetName(Format("TempBuffer %d %ix%i", m_CreatedCount, desc.width, desc.height).c_str());
    texture->SetRenderTextureDesc(desc);
    texture->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
    if ((desc.flags & kRTFlagCreateLazily) == 0)
        texture->CreateInternal();
    // This record is what lets ReleaseTempBuffer accept the texture later.
    m_InUse[texture->GetInstanceID()] = desc;
    return texture;
}

void RenderTexturePool::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    AssertMsg(CurrentThreadIsMainThread(), "Temporary render textures are released on the main thread");
    const InstanceID id = texture->GetInstanceID();
    // The map decides whether a texture may come back. A second release of the same texture finds
    // no record and ends in the error below, so it cannot be linked into the free list twice.
    const auto found = m_InUse.find(id);
    if (found == m_InUse.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    void* block = m_EntryPool.Allocate();
    if (block == nullptr)
    {
        // No room to keep it for reuse (the pool logged why): it goes now,
        // and a release never fails.
        m_InUse.erase(found);
        CallSurfaceHooks(*texture, false);
        Object::DestroyObjectImmediately(texture);
        return;
    }
    // Linked between the last entry and the head, which keeps the list in release order. The
    // description is copied out of the map here, so the record can be erased only afterwards.
    FreeEntry* entry = new (block) FreeEntry{m_FreeHead.prev, &m_FreeHead, m_Frame, id, found->second};
    m_FreeHead.prev->next = entry;
    m_FreeHead.prev = entry;
    ++m_FreeCount;
    m_InUse.erase(found);
    CallSurfaceHooks(*texture, false);
}

// The entry's memory goes back to the pool here, so callers must read its texture ID and next link
// beforehand.
void RenderTexturePool::RemoveEntry(FreeEntry* entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    m_EntryPool.Deallocate(entry);
    --m_FreeCount;
}

void RenderTexturePool::GarbageCollect(int32_t maxAge)
{
    // The counter wraps instead of overflowing; an entry from before the
    // wrap then has a negative age and goes too.
    m_Frame = static_cast<int32_t>(static_cast<uint32_t>(m_Frame) + 1u);
    FreeEntry* entry = m_FreeHead.next;
    while (entry != &m_FreeHead)
    {
        // Read now, since RemoveEntry may free the entry before the loop moves on.
        FreeEntry* next = entry->next;
        // Subtracted in 64 bits so that a wrapped counter cannot overflow the difference. With a
        // maximum age of 2, an entry released at frame 10 survives the passes numbered 11 and 12
        // and goes at 13, when its age is 3.
        const int64_t age = static_cast<int64_t>(m_Frame) - entry->releaseFrame;
        if (age > maxAge || age < 0)
        {
            const InstanceID id = entry->texture;
            RemoveEntry(entry);
            if (RenderTexture* texture = LiveRenderTexture(id))
                Object::DestroyObjectImmediately(texture);
        }
        entry = next;
    }
}

void RenderTexturePool::ReleaseAll()
{
    // All IDs are gathered and both the map and the free list emptied before the first texture is
    // destroyed, so destruction cannot disturb a walk over either.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (const auto& [id, desc] : m_InUse)
        ids.push_back(id);
    m_InUse.clear();
    while (m_FreeHead.next != &m_FreeHead)
    {
        ids.push_back(m_FreeHead.next->texture);
        RemoveEntry(m_FreeHead.next);
    }
    for (InstanceID id : ids)
    {
        if (RenderTexture* texture = LiveRenderTexture(id))
            Object::DestroyObjectImmediately(texture);
    }
}

RenderTexturePool* GetRenderTexturePool() { return s_Pool; }

void CreateRenderTexturePool()
{
    // A second call keeps the existing pool and its textures.
    if (s_Pool == nullptr)
        s_Pool = KESTU_NEW(RenderTexturePool, kMemRenderer)();
}

void DestroyRenderTexturePool()
{
    if (s_Pool == nullptr)
        return;
    // Must come before the deletion: the destructor gives back only the list entries and would
    // leave the textures alive.
    s_Pool->ReleaseAll();
    KESTU_DELETE(s_Pool, kMemRenderer);
    s_Pool = nullptr;
}

int32_t GetRenderTexturePoolStereoMode() { return s_Pool != nullptr ? s_Pool->GetStereoMode() : 0; }
