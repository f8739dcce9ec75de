/*
 * Turns the device's clear, state, winding, viewport and stereo calls into work for m_State, the
 * framebuffer state and the GL layer. Render targets change lazily: the blend and depth setters
 * look at the pending setup, while a clear first applies that setup and then works from the
 * applied one. Winding depends on two flags, m_InvertWinding and the render state's
 * userBackfaceMode, which GetWorldTriangleCulling combines again to tell which triangles are
 * culled.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/WorldTriangleCulling.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
// The coverage buffer of the NV coverage-sample extension.
constexpr GLbitfield kCoverageBufferBit = 0x8000;
constexpr uint8_t kAllChannels = 15;
constexpr uint8_t kAllStencilBits = 255;
// The render texture format of half-float colour, and the graphics format it needs.
constexpr RenderTextureFormat kDefaultHDRFormat = static_cast<RenderTextureFormat>(2);
// Entry 2 of kColorSurfaceFormats, the one kDefaultHDRFormat selects, holds this same 48, so the
// capability tested is that of the surface created. Change them together.
constexpr GraphicsFormat kHalfFloatRGBA = 48;

// Only the first colour target is looked at. A null target is not reported as lacking storage,
// unlike in IsFailedSurface: the surface must exist and carry the failed flag.
GlesRenderTargetFacts FactsOf(const RenderTargetSetup& setup)
{
    GlesRenderTargetFacts facts;
    facts.colorWithoutStorage = setup.colorCount > 0 && setup.color[0] != nullptr && (setup.color[0]->flags & kSurfaceCreateFailed) != 0;
    facts.depthWithoutStorage = setup.depth != nullptr && (setup.depth->flags & kSurfaceCreateFailed) != 0;
    facts.activeTargetCount = setup.colorCount;
    return facts;
}

// Null counts as failed, so a caller that gets false may dereference the surface.
bool IsFailedSurface(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0;
}
} // namespace

// ---- clears -------------------------------------------------------------------------------

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    FramebufferGLES& framebuffer = GetFramebufferState();
    if (framebuffer.IsChangePending())
    {
        const RenderTargetSetup& pending = framebuffer.GetPendingSetup();
        const RenderSurfaceBase* first = pending.colorCount > 0 ? pending.color[0] : nullptr;
        // The loads can only be dropped before the apply below. For a 1024 by 512 target, a
        // viewport at 0,0 of that size or larger qualifies; one of 1024 by 511 does not.
        const RectInt& viewport = framebuffer.GetPendingViewport();
        // This clear does what a don't-care load would: no second clear.
        if (first != nullptr && viewport.x == 0 && viewport.y == 0 && viewport.width >= first->width && viewport.height >= first->height)
            framebuffer.DropPendingLoads();
    }
    framebuffer.ApplyPendingRenderTargets();

    // Read after the apply, so the flags below are judged against the targets now bound.
    const RenderTargetSetup& applied = framebuffer.GetAppliedSetup();
    const RenderSurfaceBase* firstColor = applied.colorCount > 0 ? applied.color[0] : nullptr;
    const RenderSurfaceGLES* depthSurface = static_cast<const RenderSurfaceGLES*>(applied.depth);
    uint32_t flags = 0;
    if ((clearFlags & kGfxClearColor) != 0 && !IsFailedSurface(firstColor))
        flags |= kGfxClearColor;
    if ((clearFlags & kGfxClearDepth) != 0 && !IsFailedSurface(depthSurface))
        flags |= kGfxClearDepth;
    // The failed check comes first and keeps a null depthSurface from being dereferenced. A back
    // buffer counts as having stencil whatever its format field says.
    if ((clearFlags & kGfxClearStencil) != 0 && !IsFailedSurface(depthSurface) &&
        (depthSurface->backBuffer || IsStencilFormat(depthSurface->format)))
        flags |= kGfxClearStencil;
    ClearBoundTargets(flags, color, depth, static_cast<int32_t>(stencil));
}

// GL clears obey the write masks, so each buffer to be cleared first has its mask opened. This
// goes through m_State so that the tracked state still matches GL. The masks are not restored
// here.
void GfxDeviceGLES::ClearBoundTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    // Clear has just applied the targets, so the applied setup counts here; the setters below use
    // the pending one, which later draws will run with.
    const GlesRenderTargetFacts facts = FactsOf(GetFramebufferState().GetAppliedSetup());
    GLbitfield mask = 0;
    if ((clearFlags & kGfxClearColor) != 0)
    {
        m_State->SetBlendState(m_State->WithColorWriteMask(m_State->GetBlendState(), kAllChannels), facts);
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasCoverageSample)
            mask |= kCoverageBufferBit;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
    {
        m_State->SetDepthState(m_State->WithDepthWrite(m_State->GetDepthState(), true), facts);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        SetStencilState(m_State->WithStencilWriteMask(m_State->GetStencilState(), kAllStencilBits), m_State->GetStencilReference());
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    m_Layer.Clear(mask, rgba, false, stencil, depth);
}

// ---- state objects -------------------------------------------------------------------------

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return m_State->CreateBlendState(state);
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return m_State->CreateDepthState(state);
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return m_State->CreateStencilState(state);
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return m_State->CreateRasterState(state);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    // The cast is unchecked: the state must come from this device's CreateBlendState. The other
    // setters expect the same of theirs.
    m_State->SetBlendState(static_cast<const DeviceBlendStateGLES*>(state), FactsOf(GetFramebufferState().GetPendingSetup()));
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    m_State->SetRasterState(static_cast<const DeviceRasterStateGLES*>(state), GetRenderState());
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    m_State->SetDepthState(static_cast<const DeviceDepthStateGLES*>(state), FactsOf(GetFramebufferState().GetPendingSetup()));
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    m_State->SetStencilState(static_cast<const DeviceStencilStateGLES*>(state), stencilRef);
}

// GL takes the reference with the stencil function: the state set last goes
// again with the new reference.
void GfxDeviceGLES::SetStencilRefOnly(int32_t stencilRef) { m_State->SetStencilState(m_State->GetStencilState(), stencilRef); }

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_SRGBWriteRequested = enable;
    // GL_FRAMEBUFFER_SRGB is never toggled: sRGB targets always encode.
    if (GetGraphicsCaps().hasSRGBFramebuffers)
        m_SRGBWriteApplied = enable ? 1 : 0;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (GetRenderState().userBackfaceMode == enable)
        return;
    GetMutableRenderState().userBackfaceMode = enable;
    MarkStateChanged();
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForceCullMode(CullMode mode)
{
    if (GetRenderState().forceCullMode == mode)
        return;
    GetMutableRenderState().forceCullMode = mode;
    MarkStateChanged();
    // The new forced mode travels in the render state, so it has to be stored before this call.
    m_State->SetRasterState(nullptr, GetRenderState());
}

// The output is written only when the result is true. It gives up when the program's clip position
// is not plain, as the view-projection matrix alone would not tell where triangles land, and when
// no single side is culled.
bool GfxDeviceGLES::GetWorldTriangleCulling(WorldTriangleCulling& out) const
{
    if (m_CurrentProgram == nullptr || !m_CurrentProgram->HasPlainClipPosition())
        return false;
    const DeviceRasterStateGLES* raster = m_State->GetRasterState();
    const int32_t cull = raster != nullptr ? raster->sourceState.cullMode : static_cast<int32_t>(kCullOff);
    if (cull != kCullBack && cull != kCullFront)
        return false;
    // As ApplyFrontFace sets it: front faces run clockwise unless turned.
    const bool frontClockwise = m_InvertWinding == GetRenderState().userBackfaceMode;
    // With both winding flags false, front faces are clockwise. Culling back faces then compares
    // false with true, so counter-clockwise triangles go and the sign is 1; culling front faces
    // gives -1. Turning one flag swaps the results, turning both changes nothing.
    const bool cullsClockwise = (cull == kCullFront) == frontClockwise;
    out.worldToClip = GetBuiltinParamValues().Matrix(kShaderMatMatrixVP);
    out.culledAreaSign = cullsClockwise ? -1.0f : 1.0f;
    return true;
}

void GfxDeviceGLES::SetInvertWindingFromTransform(bool invert)
{
    if (m_InvertWinding == invert)
        return;
    m_InvertWinding = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::SetWorldMatrix(matrix);
    // Without the flag a later draw could go on using the transform of the previous object.
    m_State->transformDirty = true;
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    // Advanced blending reads the destination, so overlapping draws need a barrier between them
    // unless the hardware keeps them coherent.
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && api.glBlendBarrierKHR != nullptr)
        api.glBlendBarrierKHR();
}

// ---- viewport and scissor -----------------------------------------------------------------

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    GetFramebufferState().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    // The flag mirrors the GL switch, so a run of rectangles enables the test once.
    if (!m_ScissorEnabled)
    {
        m_Layer.Enable(kGlesScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    GetFramebufferState().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Layer.Disable(kGlesScissorTest);
    m_ScissorEnabled = false;
}

// ---- defaults and stereo -----------------------------------------------------------------------

RenderTextureFormat GfxDeviceGLES::GetDefaultRenderTextureFormat() const
{
    return static_cast<RenderTextureFormat>(GetGraphicsCaps().gles.backBufferFormatHint);
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRenderTextureFormat() const
{
    if ((GetGraphicsCaps().formatUsage[kHalfFloatRGBA] & GraphicsCaps::kFormatUsageSampleBit) != 0)
        return kDefaultHDRFormat;
    return GetDefaultRenderTextureFormat();
}

void GfxDeviceGLES::SetStereoTarget(int32_t eye)
{
    FramebufferGLES& framebuffer = GetFramebufferState();
    // The draw buffer choice belongs to the bound framebuffer object, so the back buffer's must be
    // bound for the call and the earlier binding put back afterwards. Eye 0 is left, any other
    // value right.
    const GlesObjectName previous = m_Layer.GetFramebufferBinding(0);
    m_Layer.BindFramebuffer(0, framebuffer.GetBackBufferFramebuffer());
    const GLenum buffer = eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT;
    m_Layer.SetDrawBuffers(1, &buffer);
    m_Layer.BindFramebuffer(0, previous);
}
