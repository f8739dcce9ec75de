/*
 * Hands out proxy vertex declarations and resolves each to a device's own declaration on first
 * use, remembering the device it was resolved for. The cache also lists its proxies, so that a
 * departing device can be forgotten by all of them at once. One reference-counted cache serves the
 * whole process.
 */
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

#include <algorithm>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"

VertexDeclaration* ThreadedVertexDeclaration::GetRealDeclaration(GfxDevice& realDevice)
{
    // The acquire pairs with the release store below: a thread that sees the device here also sees
    // m_Real, which is written before it.
    if (m_Device.load(std::memory_order_acquire) == &realDevice)
        return m_Real;
    // Only the first draw of each layout on a device comes here; the lock keeps it to one real declaration.
    Mutex::AutoLock lock(m_Mutex);
    // Checked again because another thread may have resolved it while this one waited for the
    // lock.
    if (m_Device.load(std::memory_order_relaxed) != &realDevice)
    {
        m_Real = realDevice.GetVertexDeclaration(GetChannels());
        m_Device.store(&realDevice, std::memory_order_release);
    }
    return m_Real;
}

void ThreadedVertexDeclaration::ForgetRealDeclaration(const GfxDevice& realDevice)
{
    Mutex::AutoLock lock(m_Mutex);
    // A proxy already resolved for another device keeps that declaration.
    if (m_Device.load(std::memory_order_relaxed) == &realDevice)
    {
        m_Device.store(nullptr, std::memory_order_release);
        m_Real = nullptr;
    }
}

// Clears here because a virtual call from the base destructor would no longer reach this class's
// DestroyVertexDeclaration.
ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache() { Clear(); }

void ThreadedVertexDeclarationCache::ForgetRealDeclarations(const GfxDevice& realDevice)
{
    Mutex::AutoLock lock(m_ProxiesMutex);
    for (ThreadedVertexDeclaration* proxy : m_Proxies)
        proxy->ForgetRealDeclaration(realDevice);
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsInfo& channels)
{
    ThreadedVertexDeclaration* proxy = KESTU_NEW(ThreadedVertexDeclaration, kMemGfxThread)(channels);
    Mutex::AutoLock lock(m_ProxiesMutex);
    m_Proxies.push_back(proxy);
    return proxy;
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    ThreadedVertexDeclaration* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
    {
        Mutex::AutoLock lock(m_ProxiesMutex);
        auto found = std::find(m_Proxies.begin(), m_Proxies.end(), proxy);
        if (found != m_Proxies.end())
            m_Proxies.erase(found);
    }
    KESTU_DELETE(proxy, kMemGfxThread);
}

namespace
{
// Made by the first client and destroyed by the last, while the engine's
// heaps still take its frees (a static would outlive them).
ThreadedVertexDeclarationCache* s_Cache = nullptr;
int32_t s_CacheReferences = 0;
Mutex s_CacheMutex;
} // namespace

void AcquireThreadedVertexDeclarationCache()
{
    Mutex::AutoLock lock(s_CacheMutex);
    if (s_CacheReferences++ == 0)
        s_Cache = KESTU_NEW(ThreadedVertexDeclarationCache, kMemGfxDevice)();
}

void ReleaseThreadedVertexDeclarationCache()
{
    Mutex::AutoLock lock(s_CacheMutex);
    // With two clients the first release takes the count from 2 to 1 and returns; the second
    // reaches 0 and destroys the cache. A release without a reference does nothing.
    if (s_CacheReferences <= 0 || --s_CacheReferences > 0)
        return;
    KESTU_DELETE(s_Cache, kMemGfxDevice);
    s_Cache = nullptr;
}

// Takes no lock and dereferences the pointer, so call it only while holding a reference.
ThreadedVertexDeclarationCache& GetThreadedVertexDeclarationCache() { return *s_Cache; }
