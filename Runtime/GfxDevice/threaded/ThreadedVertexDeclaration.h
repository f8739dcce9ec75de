#pragma once
#include <atomic>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

class GfxDevice;

// The declaration a device client hands out: a copy of the channel layout
// and the real device's declaration, made on first use by whichever side
// draws with it first (the render thread, or the client in direct mode).
class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelsInfo& channels) : VertexDeclaration(channels) {}

    // The real declaration, made through the device on the first call.
    VertexDeclaration* GetRealDeclaration(GfxDevice& realDevice);

private:
    // Written once by the first drawing side; the other may look at the same time.
    std::atomic<VertexDeclaration*> m_Real{nullptr};
    Mutex m_CreateMutex;
};

// The proxies shared by every client, one per channel layout.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// The process-wide cache the clients share.
ThreadedVertexDeclarationCache& GetThreadedVertexDeclarationCache();

// The real declaration of a client's declaration (null stays null).
inline VertexDeclaration* RealDeclarationOf(VertexDeclaration* declaration, GfxDevice& realDevice)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->GetRealDeclaration(realDevice) : nullptr;
}
