/*
 * Finds or creates the GL framebuffer for a render target setup, caches it by the GL names
 * attached to it, and binds it when drawing needs it. A request first becomes the pending setup,
 * with its framebuffer and a full-size viewport and scissor; ApplyPendingRenderTargets binds it,
 * copies it to the applied setup and carries out the load actions. Store actions of the applied
 * setup run before a new request replaces the pending one, while the old framebuffer is still
 * bound. When a surface goes away, cached framebuffers naming it are dropped and a setup that held
 * it is replaced.
 */
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
// Bind at once even when the setup is the pending one.
constexpr uint32_t kSetupBindImmediately = 0x10;
// Both bits are required: the test compares with the whole mask, so a surface with mip levels but
// no automatic generation is not queued.
constexpr uint32_t kAutoMipmapFlags = kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips;
constexpr int32_t kDestroyActiveLine = 745;
// A viewport or scissor GL was never given: any request is sent.
constexpr RectInt kUnknownRect = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};

bool IsFailed(const RenderSurfaceBase* surface)
{
    return (surface->flags & kSurfaceCreateFailed) != 0;
}

const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    // An unchecked downcast: surfaces given to this class must be RenderSurfaceGLES objects.
    return static_cast<const RenderSurfaceGLES*>(surface);
}

int32_t ColorCount(const RenderTargetSetup& setup)
{
    // Keeps the loops inside the fixed arrays whatever the setup says; a count of -1 becomes 0.
    return std::clamp(setup.colorCount, 0, kMaxSupportedRenderTargets);
}

RenderTargetSetup BackBufferSetup(RenderSurfaceGLES* color, RenderSurfaceGLES* depth)
{
    RenderTargetSetup setup = MakeSingleSurfaceSetup(color, depth);
    setup.cubemapFace = -1;
    return setup;
}

// Leaves the GLES fields; the head as a fresh back buffer of no size.
void ResetBackBufferHead(RenderSurfaceGLES& surface, bool color)
{
    // The cast to the base makes this assignment replace the base part alone, which is how the
    // texture and renderbuffer names in the derived part survive.
    static_cast<RenderSurfaceBase&>(surface) = RenderSurfaceBase{};
    surface.samples = 1;
    surface.dimension = kTexDim2D;
    surface.backBuffer = true;
    surface.colorSurface = color;
}

GLenum CubeFaceTarget(int32_t face)
{
    // The six face constants are consecutive, so face 3 gives negative Y. A face of -1, used for
    // no particular face, is clamped to positive X.
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5));
}

// Takes a destroyed surface out of a setup: its colours close up, a depth
// becomes none. Whether anything changed.
bool RemoveFromSetup(RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    bool changed = false;
    int32_t kept = 0;
    // The write index never passes the read index, so no entry is lost before it is copied. With
    // surfaces A, B and C and B removed, C moves to slot 1 along with its actions, slot 2 becomes
    // null and the count is 2.
    for (int32_t i = 0; i < ColorCount(setup); ++i)
    {
        if (setup.color[i] == surface)
        {
            changed = true;
            continue;
        }
        setup.color[kept] = setup.color[i];
        setup.colorLoadAction[kept] = setup.colorLoadAction[i];
        setup.colorStoreAction[kept] = setup.colorStoreAction[i];
        ++kept;
    }
    // Has to run before the count shrinks, because ColorCount supplies the old end of the list
    // here.
    for (int32_t i = kept; i < ColorCount(setup); ++i)
        setup.color[i] = nullptr;
    setup.colorCount = kept;
    if (setup.depth == surface)
    {
        setup.depth = nullptr;
        changed = true;
    }
    return changed;
}
} // namespace

// ---- keys -------------------------------------------------------------------------

FramebufferKeyGLES FramebufferKeyGLES::FromSetup(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    // Slots of null surfaces stay 0, which the RefersTo methods treat as no object.
    std::memset(&key, 0, sizeof(key));
    const int32_t count = ColorCount(setup);
    // A lone failed colour counts as no colour, so the setup gets the key of a depth-only one.
    // Among several colours a failed one keeps its slot, as removing it would shift the attachment
    // numbers of those after it.
    const bool onlyFailed = count == 1 && setup.color[0] != nullptr && IsFailed(setup.color[0]);
    key.colorCount = onlyFailed ? 0 : static_cast<uint32_t>(count);
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (const RenderSurfaceGLES* color = AsGLES(setup.color[i]))
        {
            key.colorTextures[i] = color->textureID;
            key.colorRenderbuffers[i] = color->renderbuffer;
        }
    }
    if (setup.depth != nullptr && !IsFailed(setup.depth))
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        key.hasDepth = 1;
        key.depthTexture = depth->textureID;
        key.depthRenderbuffer = depth->renderbuffer;
        key.depthStencilRenderbuffer = depth->stencilRenderbuffer;
    }
    // Level, slice and face are parameters of the attachment, so two mip levels of one texture
    // need two framebuffers and two keys.
    key.mipLevel = static_cast<uint32_t>(setup.mipLevel);
    key.depthSlice = setup.depthSlice;
    key.cubeFace = setup.cubemapFace;
    return key;
}

