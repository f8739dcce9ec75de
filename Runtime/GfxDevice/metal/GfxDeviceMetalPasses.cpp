/*
 * Keeps track of the current render targets and opens and closes the Metal render pass that draws
 * into them. A target switch closes the running pass and stores the new setup; the next pass opens
 * later, when Clear or EnsureRenderPass needs it. BeginRenderPass turns m_Setup into attachments
 * with load and store actions, starts the encoder and sends it the viewport and scissor.
 * EndRenderPass closes it and makes the back buffer current again. m_PassOpen guards these steps,
 * and m_FormatNumber goes back to -1 so that the next draw works out the format afresh.
 */
#include <algorithm>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"

namespace
{
// Used for separate depth textures when the surface has no pending depth format.
constexpr uint32_t kDefaultDepthFormat = 2;


// All color slots are compared, including those beyond colorCount, so a leftover pointer there
// makes two setups differ. Load and store actions are not part of the comparison.
bool SameSurfaces(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    return std::equal(std::begin(a.color), std::end(a.color), std::begin(b.color)) && a.depth == b.depth && a.colorCount == b.colorCount &&
           a.mipLevel == b.mipLevel && a.cubemapFace == b.cubemapFace && a.depthSlice == b.depthSlice;
}

// Top-left origin inside a back buffer of the height.
RectInt FlipForSurface(const RectInt& rect, const RenderSurfaceBase* surface)
{
    // Other surfaces keep the rect as given. On a back buffer 1080 high, y = 100 with height 200
    // becomes y = 1080 - 100 - 200 = 780.
    if (surface == nullptr || !surface->backBuffer)
        return rect;
    RectInt flipped = rect;
    flipped.y = surface->height - rect.y - rect.height;
    // A rect reaching past the edge ends up with a negative y, and the part outside is cut from
    // the height. With y = 1000 and height 200 on 1080, y is -120, so the height shrinks to 80 and
    // y becomes 0.
    if (flipped.y < 0)
    {
        flipped.height += flipped.y;
        flipped.y = 0;
    }
    return flipped;
}

// Chooses the part of the texture the pass renders into. The attachment must already have its
// texture, whose level count limits the mip level: with 5 levels, a request for 7 gives 4.
// depthSlice selects a depth plane in a 3D texture and a slice in an array, while a cube uses its
// face, clamped to 0 to 5.
void SetTextureLevelSlice(MTLRenderPassAttachmentDescriptor& attachment, const RenderSurfaceMetal& surface, const RenderTargetSetup& setup)
{
    const MTLTexture* texture = attachment.texture.get();
    const int32_t levels = texture != nullptr ? static_cast<int32_t>(texture->mipmapLevelCount()) : 1;
    attachment.setLevel(static_cast<uint32_t>(std::clamp(setup.mipLevel, 0, std::max(levels - 1, 0))));
    attachment.setSlice(0);
    attachment.setDepthPlane(0);
    if (surface.dimension == kTexDim3D)
        attachment.setDepthPlane(static_cast<uint32_t>(std::max(setup.depthSlice, 0)));
    else if (surface.dimension == kTexDim2DArray)
        attachment.setSlice(static_cast<uint32_t>(std::max(setup.depthSlice, 0)));
    else if (surface.dimension == kTexDimCube)
        attachment.setSlice(static_cast<uint32_t>(std::clamp(setup.cubemapFace, 0, 5)));
}

// A value that is neither don't-care nor clear counts as load, so the contents are kept in case of
// doubt.
MTLLoadAction LoadActionFor(uint8_t action)
{
    return action == kRenderBufferDontCare ? MTLLoadActionDontCare : action == kRenderBufferClear ? MTLLoadActionClear : MTLLoadActionLoad;
}
} // namespace

// Setting the same surfaces again returns early and leaves an open pass running. Otherwise the
// format number is dropped, because it describes the old targets.
void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    if (SameSurfaces(setup, m_Setup))
        return;
    m_FormatNumber = -1;
    ++GetFrameStats().GetDrawStats().renderTargetChanges;
    ApplyRenderTargets(setup);
}

