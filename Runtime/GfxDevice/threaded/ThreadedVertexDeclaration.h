#pragma once
#include <atomic>

#include "Runtime/Core/Containers/dynamic_array.h"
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

    // The device's declaration, made through it on the first call.
    VertexDeclaration* GetRealDeclaration(GfxDevice& realDevice);
    // The device is going away: a later device makes its own.
    void ForgetRealDeclaration(const GfxDevice& realDevice);

private:
    // Set once per device by the first drawing side; the other may look at the same time.
    std::atomic<GfxDevice*> m_Device{nullptr};
    VertexDeclaration* m_Real = nullptr;
    Mutex m_Mutex;
};

// The proxies shared by every client, one per channel layout.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override;
    // Drops every real declaration the device made; its proxies stay valid.
    void ForgetRealDeclarations(const GfxDevice& realDevice);

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

private:
    Mutex m_ProxiesMutex;
    dynamic_array<ThreadedVertexDeclaration*> m_Proxies{kMemGfxThread};
};

// The process-wide cache the clients share: each client takes a reference
// for its lifetime, the first making the cache and the last destroying it.
void AcquireThreadedVertexDeclarationCache();
void ReleaseThreadedVertexDeclarationCache();
ThreadedVertexDeclarationCache& GetThreadedVertexDeclarationCache();

// The real declaration of a client's declaration (null stays null).
inline VertexDeclaration* RealDeclarationOf(VertexDeclaration* declaration, GfxDevice& realDevice)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->GetRealDeclaration(realDevice) : nullptr;
}