bool FramebufferKeyGLES::RefersToTexture(TextureID texture) const
{
    // Zero marks an empty slot. Without this test a search for 0 would match colours that are
    // renderbuffers and have no texture.
    if (texture == 0)
        return false;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTextures[i] == texture)
            return true;
    }
    return hasDepth != 0 && depthTexture == texture;
}

bool FramebufferKeyGLES::RefersToRenderbuffer(GLuint renderbuffer) const
{
    if (renderbuffer == 0)
        return false;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorRenderbuffers[i] == renderbuffer)
            return true;
    }
    return hasDepth != 0 && (depthRenderbuffer == renderbuffer || depthStencilRenderbuffer == renderbuffer);
}

bool FramebufferKeyGLES::RefersTo(const RenderSurfaceGLES& surface) const
{
    // One shared name is enough. Names that are 0 match nothing, so a surface without a stencil
    // renderbuffer does not hit keys that lack one too.
    return RefersToTexture(surface.textureID) || RefersToRenderbuffer(surface.renderbuffer) ||
           RefersToRenderbuffer(surface.stencilRenderbuffer);
}

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& other) const
{
    // The order the cache map relies on. Slots are compared up to the common count, and depth
    // names if both keys have depth, because the rest is unused. A field added to the key must be
    // compared here as well, or two different setups would share one framebuffer.
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTextures[i] != other.colorTextures[i])
            return colorTextures[i] < other.colorTextures[i];
        if (colorRenderbuffers[i] != other.colorRenderbuffers[i])
            return colorRenderbuffers[i] < other.colorRenderbuffers[i];
    }
    if (hasDepth != other.hasDepth)
        return hasDepth < other.hasDepth;
    if (hasDepth != 0)
    {
        if (depthRenderbuffer != other.depthRenderbuffer)
            return depthRenderbuffer < other.depthRenderbuffer;
        if (depthTexture != other.depthTexture)
            return depthTexture < other.depthTexture;
        if (depthStencilRenderbuffer != other.depthStencilRenderbuffer)
            return depthStencilRenderbuffer < other.depthStencilRenderbuffer;
    }
    if (mipLevel != other.mipLevel)
        return mipLevel < other.mipLevel;
    if (depthSlice != other.depthSlice)
        return depthSlice < other.depthSlice;
    return cubeFace < other.cubeFace;
}

RenderTargetSetup MakeSingleSurfaceSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    // Zeroing selects mip level 0, slice 0 and no flags. The face is then set to -1, because 0
    // would name a real cube face.
    std::memset(&setup, 0, sizeof(setup));
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    setup.cubemapFace = -1;
    return setup;
}

bool SetupRefersTo(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    for (int32_t i = 0; i < ColorCount(setup); ++i)
    {
        if (setup.color[i] == surface)
            return true;
    }
    // Surfaces are compared by address, not by GL name. A null surface therefore matches a setup
    // that has no depth.
    return setup.depth == surface;
}

// ---- construction -------------------------------------------------------------------

FramebufferGLES::FramebufferGLES(GfxDeviceGLES& device, GlesLayer& layer, GfxContextGLES& owner)
    : m_Device(device), m_Layer(layer), m_Owner(owner), m_Bound(kGlesNoObject), m_AppliedViewport(kUnknownRect),
      m_AppliedScissor(kUnknownRect), m_AppliedValid(true), m_PendingFramebuffer(kGlesNoObject), m_PendingViewport(),
      m_PendingScissor(), m_PendingValid(true), m_ChangePending(true), m_BackBufferFramebuffer(kGlesNoObject),
      m_TexturePurges(kMemDynamicArray), m_RenderbufferPurges(kMemDynamicArray)
{
    // Clears the GLES fields, which ResetBackBufferHead leaves alone, so this has to come before
    // those calls set the head.
    std::memset(static_cast<void*>(&m_BackBufferColor), 0, sizeof(m_BackBufferColor));
    std::memset(static_cast<void*>(&m_BackBufferDepth), 0, sizeof(m_BackBufferDepth));
    ResetBackBufferHead(m_BackBufferColor, true);
    ResetBackBufferHead(m_BackBufferDepth, false);
    // The setup points at the two member records, so a later change to a record is visible through
    // the pending and applied copies of this setup as well.
    m_BackBufferSetup = BackBufferSetup(&m_BackBufferColor, &m_BackBufferDepth);
    m_Applied = m_BackBufferSetup;
    m_Pending = m_BackBufferSetup;
}

