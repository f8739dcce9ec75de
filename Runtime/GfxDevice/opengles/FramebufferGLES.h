#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

class GfxDeviceGLES;
class GfxContextGLES;

// The OpenGL ES device's render surface: the shared head, then the GL
// storage behind it. A surface with a texture renders into the texture's
// GL object; one without renders into its renderbuffer.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    int32_t* referenceCount;    // shared by every alias of the surface
    GLuint renderbuffer;        // the storage without a texture (or the MSAA storage)
    GraphicsFormat format;      // indexes the GL texture-format table; 0 none
    GLuint stencilRenderbuffer; // a depth surface's separate stencil, 0 for none
};

// What identifies one framebuffer object: the attachments and where in them
// the engine renders. Ordered so that equal keys find one cached object.
struct FramebufferKeyGLES
{
    uint32_t colorCount;
    TextureID colorTextures[kMaxSupportedRenderTargets];
    GLuint colorRenderbuffers[kMaxSupportedRenderTargets];
    TextureID depthTexture;
    GLuint depthRenderbuffer;
    GLuint depthStencilRenderbuffer;
    uint32_t mipLevel;
    int32_t depthSlice;
    int32_t cubeFace;
    uint8_t hasDepth;

    // A setup of exactly one failed colour surface has no colour; a failed
    // or missing depth surface gives no depth entries.
    static FramebufferKeyGLES FromSetup(const RenderTargetSetup& setup);
    // Whether an attachment is the texture or renderbuffer (non-zero).
    bool RefersToTexture(TextureID texture) const;
    bool RefersToRenderbuffer(GLuint renderbuffer) const;
    bool RefersTo(const RenderSurfaceGLES& surface) const;

    bool operator<(const FramebufferKeyGLES& other) const;
    bool operator==(const FramebufferKeyGLES& other) const { return !(*this < other) && !(other < *this); }
};

// A single-colour or single-depth setup: for blits into a surface.
RenderTargetSetup MakeSingleSurfaceSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Whether the setup names the surface as a colour or as its depth.
bool SetupRefersTo(const RenderTargetSetup& setup, const RenderSurfaceBase* surface);

// The render targets of one GL context: framebuffer objects made once per
// distinct key and cached, binding deferred until something draws (a
// setup is only recorded as pending), viewport and scissor sent on change,
// and load and store actions turned into invalidations and clears.
// Framebuffers are objects of the context that made them, so a surface
// destroyed while another context is current reaches this context as a
// purge that runs when the context is next activated. On the thread that
// owns the device.
class FramebufferGLES
{
public:
    FramebufferGLES(GfxDeviceGLES& device, GlesLayer& layer, GfxContextGLES& owner);
    ~FramebufferGLES();
    FramebufferGLES(const FramebufferGLES&) = delete;
    FramebufferGLES& operator=(const FramebufferGLES&) = delete;

    // Records the setup; the next draw, clear, dispatch, read-back or
    // resolve applies it. An equal key changes nothing unless the setup
    // asks to bind at once (flag 0x10).
    void SetRenderTargets(const RenderTargetSetup& setup);
    void ApplyPendingRenderTargets();
    // Invalidates attachments of the bound framebuffer (bit i: colour i).
    void InvalidateAttachments(uint32_t colorFlags, bool depth);
    void ApplyStoreActions();
    // At the frame's end: the back buffer's depth and stencil, when it is bound.
    void EndFrameDiscard();
    // Binds the pending setup.
    void BindPending();
    // Binds the applied setup's framebuffer again, as it was.
    void RebindApplied();
    // The cached framebuffer of the setup, made when missing.
    GlesObjectName GetFramebuffer(const RenderTargetSetup& setup);
    void RegisterFramebuffer(const RenderTargetSetup& setup, GlesObjectName framebuffer);
    GlesObjectName FramebufferForColor(RenderSurfaceBase* color);
    GlesObjectName FramebufferForDepth(RenderSurfaceBase* depth);
    // Makes the given surfaces the back buffer, rendered into through the framebuffer.
    void SetBackBuffer(const RenderSurfaceGLES* color, const RenderSurfaceGLES* depth, GlesObjectName framebuffer);
    // After the context becomes current: back to the back buffer, then the queued purges.
    void ResetToBackBuffer();
    // A change is pending; the bound framebuffer is read again from the layer.
    void MarkDirty();

