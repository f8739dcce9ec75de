#include "Runtime/GfxDevice/TextureIdMap.h"

#include <atomic>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"

namespace
{
using NativeTextureMap = IntHashMap<void*>;

std::atomic<uint32_t> s_TextureIDCounter{kTextureIDCounterStart};
std::atomic<uint32_t> s_ComputeBufferIDCounter{0};

NativeTextureMap* s_Map = nullptr;
// 0 free, a positive count of readers, negative while a writer holds it
// (kTextureIdMapWriterHeld plus the readers that are backing out). On a line
// of its own: every reader writes it, and the map it guards is only read.
alignas(64) std::atomic<int64_t> s_Lock{0};

// Writers take turns on their own mutex, so only one marks the lock.
Mutex s_WriterMutex;

class WriteLock
{
public:
    // The mark goes on at once and turns new readers away; the writer then
    // waits for the readers inside to leave. Waiting for a moment without
    // readers instead starves the writer while readers keep overlapping.
    WriteLock()
    {
        s_WriterMutex.Lock();
        s_Lock.fetch_add(kTextureIdMapWriterHeld);
        while (s_Lock.load(std::memory_order_acquire) != kTextureIdMapWriterHeld)
        {
        }
    }
    // Adding the mark back rather than storing 0 keeps the count of readers
    // that are still backing out.
    ~WriteLock()
    {
        s_Lock.fetch_sub(kTextureIdMapWriterHeld);
        s_WriterMutex.Unlock();
    }
};

class ReadLock
{
public:
    // One increment in the common case: readers never retry against each
    // other, only while a writer holds the lock.
    ReadLock()
    {
        while (s_Lock.fetch_add(1) < 0)
        {
            s_Lock.fetch_sub(1);
            while (s_Lock.load(std::memory_order_relaxed) < 0)
            {
            }
        }
    }
    ~ReadLock() { s_Lock.fetch_sub(1); }
};

bool IsMarkerKey(int32_t key) { return key == kTextureIdMapEmptyKey || key == kTextureIdMapDeletedKey; }
}

TextureID CreateTextureID() { return s_TextureIDCounter.fetch_add(1) + 1; }
ComputeBufferID CreateComputeBufferID() { return s_ComputeBufferIDCounter.fetch_add(1) + 1; }

void TextureIdMap::Initialize()
{
    WriteLock lock;
    if (s_Map == nullptr)
        s_Map = KESTU_NEW(NativeTextureMap, kMemRenderer)(kTextureIdMapEmptyKey, kTextureIdMapDeletedKey, kMemRenderer);
}

void TextureIdMap::Destroy()
{
    WriteLock lock;
    KESTU_DELETE(s_Map, kMemRenderer);
    s_Map = nullptr;
}

bool TextureIdMap::IsInitialized()
{
    ReadLock lock;
    return s_Map != nullptr;
}

void TextureIdMap::UpdateTexture(TextureID id, void* nativeTexture)
{
    const int32_t key = static_cast<int32_t>(id);
    if (IsMarkerKey(key))
    {
        ErrorString(Format("TextureIdMap: texture id %u cannot be registered", id));
        return;
    }
    WriteLock lock;
    if (s_Map == nullptr)
        return;
    (*s_Map)[key] = nativeTexture;
}

bool TextureIdMap::RemoveTexture(TextureID id)
{
    const int32_t key = static_cast<int32_t>(id);
    if (IsMarkerKey(key))
        return false;
    WriteLock lock;
    return s_Map != nullptr && s_Map->erase(key) != 0;
}

void* TextureIdMap::QueryNativeTexture(TextureID id)
{
    const int32_t key = static_cast<int32_t>(id);
    if (IsMarkerKey(key))
        return nullptr;
    ReadLock lock;
    if (s_Map == nullptr)
        return nullptr;
    const NativeTextureMap::const_iterator found = s_Map->find(key);
    return found != s_Map->end() ? found->second : nullptr;
}

uint32_t TextureIdMap::GetEntryCount()
{
    ReadLock lock;
    return s_Map != nullptr ? static_cast<uint32_t>(s_Map->size()) : 0;
}

uint32_t TextureIdMap::GetBucketCount()
{
    ReadLock lock;
    return s_Map != nullptr ? static_cast<uint32_t>(s_Map->bucket_count()) : 0;
}
