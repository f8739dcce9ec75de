#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLTexture.h"

class CAMetalLayer;

// One image of a layer: its texture, shown when a command buffer that
// presents it completes.
class CAMetalDrawable : public MTLDrawable
{
public:
    CAMetalDrawable(CAMetalLayer& layer, MTLTexture* texture);
    MTLTexture* texture() const { return m_Texture.get(); }
    CAMetalLayer* layer() const { return m_Layer.get(); }
    void present() override;

private:
    MTLRef<CAMetalLayer> m_Layer;
    MTLRef<MTLTexture> m_Texture;
};

// The layer the display code renders into: drawables of its size and pixel
// format, at most three out at a time (nextDrawable answers nil beyond
// them until one is presented or dropped). Keeps the last presented image
// for tests. Configured and asked on the device's thread; presents arrive
// from the GPU thread.
class CAMetalLayer : public MTLObject
{
public:
    static constexpr uint32_t kMaximumDrawables = 3;

    void setDevice(MTLDevice* device) { m_Device = MTLRef<MTLDevice>(device); }
    MTLDevice* device() const { return m_Device.get(); }
    void setPixelFormat(MTLPixelFormat format) { m_PixelFormat = format; }
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    void setDrawableSize(uint32_t width, uint32_t height);
    uint32_t drawableWidth() const { return m_Width; }
    uint32_t drawableHeight() const { return m_Height; }
    void setFramebufferOnly(bool only) { m_FramebufferOnly = only; }
    bool framebufferOnly() const { return m_FramebufferOnly; }

    MTLRef<CAMetalDrawable> nextDrawable();

    // Called on the presenting (GPU) thread with each presented texture;
    // null removes it.
    using PresentHandler = std::function<void(MTLTexture* texture)>;
    void setPresentHandler(PresentHandler handler);

    uint32_t presentedCount() const { return m_Presented.load(); }
    MTLRef<MTLTexture> lastPresentedTexture() const;

    // The drawables' side: a present, or a drawable that went unpresented.
    void DrawablePresented(MTLTexture* texture);
    void DrawableReleased() { m_Outstanding.fetch_sub(1); }

private:
    MTLRef<MTLDevice> m_Device;
    MTLPixelFormat m_PixelFormat = MTLPixelFormatBGRA8Unorm;
    uint32_t m_Width = 0, m_Height = 0;
    bool m_FramebufferOnly = true;
    std::atomic<uint32_t> m_Outstanding{0};
    std::atomic<uint32_t> m_Presented{0};
    mutable std::mutex m_Mutex; // guards the last presented texture and the handler
    MTLRef<MTLTexture> m_LastPresented;
    std::shared_ptr<PresentHandler> m_PresentHandler;
};