    // A surface is being destroyed: detaches and deletes the framebuffers
    // that hold it in this (current) context and repairs the bindings.
    void DestroySurface(const RenderSurfaceGLES& surface);
    // The same, queued for when this (not current) context is active again.
    void QueuePurge(const RenderSurfaceGLES& surface);
    // After a lost context: every cached object is forgotten without a GL call.
    void ForgetFramebuffers();

    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    // Load and store actions of the pending (and applied) setup.
    void DiscardContents(RenderSurfaceBase* surface, bool deferStore);
    // Before a clear that covers the whole pending target.
    void DropPendingLoads();
    // The back buffer's load actions become don't care for the frame.
    void SetBackBufferLoadDontCare();

    GlesBlitProgram& GetBlitProgram();
    void DestroyBlitProgram() { m_BlitProgram.Destroy(); }

    const RenderTargetSetup& GetPendingSetup() const { return m_Pending; }
    const RenderTargetSetup& GetAppliedSetup() const { return m_Applied; }
    const RenderTargetSetup& GetBackBufferSetup() const { return m_BackBufferSetup; }
    bool IsChangePending() const { return m_ChangePending; }
    const RectInt& GetPendingViewport() const { return m_PendingViewport; }
    GlesObjectName GetBoundFramebuffer() const { return m_Bound; }
    GlesObjectName GetBackBufferFramebuffer() const { return m_BackBufferFramebuffer; }
    RenderSurfaceGLES* GetBackBufferColor() { return &m_BackBufferColor; }
    RenderSurfaceGLES* GetBackBufferDepth() { return &m_BackBufferDepth; }
    size_t GetCachedFramebufferCount() const { return m_Cache.size(); }

private:
    // The shell's own framebuffers are registered, not owned: they are
    // forgotten, never deleted.
    struct CachedFramebuffer
    {
        GlesObjectName name;
        bool owned;
    };
    using Cache = std::map<FramebufferKeyGLES, CachedFramebuffer>;

    void BindSetup(const RenderTargetSetup& setup, GlesObjectName framebuffer);
    GlesObjectName CreateFramebuffer(const RenderTargetSetup& setup);
    void AttachTexture(GLenum target, GLenum attachment, const RenderSurfaceGLES& surface, GLuint texture, const RenderTargetSetup& setup);
    template <typename Predicate>
    void DeleteCachedFramebuffers(Predicate refers);
    void DetachAndDelete(const FramebufferKeyGLES& key, CachedFramebuffer& framebuffer);
    // After a surface left the setups: pending and applied bound again where they lost it.
    void RepairBindings();
    void ResetBackBufferSurfaces();

    GfxDeviceGLES& m_Device;
    GlesLayer& m_Layer;
    GfxContextGLES& m_Owner;
    Cache m_Cache;
    RenderTargetSetup m_BackBufferSetup;
    RenderTargetSetup m_Applied;
    GlesObjectName m_Bound;
    RectInt m_AppliedViewport;
    RectInt m_AppliedScissor;
    bool m_AppliedValid;
    RenderTargetSetup m_Pending;
    GlesObjectName m_PendingFramebuffer;
    RectInt m_PendingViewport;
    RectInt m_PendingScissor;
    bool m_PendingValid;
    bool m_ChangePending;
    GlesObjectName m_BackBufferFramebuffer;
    RenderSurfaceGLES m_BackBufferColor;
    RenderSurfaceGLES m_BackBufferDepth;
    dynamic_array<TextureID> m_TexturePurges;
    dynamic_array<GLuint> m_RenderbufferPurges;
    GlesBlitProgram m_BlitProgram;
};