void GfxDeviceMetal::ApplyRenderTargets(const RenderTargetSetup& setup)
{
    if (GetGraphicsCaps().metal.clearsResolveFlagsOnSwitch)
    {
        RenderSurfaceMetal* colors[kMaxSupportedRenderTargets];
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
            colors[i] = AsMetal(m_Setup.color[i]);
        ClearResolveFlagsOfUnboundTargets(colors, m_Setup.colorCount, AsMetal(m_Setup.depth), setup, false);
    }
    // Must run before m_Setup is replaced. It needs the old targets to build their mipmaps, and it
    // points color[0] and depth at the back buffer, which would overwrite the new setup if it ran
    // later.
    EndRenderPass();
    m_Setup = setup;
    m_PassOpen = false;
    SyncReadbackTargets();
    const RenderSurfaceBase* color = m_Setup.color[0];
    // Viewport and scissor start out covering the chosen mip level: a target 1024 wide at mip 2
    // gives 1024 >> 2 = 256. Without a first color target both are empty.
    const int32_t width = color != nullptr ? color->width >> m_Setup.mipLevel : 0;
    const int32_t height = color != nullptr ? color->height >> m_Setup.mipLevel : 0;
    m_Viewport = m_Scissor = RectInt{0, 0, width, height};
}

// Copies the current targets into the shared state. It has to follow each change of targets in
// m_Setup, as it does in ApplyRenderTargets and EndRenderPass.
void GfxDeviceMetal::SyncReadbackTargets()
{
    m_State->targets.color0 = AsMetal(m_Setup.color[0]);
    m_State->targets.depth = AsMetal(m_Setup.depth);
    m_State->targets.cubeFace = m_Setup.cubemapFace;
}

void GfxDeviceMetal::EndRenderPass()
{
    if (!m_PassOpen)
        return;
    m_State->commands.EndRenderEncoder();
    for (int i = 0; i < m_Setup.colorCount; ++i)
    {
        RenderSurfaceMetal* surface = AsMetal(m_Setup.color[i]);
        // Mipmaps are built once rendering is over, since the rendered level is their source, and
        // both flags must be set. The render encoder has to be ended by now because a Metal
        // command buffer takes one active encoder of this kind at a time.
        if (surface != nullptr && surface->texture && (surface->flags & kMetalSurfaceMipmapsFlag) != 0 && (surface->flags & kMetalSurfaceAutoMipmapsFlag) != 0)
        {
            MTLRef<MTLBlitCommandEncoder> blit = m_State->commands.GetCommandBuffer()->blitCommandEncoder();
            blit->generateMipmapsForTexture(surface->texture.get());
            blit->endEncoding();
        }
    }
    m_Setup.color[0] = GetBackBufferColorSurface().object;
    m_Setup.depth = GetBackBufferDepthSurface().object;
    m_Setup.mipLevel = 0;
    SyncReadbackTargets();
    const RenderSurfaceBase* back = m_Setup.color[0];
    m_Viewport = m_Scissor = RectInt{0, 0, back != nullptr ? back->width : 0, back != nullptr ? back->height : 0};
    m_PassOpen = false;
    m_FormatNumber = -1;
}

// Passes no clear flags, so the load actions of the setup decide what happens to the contents. The
// color, stencil and depth given here matter if one of those actions is a clear.
void GfxDeviceMetal::EnsureRenderPass()
{
    if (!m_PassOpen)
        BeginRenderPass(0, ColorRGBAf(0, 0, 0, 0), 0, 1.0f);
}

