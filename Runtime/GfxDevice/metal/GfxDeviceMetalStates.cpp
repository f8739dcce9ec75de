/*
 * Collects raster, depth and stencil settings and encodes them late. The setters store a value and
 * raise m_RasterDirty or m_DepthStencilDirty, and the two Encode methods turn whatever is dirty
 * into encoder commands and clear the flag. Settings kept in the shared render state, such as the
 * forced cull mode, raise the raster flag as well.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Compared by address, so a change made inside a state that is already set goes unnoticed.
    if (state == m_Raster)
        return;
    m_Raster = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_Depth)
        return;
    m_Depth = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    // The reference counts too: the same state with a new reference has to be encoded again.
    if (state == m_Stencil && stencilRef == m_StencilRef)
        return;
    m_Stencil = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

// The render loops own the stencil state meanwhile: only the reference changes.
void GfxDeviceMetal::SetStencilRefOnly(int32_t stencilRef) { SetStencilState(m_Stencil, stencilRef); }

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (GetRenderState().userBackfaceMode == enable)
        return;
    GetMutableRenderState().userBackfaceMode = enable;
    MarkStateChanged();
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetForceCullMode(CullMode mode)
{
    if (GetRenderState().forceCullMode == mode)
        return;
    GetMutableRenderState().forceCullMode = mode;
    MarkStateChanged();
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wireframe)
{
    const uint8_t mode = wireframe ? 1 : 0;
    if (mode == m_FillMode)
        return;
    m_FillMode = mode;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetInvertWindingFromTransform(bool invert)
{
    if (invert == m_InvertWinding)
        return;
    m_InvertWinding = invert;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxThreadableDevice::SetGlobalDepthBias(bias, slopeBias);
    // Raised without comparing, so setting equal values again also causes an encode.
    m_RasterDirty = true;
}

void GfxDeviceMetal::EncodeDepthStencilState(MTLRenderCommandEncoder* encoder, bool depthPresent, bool stencilPresent)
{
    if (!m_DepthStencilDirty)
        return;
    m_DepthStencilDirty = false;
    // Whatever shapes the depth-stencil object belongs in this key; the reference is set
    // separately below and so needs no object of its own.
    const MetalDepthStencilKey key = {m_Depth, m_Stencil, static_cast<uint8_t>(GetRenderState().invertProjectionMatrix ? 1 : 0),
                                      static_cast<uint8_t>(depthPresent), static_cast<uint8_t>(stencilPresent), {}};
    MTLDepthStencilState* state = m_Caches.GetDepthStencilState(key);
    if (depthPresent)
        encoder->setDepthStencilState(state);
    encoder->Record("setStencilReferenceValue:", {static_cast<double>(static_cast<uint32_t>(m_StencilRef))});
}

void GfxDeviceMetal::EncodeRasterState(MTLRenderCommandEncoder* encoder)
{
    // With no raster state set the flag stays raised, so encoding happens once there is one.
    if (!m_RasterDirty || m_Raster == nullptr)
        return;
    m_RasterDirty = false;
    const RenderState& state = GetRenderState();
    const GfxRasterState& raster = m_Raster->sourceState;
    // A forced mode wins over the state's own; kCullUnknown means none is forced.
    const int32_t cull = state.forceCullMode != kCullUnknown ? state.forceCullMode : raster.cullMode;
    // With neither inversion nor user backface mode, the left side is true, so the winding is
    // counter-clockwise only under an inverted projection. Setting one of the two flips that,
    // setting both restores it, and with culling off it is always clockwise.
    const bool counterClockwise = cull != kCullOff && ((m_InvertWinding ^ state.userBackfaceMode ^ true) == state.invertProjectionMatrix);
    encoder->Record("setCullMode:", {static_cast<double>(MetalCullMode(cull))});
    encoder->Record("setFrontFacingWinding:", {counterClockwise ? 1.0 : 0.0});
    // Both biases are summed and then negated: a state bias of 2 and a global bias of 1 are
    // encoded as -3.
    const float bias = -(static_cast<float>(raster.depthBias) + state.globalDepthBias);
    const float slope = -(raster.slopeScaledDepthBias + state.globalSlopeDepthBias);
    encoder->Record("setDepthBias:slopeScale:clamp:", {bias, slope, 0.0});
    encoder->Record("setTriangleFillMode:", {static_cast<double>(m_FillMode)});
}
