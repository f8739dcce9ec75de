/*
 * Turns descriptions of blend, depth, stencil and raster state into cached records and sends GL
 * the difference between the wanted record and the current one. The Create methods look a
 * description up in an ordered map and fill the record on the first request, so in the Set methods
 * an equal pointer stands for equal state. Those first swap in another record where the render
 * targets or global settings demand it, then compare the result with the previous one. This works
 * while the current pointers mirror what GL holds, so a reset has to bring GL, the layer's cache
 * and the pointers back together.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Not owned. The destructor of the state it points to clears it, so the getter does not hand out a
// destroyed object.
DeviceStateGLES* s_CurrentState = nullptr;

// Descriptions are keys byte for byte (their reserved bytes stay zero).
template <typename Description>
struct BytewiseLess
{
    // Floats are compared by their bits as well: biases of 0.0f and -0.0f are equal as numbers but
    // make two keys and two records.
    bool operator()(const Description& a, const Description& b) const { return std::memcmp(&a, &b, sizeof(Description)) < 0; }
};

template <typename Description, typename Record>
using StateMap = std::map<Description, Record, BytewiseLess<Description>>;

// Mask bits run from alpha at 0 up to red at 3, the reverse of glColorMask's argument order, which
// is why callers pass 3, 2, 1, 0. A mask of 8 opens red alone, 15 all four channels.
GLboolean Channel(uint8_t mask, int bit)
{
    return (mask & (1u << bit)) != 0 ? GL_TRUE : GL_FALSE;
}

// Compares the translated factors, so two descriptions whose factors end up as the same GL values
// cause no call.
bool FactorsDiffer(const GlesBlendTargetGL& a, const GlesBlendTargetGL& b)
{
    return a.srcFactor != b.srcFactor || a.dstFactor != b.dstFactor || a.srcAlphaFactor != b.srcAlphaFactor || a.dstAlphaFactor != b.dstAlphaFactor;
}
} // namespace

// The four maps; nodes never move, so the records they hold are the objects.
class GlesStateObjectMaps
{
public:
    StateMap<GfxBlendState, DeviceBlendStateGLES> blend;
    StateMap<GfxDepthState, DeviceDepthStateGLES> depth;
    StateMap<GfxStencilState, DeviceStencilStateGLES> stencil;
    StateMap<GfxRasterState, DeviceRasterStateGLES> raster;
};

DeviceStateGLES* GetCurrentDeviceStateGLES()
{
    return s_CurrentState;
}

void SetCurrentDeviceStateGLES(DeviceStateGLES* state)
{
    s_CurrentState = state;
}

GfxBlendState DeviceStateGLES::DefaultBlendDescription()
{
    GfxBlendState description{};
    // Every target is filled, although one is applied without separate blending: the whole
    // description is the map key, and WithColorWriteMask reads the mask of each. Factors one and
    // zero with add give the source colour unchanged.
    for (GfxBlendTarget& target : description.targets)
        target = GfxBlendTarget{15, kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendOpAdd, kBlendOpAdd, 0};
    return description;
}

GfxStencilState DeviceStateGLES::DefaultStencilDescription()
{
    // Both groups of function and operations pass and keep the stored value, so a stencil test
    // with this state leaves the buffer as it was.
    return GfxStencilState{0, 255, 255, 0, kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep,
                           kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep};
}

GfxRasterState DeviceStateGLES::DefaultRasterDescription()
{
    return GfxRasterState{kCullBack, 0, 0.0f};
}

DeviceStateGLES::DeviceStateGLES(GlesLayer& layer)
    : m_Layer(&layer), m_Maps(KESTU_NEW(GlesStateObjectMaps, kMemGfxDevice)()), m_Blend(nullptr), m_Depth(nullptr), m_Stencil(nullptr),
      m_Raster(nullptr), m_DefaultDepth(nullptr), m_NoColorWrite(nullptr), m_StencilReference(-1),
      m_AppliedDepthFunction(kGlesResetDepthFunction)
{
    // The special objects come from the same Create methods as the others, so a caller asking for
    // an equal description gets these very pointers. The maps must exist by now, because creation
    // stores into them.
    m_DefaultDepth = CreateDepthState(GfxDepthState{0, kFuncDisabled});
    GfxBlendState noColor = DefaultBlendDescription();
    for (GfxBlendTarget& target : noColor.targets)
        target.writeMask = 0;
    m_NoColorWrite = CreateBlendState(noColor);
    MakeDefaultsCurrent();
}

DeviceStateGLES::~DeviceStateGLES()
{
    if (s_CurrentState == this)
        s_CurrentState = nullptr;
    // Frees the records together with the maps, so pointers handed out by the Create methods end
    // here.
    KESTU_DELETE(m_Maps, kMemGfxDevice);
}

DeviceBlendStateGLES* DeviceStateGLES::CreateBlendState(const GfxBlendState& description)
{
    // try_emplace leaves an existing record alone and reports whether it made a new one, so the
    // translation runs once per description.
    auto [node, inserted] = m_Maps->blend.try_emplace(description);
    if (inserted)
        TranslateBlendState(description, node->second);
    return &node->second;
}

DeviceDepthStateGLES* DeviceStateGLES::CreateDepthState(const GfxDepthState& description)
{
    auto [node, inserted] = m_Maps->depth.try_emplace(description);
    if (inserted)
        TranslateDepthState(description, node->second);
    return &node->second;
}

DeviceStencilStateGLES* DeviceStateGLES::CreateStencilState(const GfxStencilState& description)
{
    auto [node, inserted] = m_Maps->stencil.try_emplace(description);
    if (inserted)
        TranslateStencilState(description, node->second);
    return &node->second;
}

DeviceRasterStateGLES* DeviceStateGLES::CreateRasterState(const GfxRasterState& description)
{
    // Raster state needs no translation: the record holds the description, and SetRasterState
    // reads its fields directly.
    auto [node, inserted] = m_Maps->raster.try_emplace(description);
    if (inserted)
        node->second.sourceState = description;
    return &node->second;
}

const DeviceBlendStateGLES* DeviceStateGLES::WithColorWriteMask(const DeviceBlendStateGLES* state, uint8_t writeMask)
{
    // All targets are tested, not just the first: with masks 0 and 15 and a wanted mask of 0, the
    // second still has to change.
    bool same = true;
    for (const GfxBlendTarget& target : state->sourceState.targets)
        same = same && target.writeMask == writeMask;
    if (same)
        return state;
    GfxBlendState description = state->sourceState;
    for (GfxBlendTarget& target : description.targets)
        target.writeMask = writeMask;
    return CreateBlendState(description);
}

const DeviceDepthStateGLES* DeviceStateGLES::WithDepthWrite(const DeviceDepthStateGLES* state, bool depthWrite)
{
    // Edits a copy, because the object is shared by everyone who asked for the same description; a
    // change in place would also make it disagree with its map key.
    GfxDepthState description = state->sourceState;
    description.depthWrite = depthWrite ? 1 : 0;
    return CreateDepthState(description);
}

const DeviceStencilStateGLES* DeviceStateGLES::WithStencilWriteMask(const DeviceStencilStateGLES* state, uint8_t writeMask)
{
    GfxStencilState description = state->sourceState;
    description.writeMask = writeMask;
    return CreateStencilState(description);
}

void DeviceStateGLES::SetBlendState(const DeviceBlendStateGLES* state, const GlesRenderTargetFacts& targets)
{
    // Missing colour storage outranks the request, and a null request then starts from the current
    // object; with storage, null changes nothing. In the last branch, states that differ in blend
    // factors but write no colour share one object, so moving between them sends nothing.
    if (targets.colorWithoutStorage)
        state = WithColorWriteMask(state != nullptr ? state : m_Blend, 0);
    else if (state == nullptr)
        return;
    else if (state->sourceState.targets[0].writeMask == 0)
        state = m_NoColorWrite;
    if (state == m_Blend)
        return;
    const DeviceBlendStateGLES* previous = m_Blend;
    m_Blend = state;

    GlesLayer& layer = *m_Layer;
    const GlesEntryPoints& api = layer.GetEntryPoints();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t flags = state->sourceState.flags;
    // The exclusive or leaves a bit set where the two flag words differ, so this is true when
    // separate targets were switched on or off.
    const bool separateChanged = ((flags ^ previous->sourceState.flags) & kBlendSeparateTargets) != 0;

    if (state->blendingNeeded != 0)
    {
        // While blending is off, factors and equations are not sent, so GL may hold those of a
        // state older than the previous one. Switching blending on therefore sends everything. A
        // change between separate and common targets does too, since one mode writes by index and
        // the other writes all buffers at once.
        const bool everything = previous->blendingNeeded == 0 || separateChanged;
        if (previous->blendingNeeded == 0)
            layer.Enable(kGlesBlend);
        const bool perTarget = (flags & kBlendSeparateTargets) != 0 && caps.hasSeparateMRTBlend;
        // A target count of 0 still handles the first target, and the upper bound keeps the index
        // inside the arrays. Without per-target blending one pass with the unindexed calls covers
        // all buffers.
        const int32_t count = perTarget ? std::max(1, std::min(targets.activeTargetCount, kMaxSupportedRenderTargets)) : 1;
        for (int32_t i = 0; i < count; ++i)
        {
            const GfxBlendTarget& source = state->sourceState.targets[i];
            const GfxBlendTarget& before = previous->sourceState.targets[i];
            const GlesBlendTargetGL& gl = state->targets[i];
            const GLuint index = static_cast<GLuint>(i);
            const uint8_t mask = source.writeMask;
            if (everything || mask != before.writeMask)
            {
                if (perTarget)
                    api.glColorMaski(index, Channel(mask, 3), Channel(mask, 2), Channel(mask, 1), Channel(mask, 0));
                else
                    api.glColorMask(Channel(mask, 3), Channel(mask, 2), Channel(mask, 1), Channel(mask, 0));
            }
            if (everything || FactorsDiffer(gl, previous->targets[i]))
            {
                if (perTarget)
                    api.glBlendFuncSeparatei(index, gl.srcFactor, gl.dstFactor, gl.srcAlphaFactor, gl.dstAlphaFactor);
                else
                    api.glBlendFuncSeparate(gl.srcFactor, gl.dstFactor, gl.srcAlphaFactor, gl.dstAlphaFactor);
            }
            if (everything || source.blendOp != before.blendOp || source.blendOpAlpha != before.blendOpAlpha)
            {
                // Advanced equations take the colour equation alone, and only
                // where the device has them; min and max need their capability.
                if ((gl.equationKind & kGlesBlendEquationAdvanced) != 0)
                {
                    if (caps.hasBlendAdvanced)
                    {
                        if (perTarget)
                            api.glBlendEquationi(index, gl.colorEquation);
                        else
                            api.glBlendEquation(gl.colorEquation);
                    }
                }
                else if ((gl.equationKind & kGlesBlendEquationMinMax) == 0 || caps.hasBlendMinMax)
                {
                    if (perTarget)
                        api.glBlendEquationSeparatei(index, gl.colorEquation, gl.alphaEquation);
                    else
                        api.glBlendEquationSeparate(gl.colorEquation, gl.alphaEquation);
                }
            }
        }
    }
    else
    {
        // Factors and equations have no effect now and stay as they are, but the colour mask still
        // governs writes. It is also sent when the separate flag changed, because masks set by
        // index may differ from that of target 0.
        if (previous->blendingNeeded != 0)
            layer.Disable(kGlesBlend);
        const uint8_t mask = state->sourceState.targets[0].writeMask;
        if (mask != previous->sourceState.targets[0].writeMask || separateChanged)
            api.glColorMask(Channel(mask, 3), Channel(mask, 2), Channel(mask, 1), Channel(mask, 0));
    }

    // Not compared with the previous object, since repeated enables are caught by the layer's own
    // cache.
    if ((flags & kBlendAlphaToCoverage) != 0)
        layer.Enable(kGlesSampleAlphaToCoverage);
    else
        layer.Disable(kGlesSampleAlphaToCoverage);
}

void DeviceStateGLES::SetDepthState(const DeviceDepthStateGLES* state, const GlesRenderTargetFacts& targets)
{
    // Without depth storage the request is overruled by the default object, which does not write
    // depth. Null selects the same object here, whereas null keeps the current one in
    // SetBlendState.
    if (targets.depthWithoutStorage || state == nullptr)
        state = m_DefaultDepth;
    if (state == m_Depth && state->depthFunc == m_AppliedDepthFunction)
        return;
    const DeviceDepthStateGLES* previous = m_Depth;
    m_Depth = state;
    const GlesEntryPoints& api = m_Layer->GetEntryPoints();
    if (state->depthFunc != m_AppliedDepthFunction)
    {
        api.glDepthFunc(state->depthFunc);
        m_AppliedDepthFunction = state->depthFunc;
    }
    if (state->sourceState.depthWrite != previous->sourceState.depthWrite)
        api.glDepthMask(state->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void DeviceStateGLES::SetStencilState(const DeviceStencilStateGLES* state, int32_t reference)
{
    // The reference is not part of the object, so the same object with a reference going from 1 to
    // 2 counts as a change.
    if (state == nullptr || (state == m_Stencil && reference == m_StencilReference))
        return;
    m_Stencil = state;
    m_StencilReference = reference;
    m_Layer->SetStencilState(state, reference);
}

void DeviceStateGLES::SetRasterState(const DeviceRasterStateGLES* state, const GfxDevice::RenderState& base)
{
    if (state == nullptr)
        state = m_Raster;
    // The summed bias is cut to a whole number: an object bias of 1 plus a global 1.5 gives 2.
    // Each new sum becomes a record of its own in the map.
    if (base.globalDepthBias != 0.0f || base.globalSlopeDepthBias != 0.0f)
    {
        const GfxRasterState& description = state->sourceState;
        state = CreateRasterState(GfxRasterState{description.cullMode,
                                                 static_cast<int32_t>(static_cast<float>(description.depthBias) + base.globalDepthBias),
                                                 description.slopeScaledDepthBias + base.globalSlopeDepthBias});
    }
    // Comes after the bias step and copies the bias from its result, so both overrides end up in
    // one record.
    if (base.forceCullMode != kCullUnknown)
    {
        const GfxRasterState& description = state->sourceState;
        state = CreateRasterState(GfxRasterState{base.forceCullMode, description.depthBias, description.slopeScaledDepthBias});
    }
    if (state == m_Raster)
        return;
    const DeviceRasterStateGLES* previous = m_Raster;
    m_Raster = state;
    const GfxRasterState& now = state->sourceState;
    const GfxRasterState& before = previous->sourceState;
    if (now.cullMode != before.cullMode)
        m_Layer->SetCullMode(now.cullMode);
    // glPolygonOffset takes the slope factor first and the constant units second. A change from
    // bias 2 to 0 sends the zeros and then switches the offset off.
    if (now.depthBias != before.depthBias || now.slopeScaledDepthBias != before.slopeScaledDepthBias)
    {
        m_Layer->GetEntryPoints().glPolygonOffset(now.slopeScaledDepthBias, static_cast<GLfloat>(now.depthBias));
        if (now.depthBias != 0 || now.slopeScaledDepthBias != 0.0f)
            m_Layer->Enable(kGlesPolygonOffsetFill);
        else
            m_Layer->Disable(kGlesPolygonOffsetFill);
    }
}

void DeviceStateGLES::MakeDefaultsCurrent()
{
    // Requires that GL already holds these values: later Set calls compare with these objects and
    // would skip a difference that exists in GL alone.
    m_Depth = m_DefaultDepth;
    m_Blend = CreateBlendState(DefaultBlendDescription());
    m_Stencil = CreateStencilState(DefaultStencilDescription());
    m_Raster = CreateRasterState(DefaultRasterDescription());
}

void DeviceStateGLES::ResetStateObjects(GlesContextDefaults& contexts)
{
    // With -1 stored, the default stencil object with reference 0 still counts as a change after
    // the reset and reaches the layer.
    m_StencilReference = -1;
    m_Layer->ResetState(contexts);
    m_AppliedDepthFunction = kGlesResetDepthFunction;
    MakeDefaultsCurrent();
}