void GfxDeviceMetal::BeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth)
{
    const bool storeAndResolve = GetGraphicsCaps().metal.hasStoreAndResolve;
    const bool depthResolve = GetGraphicsCaps().metal.hasMultisampleDepthResolve;
    MTLRef<MTLRenderPassDescriptor> pass = MetalNew<MTLRenderPassDescriptor>(GetMetalClasses().renderPassDescriptor);
    for (int i = 0; i < m_Setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceMetal* surface = AsMetal(m_Setup.color[i]);
        if (surface == nullptr || (!surface->texture && surface->pending.displaySurface == nullptr))
            continue;
        MTLRef<MTLTexture> texture = surface->texture;
        MTLRef<MTLTexture> resolve = surface->samples >= 2 ? surface->secondTexture : MTLRef<MTLTexture>();
        // Keeping the contents without store-and-resolve: render single-sampled into what is sampled.
        if (resolve && (surface->resolveFlags & kMetalResolveSeparate) != 0 && !storeAndResolve)
        {
            texture = resolve;
            resolve = MTLRef<MTLTexture>();
        }
        // A surface waiting for its display surface gets the texture from the shell here. The
        // drawable replaces the resolve texture if there is one, otherwise the texture rendered
        // into. The pending pointer is then cleared, even if no drawable came back, so the fetch
        // is not repeated for it.
        if (surface->pending.displaySurface != nullptr && GetMetalShellGlue().fetchDrawableTexture != nullptr)
        {
            MTLRef<MTLTexture> drawable(GetMetalShellGlue().fetchDrawableTexture(surface->pending.displaySurface));
            if (drawable)
            {
                (surface->secondTexture ? surface->secondTexture : surface->texture) = drawable;
                (resolve ? resolve : texture) = drawable;
            }
            surface->pending.displaySurface = nullptr;
        }
        if (!texture)
            continue;
        MTLRenderPassColorAttachmentDescriptor& attachment = *pass->colorAttachments(i);
        attachment.setTexture(texture.get());
        SetTextureLevelSlice(attachment, *surface, m_Setup);
        attachment.setClearColor({color.r, color.g, color.b, color.a});
        // An explicit clear flag wins over the load action stored in the setup.
        attachment.setLoadAction((clearFlags & kGfxClearColor) != 0 ? MTLLoadActionClear : LoadActionFor(m_Setup.colorLoadAction[i]));
        // Don't-care is tested first, so it wins over a resolve. With a resolve texture, the
        // multisampled contents survive as well if the device can store and resolve in one step;
        // otherwise just the resolved result is kept.
        if (m_Setup.colorStoreAction[i] == kRenderBufferStoreDontCare)
            attachment.setStoreAction(MTLStoreActionDontCare);
        else if (resolve)
            attachment.setStoreAction(storeAndResolve ? MTLStoreActionStoreAndMultisampleResolve : MTLStoreActionMultisampleResolve);
        else
            attachment.setStoreAction(MTLStoreActionStore);
        attachment.setResolveTexture(resolve.get());
    }

    RenderSurfaceMetal* depthSurface = AsMetal(m_Setup.depth);
    if (depthSurface != nullptr)
    {
        const bool separate = (depthSurface->resolveFlags & kMetalResolveSeparate) != 0 && !storeAndResolve;
        if (depthSurface->samples > 1)
        {
            if (separate && !depthSurface->depthResolveTexture)
                CreateMetalSeparateDepthTextures(*m_State, depthSurface,
                                                 depthSurface->pending.depthFormat != 0 ? depthSurface->pending.depthFormat : kDefaultDepthFormat);
            // Marks multisampled depth and stencil as not to be stored. The change is made in
            // m_Setup itself, so the discard flag below picks it up for both attachments.
            m_Setup.depthStoreAction = kRenderBufferStoreDontCare;
        }
        const bool discard = m_Setup.depthStoreAction == kRenderBufferStoreDontCare;
        if (depthSurface->texture)
        {
            MTLRenderPassDepthAttachmentDescriptor& attachment = *pass->depthAttachment();
            attachment.setTexture(separate && depthSurface->depthResolveTexture ? depthSurface->depthResolveTexture.get() : depthSurface->texture.get());
            SetTextureLevelSlice(attachment, *depthSurface, m_Setup);
            // A requested depth of 1.0 is therefore cleared to 0.0.
            attachment.setClearDepth(1.0 - depth); // reversed depth
            const bool clear = (clearFlags & kGfxClearDepth) != 0 || m_Setup.depthLoadAction == kRenderBufferClear;
            attachment.setLoadAction(clear ? MTLLoadActionClear : LoadActionFor(m_Setup.depthLoadAction));
            attachment.setStoreAction(discard ? MTLStoreActionDontCare : MTLStoreActionStore);
            // Replaces the store action chosen just above, because a resolve needs its own action
            // together with a target texture.
            if (depthSurface->depthResolveTexture && (depthSurface->resolveFlags & kMetalResolveSeparate) == 0 && depthResolve && !storeAndResolve)
            {
                attachment.setStoreAction(MTLStoreActionMultisampleResolve);
                attachment.setResolveTexture(depthSurface->depthResolveTexture.get());
            }
        }
        // On a depth surface secondTexture holds the stencil. It shares the load and store actions
        // of the depth buffer, while its clear flag is separate.
        if (depthSurface->secondTexture)
        {
            MTLRenderPassStencilAttachmentDescriptor& attachment = *pass->stencilAttachment();
            attachment.setTexture(separate && depthSurface->stencilResolveTexture ? depthSurface->stencilResolveTexture.get()
                                                                                  : depthSurface->secondTexture.get());
            SetTextureLevelSlice(attachment, *depthSurface, m_Setup);
            attachment.setClearStencil(stencil);
            const bool clear = (clearFlags & kGfxClearStencil) != 0 || m_Setup.depthLoadAction == kRenderBufferClear;
            attachment.setLoadAction(clear ? MTLLoadActionClear : LoadActionFor(m_Setup.depthLoadAction));
            attachment.setStoreAction(discard ? MTLStoreActionDontCare : MTLStoreActionStore);
            if (depthSurface->stencilResolveTexture && (depthSurface->resolveFlags & kMetalResolveSeparate) != 0 && depthResolve && !storeAndResolve)
                attachment.setLoadAction(MTLLoadActionClear);
        }
    }

    MetalEnsureCommandBuffer(*m_State);
    // An open compute encoder has to end first, since the render encoder cannot start on the
    // command buffer while another one is active.
    m_State->commands.EndComputeEncoder();
    m_State->commands.BeginRenderEncoder(pass.get());
    // A new encoder starts without bindings, so the textures are bound again and the remembered
    // state is invalidated. Otherwise later calls could skip state that this encoder has not
    // received.
    RebindAllMetalTextures(*m_State, Encoder());
    InvalidateState();
    // Set before ApplyViewportAndScissor, which returns at once while the flag is false.
    m_PassOpen = true;
    ApplyViewportAndScissor();
}