FramebufferGLES::~FramebufferGLES()
{
    // Framebuffers of this context can only be deleted while it is current.
    const uint64_t current = m_Layer.GetCurrentContext();
    // Entries that are not owned were registered from outside, and their framebuffers are left to
    // whoever made them.
    for (auto& entry : m_Cache)
    {
        if (entry.second.owned && entry.second.name.context == current)
            m_Layer.DeleteFramebuffer(entry.second.name, kGlesNoObject);
    }
    m_BlitProgram.Destroy();
}

// ---- setups and binding ---------------------------------------------------------------

void FramebufferGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    const bool immediately = (setup.flags & kSetupBindImmediately) != 0;
    // Equal keys mean equal attachments, so there is nothing to bind. Load and store actions are
    // not part of the key: a setup that differs in those alone is dropped here unless it asks for
    // immediate binding.
    if (!immediately && FramebufferKeyGLES::FromSetup(setup) == FramebufferKeyGLES::FromSetup(m_Pending))
        return;
    m_Device.CountRenderTargetChange();
    ApplyStoreActions();
    m_Pending = setup;
    m_PendingValid = true;
    m_ChangePending = true;
    // The size comes from the first colour, or from the depth surface if that slot is empty; a
    // 1024 by 512 colour gives 0, 0, 1024, 512. This replaces a viewport or scissor requested
    // earlier, so callers set theirs after the targets.
    const RenderSurfaceBase* first = ColorCount(setup) > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    const RectInt whole = first != nullptr ? RectInt{0, 0, first->width, first->height} : RectInt{0, 0, 0, 0};
    m_PendingViewport = whole;
    m_PendingScissor = whole;
    // May create the framebuffer right away, although binding it for drawing waits;
    // CreateFramebuffer puts the earlier binding back.
    m_PendingFramebuffer = GetFramebuffer(m_Pending);
    if (immediately)
        ApplyPendingRenderTargets();
}

void FramebufferGLES::BindSetup(const RenderTargetSetup& setup, GlesObjectName framebuffer)
{
    m_Applied = setup;
    m_Bound = framebuffer;
    m_AppliedValid = true;
    m_Layer.BindFramebuffer(0, framebuffer);
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    // Viewport and scissor belong to the context, not to the framebuffer, so they outlive the bind
    // and are sent only if they differ from the last ones sent.
    if (!(m_PendingViewport == m_AppliedViewport))
    {
        m_AppliedViewport = m_PendingViewport;
        api.glViewport(m_AppliedViewport.x, m_AppliedViewport.y, m_AppliedViewport.width, m_AppliedViewport.height);
    }
    if (!(m_PendingScissor == m_AppliedScissor))
    {
        m_AppliedScissor = m_PendingScissor;
        api.glScissor(m_AppliedScissor.x, m_AppliedScissor.y, m_AppliedScissor.width, m_AppliedScissor.height);
    }
}

void FramebufferGLES::BindPending()
{
    BindSetup(m_Pending, m_PendingFramebuffer);
}

void FramebufferGLES::RebindApplied()
{
    // Restores the binding alone; a pending change stays pending, and viewport and scissor are not
    // touched.
    m_Layer.BindFramebuffer(0, m_Bound);
}

