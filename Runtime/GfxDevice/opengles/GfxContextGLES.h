#pragma once
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

class GfxDeviceGLES;

// What the device keeps per platform GL context: contexts share textures,
// buffers, programs and renderbuffers, but each has framebuffers and vertex
// arrays of its own.
class GfxContextGLES
{
public:
    GfxContextGLES(GfxDeviceGLES& device, GlesLayer& layer, uint64_t key);
    ~GfxContextGLES();
    GfxContextGLES(const GfxContextGLES&) = delete;
    GfxContextGLES& operator=(const GfxContextGLES&) = delete;

    uint64_t GetKey() const { return m_Key; }
    FramebufferGLES& GetFramebuffer() { return m_Framebuffer; }
    // The context's vertex array, made again when GL no longer knows it (the
    // context must be current).
    GlesObjectName GetDefaultVertexArray();
    GlesObjectName PeekDefaultVertexArray() const { return m_DefaultVertexArray; }

private:
    uint64_t m_Key;
    GlesLayer& m_Layer;
    FramebufferGLES m_Framebuffer;
    GlesObjectName m_DefaultVertexArray;
};

// The device's record of every platform context it has seen, by the
// context's handle. The first one registered is the master. Key 1 stands
// for "the context current on the calling thread". On the thread that owns
// the device.
class GfxContextMapGLES : public GlesContextDefaults
{
public:
    static constexpr uint64_t kCurrentThreadContext = 1;

    GfxContextMapGLES(GfxDeviceGLES& device, GlesLayer& layer);
    ~GfxContextMapGLES();
    GfxContextMapGLES(const GfxContextMapGLES&) = delete;
    GfxContextMapGLES& operator=(const GfxContextMapGLES&) = delete;

    // Makes the context current in the map (and the layer), creating its
    // record on first sight, then brings GL to known values.
    void Activate(uint64_t key);

    GfxContextGLES* GetCurrent() const { return m_Current; }
    GfxContextGLES* GetMaster() const { return m_Master; }
    uint64_t GetCurrentKey() const { return m_CurrentKey; }
    uint64_t GetMasterKey() const { return m_MasterKey; }
    size_t GetCount() const { return m_Contexts.size(); }
    template <typename Function>
    void ForEach(Function function)
    {
        for (auto& entry : m_Contexts)
            function(*entry.second);
    }
    // After a lost context: no entry is current.
    void ForgetCurrent();

    // GlesContextDefaults, for the layer's ResetState.
    GlesObjectName GetDefaultFramebuffer() override;
    GlesObjectName GetDefaultVertexArray() override;

private:
    GfxDeviceGLES& m_Device;
    GlesLayer& m_Layer;
    std::map<uint64_t, GfxContextGLES*> m_Contexts;
    uint64_t m_CurrentKey;
    GfxContextGLES* m_Current;
    uint64_t m_MasterKey;
    GfxContextGLES* m_Master;
};
