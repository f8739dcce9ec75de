/*
 * Hands out drawables backed by new textures and takes in the presented ones. A drawable occupies
 * one of the layer's slots from nextDrawable until its destruction; presenting alone frees none.
 * The size and format are read when a drawable is made, so changes affect later ones only.
 */
#include "PlatformLayer/Metal/CAMetalLayer.h"
#include <utility>

namespace
{
// Gives the layer its slot back when the drawable goes.
class LayerDrawable final : public CAMetalDrawable
{
public:
    using CAMetalDrawable::CAMetalDrawable;
    // The base class still holds its layer reference here, as members go after this body.
    ~LayerDrawable() override { layer()->DrawableReleased(); }
};
}

CAMetalDrawable::CAMetalDrawable(CAMetalLayer& layer, MTLTexture* texture) : m_Layer(&layer), m_Texture(texture) {}

void CAMetalDrawable::present()
{
    m_Layer->DrawablePresented(m_Texture.get());
}

void CAMetalLayer::setDrawableSize(uint32_t width, uint32_t height)
{
    m_Width = width;
    m_Height = height;
}

MTLRef<CAMetalDrawable> CAMetalLayer::nextDrawable()
{
    if (!m_Device || m_Width == 0 || m_Height == 0)
        return {};
    // Takes the slot first and tests the old count: with three out it reads 3, so the step is
    // undone. Each failure below must likewise return the slot.
    if (m_Outstanding.fetch_add(1) >= kMaximumDrawables)
    {
        m_Outstanding.fetch_sub(1);
        return {};
    }
    MTLRef<MTLTextureDescriptor> descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(m_PixelFormat, m_Width, m_Height, false);
    descriptor->setUsage(m_FramebufferOnly ? MTLTextureUsageRenderTarget : MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead);
    MTLRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(descriptor.get());
    if (!texture)
    {
        m_Outstanding.fetch_sub(1);
        return {};
    }
    return MTLRef<CAMetalDrawable>::Adopt(new LayerDrawable(*this, texture.get()));
}

void CAMetalLayer::DrawablePresented(MTLTexture* texture)
{
    std::shared_ptr<PresentHandler> handler;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_LastPresented = MTLRef<MTLTexture>(texture);
        // The shared copy keeps the handler alive during the call even if setPresentHandler
        // replaces it meanwhile.
        handler = m_PresentHandler;
    }
    // Outside the lock: the handler may read the layer.
    if (handler)
        (*handler)(texture);
    m_Presented.fetch_add(1);
}

void CAMetalLayer::setPresentHandler(PresentHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PresentHandler = handler ? std::make_shared<PresentHandler>(std::move(handler)) : nullptr;
}

MTLRef<MTLTexture> CAMetalLayer::lastPresentedTexture() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastPresented;
}