void FramebufferGLES::ApplyPendingRenderTargets()
{
    if (!m_ChangePending)
        return;
    BindPending();
    // Serves requests queued by earlier bindings. The loop below queues this setup's surfaces
    // afterwards, so their mip levels are left to a later call, when they have been drawn to.
    m_Device.GeneratePendingMipmaps();

    // Load actions are used once: the next binding of the surfaces loads.
    // A setup asks for a don't-care load, and so does a surface whose
    // contents were discarded.
    RenderSurfaceBase* depthSurface = m_Applied.depth;
    const bool depthDontCare =
        depthSurface != nullptr && (m_Applied.depthLoadAction == kRenderBufferDontCare || depthSurface->loadAction == kRenderBufferDontCare);
    // The applied setup is a copy of the pending one, so both are reset. If the pending copy kept
    // its don't-care, binding it again after MarkDirty would clear contents already drawn.
    m_Applied.depthLoadAction = m_Pending.depthLoadAction = kRenderBufferLoad;
    if (depthSurface != nullptr)
        depthSurface->loadAction = kRenderBufferLoad;
    uint32_t dontCareColors = 0;
    for (int32_t i = 0; i < ColorCount(m_Applied); ++i)
    {
        RenderSurfaceGLES* color = static_cast<RenderSurfaceGLES*>(m_Applied.color[i]);
        // Bit i stands for colour i: don't-care loads on colours 0 and 2 give 5.
        if (m_Applied.colorLoadAction[i] == kRenderBufferDontCare || (color != nullptr && color->loadAction == kRenderBufferDontCare))
            dontCareColors |= 1u << i;
        m_Applied.colorLoadAction[i] = m_Pending.colorLoadAction[i] = kRenderBufferLoad;
        if (color == nullptr)
            continue;
        color->loadAction = kRenderBufferLoad;
        if ((color->flags & kAutoMipmapFlags) == kAutoMipmapFlags)
            m_Device.QueueMipmapGeneration(color);
    }
    // Comes before the clear, since invalidating afterwards would throw the cleared values away.
    if (GetGraphicsCaps().gles.invalidateOnLoad)
        InvalidateAttachments(dontCareColors, depthDontCare);
    // Contents nobody loads are cleared: cheaper than loading them on tiled GPUs.
    uint32_t clearFlags = 0;
    if ((dontCareColors & 1u) != 0)
        clearFlags |= kGfxClearColor;
    if (depthDontCare)
        clearFlags |= kGfxClearDepth | kGfxClearStencil;
    if (clearFlags != 0)
        m_Device.ClearBoundTargets(clearFlags, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_ChangePending = false;
}

void FramebufferGLES::InvalidateAttachments(uint32_t colorFlags, bool depth)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // GL names the buffers of the default framebuffer GL_COLOR, GL_DEPTH and GL_STENCIL, but those
    // of a framebuffer object by attachment point; the wrong kind is an error.
    const bool defaultFramebuffer = m_Bound.name == 0;
    // Room for all colours plus depth and stencil.
    GLenum attachments[kMaxSupportedRenderTargets + 2];
    GLsizei count = 0;
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        if ((colorFlags & (1u << i)) != 0)
            attachments[count++] = defaultFramebuffer ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    }
    if (depth)
    {
        const RenderSurfaceGLES* applied = AsGLES(m_Applied.depth);
        if (!defaultFramebuffer)
            attachments[count++] = GL_DEPTH_ATTACHMENT;
        else if (applied != nullptr && IsDepthFormat(applied->format))
            attachments[count++] = GL_DEPTH;
        attachments[count++] = defaultFramebuffer ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    if (count > 0 && api.glInvalidateFramebuffer != nullptr)
        api.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void FramebufferGLES::ApplyStoreActions()
{
    // A don't-care store is used up here: it is set back to store, so a second call before the
    // next binding invalidates nothing. The flags are gathered first so that a single GL call
    // covers all attachments.
    uint32_t colorFlags = 0;
    for (int32_t i = 0; i < ColorCount(m_Applied); ++i)
    {
        if (m_Applied.color[i] != nullptr && m_Applied.colorStoreAction[i] == kRenderBufferStoreDontCare)
        {
            m_Applied.colorStoreAction[i] = kRenderBufferStore;
            colorFlags |= 1u << i;
        }
    }
    bool depth = false;
    if (m_Applied.depth != nullptr && m_Applied.depthStoreAction == kRenderBufferStoreDontCare)
    {
        m_Applied.depthStoreAction = kRenderBufferStore;
        depth = true;
    }
    if (colorFlags != 0 || depth)
        InvalidateAttachments(colorFlags, depth);
}

void FramebufferGLES::EndFrameDiscard()
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // The second test looks at the names alone: 0 is the default framebuffer in whichever context,
    // so two such names count as equal even if their contexts differ. Depth and stencil are
    // discarded while the colour is kept, as it is the image to be shown.
    if (m_Bound == m_BackBufferFramebuffer || (m_Bound.name == 0 && m_BackBufferFramebuffer.name == 0))
        InvalidateAttachments(0, true);
}

void FramebufferGLES::MarkDirty()
{
    // Makes the next ApplyPendingRenderTargets bind again even if no new setup arrives. The
    // binding is read back from the layer, and the unknown rectangles force viewport and scissor
    // to be sent.
    m_ChangePending = true;
    m_Bound = m_Layer.GetFramebufferBinding(0);
    m_AppliedViewport = kUnknownRect;
    m_AppliedScissor = kUnknownRect;
}

