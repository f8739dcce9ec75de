#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"

VertexDeclaration* ThreadedVertexDeclaration::GetRealDeclaration(GfxDevice& realDevice)
{
    VertexDeclaration* real = m_Real.load(std::memory_order_acquire);
    if (real != nullptr)
        return real;
    // Only the first draw of each layout comes here; the lock keeps it to one real declaration.
    Mutex::AutoLock lock(m_CreateMutex);
    real = m_Real.load(std::memory_order_relaxed);
    if (real == nullptr)
    {
        real = realDevice.GetVertexDeclaration(GetChannels());
        m_Real.store(real, std::memory_order_release);
    }
    return real;
}

ThreadedVertexDeclarationCache::~ThreadedVertexDeclarationCache() { Clear(); }

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsInfo& channels)
{
    return KESTU_NEW(ThreadedVertexDeclaration, kMemGfxThread)(channels);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    KESTU_DELETE(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxThread);
}

ThreadedVertexDeclarationCache& GetThreadedVertexDeclarationCache()
{
    static ThreadedVertexDeclarationCache cache;
    return cache;
}