// Sends the stored rects to a fresh encoder. SetViewport and SetScissorRect record them even with
// no pass open, and this is where such values take effect.
void GfxDeviceMetal::ApplyViewportAndScissor()
{
    MTLRenderCommandEncoder* encoder = Encoder();
    if (!m_PassOpen || encoder == nullptr)
        return;
    encoder->Record("setViewport:", {double(m_Viewport.x), double(m_Viewport.y), double(m_Viewport.width), double(m_Viewport.height), 0.0, 1.0});
    if (m_ScissorEnabled)
        encoder->Record("setScissorRect:", {double(m_Scissor.x), double(m_Scissor.y), double(m_Scissor.width), double(m_Scissor.height)});
}

// Stores the rect as given and, separately, the one flipped for the first color target. The flip
// uses the target that is current now, so targets should be set before the viewport.
void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_ViewportGiven = rect;
    m_Viewport = FlipForSurface(rect, m_Setup.color[0]);
    if (m_PassOpen && Encoder() != nullptr)
        Encoder()->Record("setViewport:", {double(m_Viewport.x), double(m_Viewport.y), double(m_Viewport.width), double(m_Viewport.height), 0.0, 1.0});
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_ScissorGiven = rect;
    m_ScissorEnabled = true;
    m_Scissor = FlipForSurface(rect, m_Setup.color[0]);
    if (m_PassOpen && Encoder() != nullptr)
        Encoder()->Record("setScissorRect:", {double(m_Scissor.x), double(m_Scissor.y), double(m_Scissor.width), double(m_Scissor.height)});
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color = m_Setup.color[0];
    SetScissorRect(RectInt{0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0});
    // SetScissorRect switches the flag on, so it has to be switched off afterwards. The full-size
    // rect is still sent to an open encoder, because Metal has no call that turns the scissor off.
    m_ScissorEnabled = false;
}

// With no pass open, the clear becomes the load action of a new one and needs no draw. Inside a
// pass the load actions have already been applied, so the clear is drawn as a quad.
void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (!m_PassOpen)
    {
        BeginRenderPass(clearFlags, color, stencil, depth);
        return;
    }
    InitClearShader();
    ClearWithQuad(clearFlags, color);
}

void GfxDeviceMetal::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The base class takes the new pair first, because closing an open pass makes the back buffer
    // surfaces the current targets again.
    GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
    EndRenderPass();
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface.object != nullptr)
        surface.object->loadAction = kRenderBufferDontCare;
}

// An index outside the array gives an empty handle. It is not compared with colorCount, so a slot
// beyond that returns whatever the setup holds there.
RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int32_t index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? RenderSurfaceHandle(m_Setup.color[index]) : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const { return RenderSurfaceHandle(m_Setup.depth); }