// ---- the framebuffer cache ----------------------------------------------------------------

GlesObjectName FramebufferGLES::GetFramebuffer(const RenderTargetSetup& setup)
{
    // The key holds GL names, and GL may hand out a deleted name again. Entries must therefore go
    // when their surface does, or a new texture could find a framebuffer made for the old one.
    const FramebufferKeyGLES key = FramebufferKeyGLES::FromSetup(setup);
    const Cache::const_iterator found = m_Cache.find(key);
    if (found != m_Cache.end())
        return found->second.name;
    const GlesObjectName framebuffer = CreateFramebuffer(setup);
    m_Cache.emplace(key, CachedFramebuffer{framebuffer, true});
    return framebuffer;
}

void FramebufferGLES::RegisterFramebuffer(const RenderTargetSetup& setup, GlesObjectName framebuffer)
{
    // Replaces an entry with the same key. Marked as not owned, so neither the destructor nor
    // DetachAndDelete deletes the framebuffer.
    m_Cache[FramebufferKeyGLES::FromSetup(setup)] = CachedFramebuffer{framebuffer, false};
}

GlesObjectName FramebufferGLES::FramebufferForColor(RenderSurfaceBase* color)
{
    // Shares the cache with full setups: a setup with this one colour, mip level 0, slice 0 and no
    // face finds the same framebuffer.
    return GetFramebuffer(MakeSingleSurfaceSetup(color, nullptr));
}

GlesObjectName FramebufferGLES::FramebufferForDepth(RenderSurfaceBase* depth)
{
    return GetFramebuffer(MakeSingleSurfaceSetup(nullptr, depth));
}

void FramebufferGLES::AttachTexture(GLenum target, GLenum attachment, const RenderSurfaceGLES& surface, GLuint texture,
                                    const RenderTargetSetup& setup)
{
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLint mip = setup.mipLevel;
    // Slice -1 asks for all layers at once, which needs glFramebufferTexture. Where that is
    // absent, a cube map falls back to a single face and an array to layer 0, since -1 is raised
    // to 0 below.
    const bool layered = setup.depthSlice == -1 && api.glFramebufferTexture != nullptr;
    switch (surface.dimension)
    {
        case kTexDimCube:
            if (layered)
                api.glFramebufferTexture(target, attachment, texture, mip);
            else
                api.glFramebufferTexture2D(target, attachment, CubeFaceTarget(setup.cubemapFace), texture, mip);
            return;
        case kTexDim3D:
        case kTexDim2DArray:
        case kTexDimCubeArray:
            // Tested before the plain layered route, which would also accept slice -1. The
            // surface's depth is passed as the number of views, starting at layer 0.
            if (surface.dimension == kTexDim2DArray && setup.depthSlice == -1 && (surface.flags & kSurfaceCreateExtraColor) != 0 &&
                caps.gles.hasMultiview && api.glFramebufferTextureMultiviewOVR != nullptr)
            {
                if (surface.samples > 1 && caps.hasMultiviewAutoResolve && api.glFramebufferTextureMultisampleMultiviewOVR != nullptr)
                    api.glFramebufferTextureMultisampleMultiviewOVR(GL_DRAW_FRAMEBUFFER, attachment, texture, mip, surface.samples, 0,
                                                                    surface.depth);
                else
                    api.glFramebufferTextureMultiviewOVR(GL_DRAW_FRAMEBUFFER, attachment, texture, mip, 0, surface.depth);
                return;
            }
            if (layered)
                api.glFramebufferTexture(target, attachment, texture, mip);
            else if (api.glFramebufferTextureLayer != nullptr)
                api.glFramebufferTextureLayer(target, attachment, texture, mip, std::max(setup.depthSlice, 0));
            return;
        default:
            // With this extension the texture itself stays single-sampled: the driver renders to
            // multisampled storage of its own and resolves into the texture.
            if (surface.samples > 1 && caps.hasMultiSampleAutoResolve && api.glFramebufferTexture2DMultisampleEXT != nullptr)
                api.glFramebufferTexture2DMultisampleEXT(target, attachment, GL_TEXTURE_2D, texture, mip, surface.samples);
            else
                api.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, mip);
            return;
    }
}

GlesObjectName FramebufferGLES::CreateFramebuffer(const RenderTargetSetup& setup)
{
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const GLenum target = gles.drawFramebufferTarget != 0 ? gles.drawFramebufferTarget : GL_FRAMEBUFFER;
    // Creation happens inside SetRenderTargets while the applied setup is still in use, so its
    // binding is saved here and restored at the end.
    const GlesObjectName previous = m_Layer.GetFramebufferBinding(0);
    const GlesObjectName framebuffer = m_Layer.GenFramebuffer();
    m_Layer.BindFramebuffer(0, framebuffer);

    const FramebufferKeyGLES key = FramebufferKeyGLES::FromSetup(setup);
    GLenum drawBuffers[kMaxSupportedRenderTargets];
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsGLES(setup.color[i]);
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        // A null or failed colour becomes GL_NONE but keeps its position, because shader output i
        // may go only to attachment i. Good, failed, good gives attachment 0, none, attachment 2.
        drawBuffers[i] = color != nullptr && !IsFailed(color) ? attachment : GL_NONE;
        if (color == nullptr || IsFailed(color))
            continue;
        const GlesTexture* texture = GlesDeviceTextures::Find(color->textureID);
        // The texture is preferred; the renderbuffer serves surfaces that have no GL texture or
        // whose format is 0.
        if (texture != nullptr && texture->name != 0 && color->format != 0)
            AttachTexture(target, attachment, *color, texture->name, setup);
        else
            api.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, color->renderbuffer);
    }
    if (key.hasDepth != 0)
    {
        const RenderSurfaceGLES& depth = *AsGLES(setup.depth);
        const bool hasStencil = IsStencilFormat(depth.format);
        const GlesTexture* texture = GlesDeviceTextures::Find(depth.textureID);
        if (texture != nullptr && texture->name != 0)
        {
            AttachTexture(target, GL_DEPTH_ATTACHMENT, depth, texture->name, setup);
            // Three cases: attaching texture 0 leaves the stencil point empty, a separate
            // renderbuffer supplies the stencil, or the depth texture serves both points because
            // its format holds both.
            if (!hasStencil || gles.lacksDepthCubeMaps)
                api.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            else if (depth.stencilRenderbuffer != 0)
                api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.stencilRenderbuffer);
            else
                AttachTexture(target, GL_STENCIL_ATTACHMENT, depth, texture->name, setup);
        }
        else
        {
            api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.renderbuffer);
            // A separate stencil buffer comes first, then the depth buffer itself if its format
            // includes stencil; otherwise 0 leaves the point empty.
            const GLuint stencil = depth.stencilRenderbuffer != 0 ? depth.stencilRenderbuffer : hasStencil ? depth.renderbuffer : 0;
            api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }
    // The draw buffer list belongs to the bound framebuffer, so it is set before the old binding
    // returns. A new framebuffer draws to attachment 0 by default, and desktop GL without ES2
    // compatibility calls it incomplete if nothing is attached there.
    if (key.colorCount == 0 && gles.desktopWithoutES2Compatibility)
    {
        const GLenum none = GL_NONE;
        m_Layer.SetDrawBuffers(1, &none);
    }
    else if (key.colorCount > 0 && gles.hasDrawBuffers)
    {
        m_Layer.SetDrawBuffers(static_cast<GLsizei>(key.colorCount), drawBuffers);
    }
    m_Layer.BindFramebuffer(0, previous);
    return framebuffer;
}

void FramebufferGLES::SetBackBuffer(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth, GlesObjectName framebuffer)
{
    // Null keeps the present record, and a caller may pass the member record itself. The whole
    // record is copied, including its back buffer flag, which is why that is set again below.
    if (color != nullptr && color != &m_BackBufferColor)
        m_BackBufferColor = *color;
    if (depth != nullptr && depth != &m_BackBufferDepth)
        m_BackBufferDepth = *depth;
    m_BackBufferColor.backBuffer = true;
    m_BackBufferDepth.backBuffer = true;
    m_BackBufferSetup = BackBufferSetup(&m_BackBufferColor, &m_BackBufferDepth);
    // The records must be up to date by now, because the key is built from their GL names.
    RegisterFramebuffer(m_BackBufferSetup, framebuffer);
    m_BackBufferFramebuffer = framebuffer;
    // The pending setup may already be the back buffer, whose records just
    // changed: it binds the new framebuffer at the new size.
    if (SetupRefersTo(m_Pending, &m_BackBufferColor) || SetupRefersTo(m_Pending, &m_BackBufferDepth))
    {
        m_PendingFramebuffer = framebuffer;
        m_PendingViewport = m_PendingScissor = RectInt{0, 0, m_BackBufferColor.width, m_BackBufferColor.height};
        m_ChangePending = true;
    }
}

void FramebufferGLES::ResetBackBufferSurfaces()
{
    ResetBackBufferHead(m_BackBufferColor, true);
    ResetBackBufferHead(m_BackBufferDepth, false);
    m_BackBufferSetup = BackBufferSetup(&m_BackBufferColor, &m_BackBufferDepth);
}

void FramebufferGLES::ResetToBackBuffer()
{
    // The order matters: the back buffer is registered and installed first, then setups that lost
    // a surface are moved to valid targets, and last the queued names are purged, when no repaired
    // setup needs those framebuffers.
    ResetBackBufferSurfaces();
    RegisterFramebuffer(m_BackBufferSetup, m_BackBufferFramebuffer);
    m_Device.InstallBackBufferSurfaces();
    MarkDirty();
    RepairBindings();
    for (TextureID texture : m_TexturePurges)
        DeleteCachedFramebuffers([texture](const FramebufferKeyGLES& key) { return key.RefersToTexture(texture); });
    for (GLuint renderbuffer : m_RenderbufferPurges)
        DeleteCachedFramebuffers([renderbuffer](const FramebufferKeyGLES& key) { return key.RefersToRenderbuffer(renderbuffer); });
    m_TexturePurges.clear();
    m_RenderbufferPurges.clear();
}

void FramebufferGLES::RepairBindings()
{
    // The applied setup is repaired first, from the pending one if that is valid and otherwise
    // from the back buffer. SetRenderTargets below runs the store actions of the applied setup, so
    // that must not refer to a surface that is gone.
    if (!m_AppliedValid)
    {
        if (m_PendingValid)
            BindPending();
        else
            BindSetup(m_BackBufferSetup, m_BackBufferFramebuffer);
    }
    if (!m_PendingValid)
        SetRenderTargets(m_BackBufferSetup);
}

// ---- surfaces going away -------------------------------------------------------------------

void FramebufferGLES::DetachAndDelete(const FramebufferKeyGLES& key, CachedFramebuffer& framebuffer)
{
    // The caller still removes the entry from the cache; just the GL object is left alone.
    if (!framebuffer.owned)
        return;
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const GLenum target = gles.drawFramebufferTarget != 0 ? gles.drawFramebufferTarget : GL_FRAMEBUFFER;
    m_Layer.BindFramebuffer(0, framebuffer.name);
    // Attaching texture 0 empties the point whether it held a texture or a renderbuffer, so the
    // kind of each colour need not be known.
    for (uint32_t i = 0; i < key.colorCount; ++i)
        api.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    if (key.hasDepth != 0)
    {
        api.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        api.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    m_Layer.DeleteFramebuffer(framebuffer.name, m_BackBufferFramebuffer);
}

template <typename Predicate>
void FramebufferGLES::DeleteCachedFramebuffers(Predicate refers)
{
    // Stripping a framebuffer binds it, so the earlier binding is put back at the end, unless it
    // was itself among those removed.
    const GlesObjectName previous = m_Layer.GetFramebufferBinding(0);
    bool previousDeleted = false;
    for (Cache::iterator it = m_Cache.begin(); it != m_Cache.end();)
    {
        if (!refers(it->first))
        {
            ++it;
            continue;
        }
        previousDeleted |= it->second.name == previous;
        // The key and record passed here live in the map node, so the entry is erased after the
        // call.
        DetachAndDelete(it->first, it->second);
        it = m_Cache.erase(it);
    }
    if (!previousDeleted)
        m_Layer.BindFramebuffer(0, previous);
}

void FramebufferGLES::DestroySurface(const RenderSurfaceGLES& surface)
{
    DeleteCachedFramebuffers([&surface](const FramebufferKeyGLES& key) { return key.RefersTo(surface); });
    // Deleting framebuffers may have changed the binding, so it is read back before the repair.
    m_Bound = m_Layer.GetFramebufferBinding(0);
    // The cache was searched by GL name, but setups are searched by address: the caller must pass
    // the very record the setups point to, not a copy.
    const bool pendingHeldIt = SetupRefersTo(m_Pending, &surface);
    m_PendingValid = !pendingHeldIt;
    m_AppliedValid = !SetupRefersTo(m_Applied, &surface);
    if (pendingHeldIt)
        LogMessageWithLocation("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, "",
                               kDestroyActiveLine, kLogModeError);
    RepairBindings();
}

void FramebufferGLES::QueuePurge(const RenderSurfaceGLES& surface)
{
    // The deferred form of DestroySurface, without a GL call. The surface leaves both setups at
    // once, so they no longer point to it, while its names are copied and wait for
    // ResetToBackBuffer. A setup that lost something stays invalid until RepairBindings replaces
    // it.
    if (RemoveFromSetup(m_Pending, &surface))
        m_PendingValid = false;
    if (RemoveFromSetup(m_Applied, &surface))
        m_AppliedValid = false;
    if (surface.textureID != 0)
        m_TexturePurges.push_back(surface.textureID);
    if (surface.renderbuffer != 0)
        m_RenderbufferPurges.push_back(surface.renderbuffer);
    if (surface.stencilRenderbuffer != 0)
        m_RenderbufferPurges.push_back(surface.stencilRenderbuffer);
}

void FramebufferGLES::ForgetFramebuffers()
{
    // Drops the names without deleting the framebuffers in GL, so this suits a context whose
    // objects are already gone.
    m_Cache.clear();
    m_Bound = kGlesUnknownObject;
}

// ---- viewport, scissor and actions ------------------------------------------------------------

void FramebufferGLES::SetViewport(const RectInt& rect)
{
    // Stored even if nothing is sent, because BindSetup reads it. While a change is pending the
    // rectangle is meant for the new target, so it goes to GL with the binding; of several
    // requests before that, the last one counts.
    m_PendingViewport = rect;
    if (m_ChangePending || rect == m_AppliedViewport)
        return;
    m_AppliedViewport = rect;
    m_Layer.GetEntryPoints().glViewport(rect.x, rect.y, rect.width, rect.height);
}

void FramebufferGLES::SetScissor(const RectInt& rect)
{
    // Follows the rule of SetViewport. It sets the rectangle and does not switch the scissor test
    // on or off.
    m_PendingScissor = rect;
    if (m_ChangePending || rect == m_AppliedScissor)
        return;
    m_AppliedScissor = rect;
    m_Layer.GetEntryPoints().glScissor(rect.x, rect.y, rect.width, rect.height);
}

void FramebufferGLES::DiscardContents(RenderSurfaceBase* surface, bool deferStore)
{
    // If the surface is in the pending setup and the caller allows deferring, its contents are
    // discarded by ApplyStoreActions at the next change of targets; otherwise the store action
    // returns to normal. The don't-care load is set in both cases, so the next binding need not
    // load the old contents.
    const bool inPending = SetupRefersTo(m_Pending, surface);
    const uint8_t store = inPending && deferStore ? kRenderBufferStoreDontCare : kRenderBufferStore;
    surface->storeAction = store;
    surface->loadAction = kRenderBufferDontCare;
    // Each setup has its own copy of the store actions. ApplyStoreActions reads the applied one,
    // which the pending one overwrites at the next binding, so both need the value.
    for (RenderTargetSetup* setup : {&m_Pending, &m_Applied})
    {
        for (int32_t i = 0; i < ColorCount(*setup); ++i)
        {
            if (setup->color[i] == surface)
                setup->colorStoreAction[i] = store;
        }
        if (setup->depth == surface)
            setup->depthStoreAction = store;
    }
}

void FramebufferGLES::DropPendingLoads()
{
    // ApplyPendingRenderTargets honours a don't-care found in the setup or on the surface, so both
    // places are reset. This covers the first colour and depth; other colour slots keep their
    // actions.
    m_Pending.colorLoadAction[0] = kRenderBufferLoad;
    m_Pending.depthLoadAction = kRenderBufferLoad;
    if (ColorCount(m_Pending) > 0 && m_Pending.color[0] != nullptr)
        m_Pending.color[0]->loadAction = kRenderBufferLoad;
    if (m_Pending.depth != nullptr)
        m_Pending.depth->loadAction = kRenderBufferLoad;
}

void FramebufferGLES::SetBackBufferLoadDontCare()
{
    // Set on the records as well as in the setup: a pending setup copied earlier points to the
    // same records and sees the change there, while its own copied actions stay as they were.
    m_BackBufferColor.loadAction = kRenderBufferDontCare;
    m_BackBufferDepth.loadAction = kRenderBufferDontCare;
    m_BackBufferSetup.colorLoadAction[0] = kRenderBufferDontCare;
    m_BackBufferSetup.depthLoadAction = kRenderBufferDontCare;
}

GlesBlitProgram& FramebufferGLES::GetBlitProgram()
{
    // Built on first use, so a device that does not ask for it makes no program; the destructor
    // destroys it.
    if (!m_BlitProgram.IsCreated())
        m_BlitProgram.Create(m_Device, 1, false);
    return m_BlitProgram;
}
