/*
 * Gathers node and submesh pairs that can share a draw and hands them to the nodes' draw
 * callbacks. ApplyPass sets the shader state and must come before Add, which queues a pair, draws
 * it alone or drops it if the pass was not applied. CanAddToBatch tells the caller whether a node
 * fits the pending pairs but does not flush by itself. Pending pairs rely on the pass, instancing
 * layout and node identity held in the members, so these are changed after a flush.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/SharedMaterialData.h"

static_assert(sizeof(RenderNodeBatchEntry) == 8, "a pending pair is two 32-bit words");
static_assert(offsetof(BatchRendererBatch, batch) == 0, "batch callbacks read the descriptor as a RenderNodeBatch");

namespace
{
constexpr size_t kReservedPairs = 128;

bool SamePrograms(const SelectedPrograms& a, const SelectedPrograms& b)
{
    return std::equal(std::begin(a.programs), std::end(a.programs), std::begin(b.programs));
}
}  // namespace

// Gives the fade amount and the same amount rounded down to sixteenths, both without sign. For
// -0.3, 0.3 * 16 is 4.8, so the level is 4/16 = 0.25; for 1.0 the cap at 15 gives 0.9375 instead
// of 1.
Vector4f MakeLODFadeVector(float fade)
{
    const float amount = std::fabs(fade);
    const float level = std::min(std::floor(amount * 16.0f), 15.0f) / 16.0f;
    return Vector4f(amount, level, 0.0f, 0.0f);
}

BatchRenderer::BatchRenderer(const RenderNode* nodes, RenderNodeQueue& queue, bool dynamicBatching, bool instancing, bool parallelRendering)
    : m_BuiltinsChanged(nullptr),
      m_Device(&GetGfxDevice()),
      m_PerDrawProperties(kMemTempJobAlloc),
      m_Pending(kMemTempJobAlloc),
      m_DynamicBatchingAllowed(dynamicBatching),
      m_InstancingAllowed(instancing && IsGpuInstancingSupported()),
      m_ParallelRendering(parallelRendering),
      m_Nodes(nodes),
      m_Queue(&queue),
      m_StateByte(kStateSheetFits)
{
    // Points at the device's own dirty flag, so a write through it is seen by the device.
    m_BuiltinsChanged = &m_Device->GetBuiltinParamValues().dirty;
    m_Pending.reserve(kReservedPairs);
}

BatchRenderer::~BatchRenderer()
{
    // End should have drawn everything; a pair still pending is drawn rather than lost.
    End();
    // Must follow End, since the last draw may still read the instancing layout kept in this
    // storage.
    if (m_InstancingStorage != nullptr)
        KESTU_DELETE(m_InstancingStorage, kMemTempJobAlloc);
}

BuiltinShaderParamValues& BatchRenderer::GetBuiltins() { return m_Device->GetBuiltinParamValues(); }

// Makes a pass current for the pairs added next: picks the instancing keywords, applies the
// material and records what Add and CanAddToBatch need to know. A pass that fails to apply is
// remembered in m_ProgramFlags, and Add then drops its pairs.
void BatchRenderer::ApplyPass(ShaderPassContext& passContext, SharedMaterialData& material, Shader& shader, Plexform::Pass& pass,
                              int32_t passIndex, uint8_t nodeBatchingByte, bool multiPass, void* grabState)
{
    // Pending pairs were added under the previous pass.
    Flush(kBatchBreakPass);
    // Renderer, material and pass must all support instancing.
    const bool instancing = m_InstancingAllowed && material.HasFlag(SharedMaterialData::kInstancingVariants) && pass.m_HasInstancingVariant;
    // Keeps the sheet-fits bit and replaces the rest. Bits 1 and 2 of the node's batching byte are
    // stored for CanAddToBatch: a byte of 6 is stored as 3.
    m_StateByte = static_cast<uint8_t>((m_StateByte & kStateSheetFits) | (instancing ? kStateInstancing : 0) |
                                       (((nodeBatchingByte >> 1) & 3u) << kStateNodeBitsShift));

    const bool instanced = (nodeBatchingByte & kNodeBatchingInstanced) != 0 && instancing;
    passContext.keywords.Set(kKeywordInstancingOn, instanced);
    // The two instancing keywords exclude each other, and ordinary instancing wins.
    passContext.keywords.Set(kKeywordProceduralInstancingOn, !instanced && (nodeBatchingByte & kNodeBatchingProceduralInstancing) != 0);

    SelectedPrograms selected;
    m_ProgramFlags = ApplySharedMaterialPass(material, passContext, shader, pass, passIndex, grabState, &selected);
    const uint32_t disableBatching = static_cast<uint32_t>(GetMaterialShaderRuntime().GetBatchingMode(shader)) & 3u;
    const bool applied = m_ProgramFlags != kPassNotAppliedFlags;
    // Packs bit 0 of the program flags, the multi-pass flag and the two-bit batching mode that Add
    // unpacks again.
    m_PassByte = static_cast<uint8_t>((applied ? (m_ProgramFlags & 1u) : 0u) | (multiPass ? kPassMultiPass : 0u) |
                                      (disableBatching << kPassDisableBatchingShift));

    if (applied && passContext.keywords.IsEnabled(kKeywordInstancingOn))
    {
        // The layout depends on the selected programs, so it is kept while they stay the same.
        if (m_Instancing == nullptr || !SamePrograms(selected, m_InstancingLayout))
            RebuildInstancingLayout(selected);
        // Set even when the layout is reused, because another material can select the same
        // programs.
        m_Instancing->SetFallbackSheet(&material.properties);
    }
    else
    {
        // Clearing the pointer turns instancing off and forces a rebuild at the next instanced
        // pass; the storage itself is kept for that.
        m_Instancing = nullptr;
        m_InstancingLayout = SelectedPrograms();
    }
}

// Allocates the storage once and rebuilds it in place. That is possible because ApplyPass has
// already flushed the pairs that used the old layout.
void BatchRenderer::RebuildInstancingLayout(const SelectedPrograms& programs)
{
    if (m_InstancingStorage == nullptr)
        m_InstancingStorage = KESTU_NEW(InstancingProps, kMemTempJobAlloc)();
    const GpuProgramParameters* stages[kShaderTypeCount] = {};
    // Stages without a program, or beyond the shorter of the two counts, stay null.
    for (int i = 0; i < kShaderTypeCount && i < SelectedPrograms::kKindCount; ++i)
        stages[i] = programs.programs[i] != nullptr ? &programs.programs[i]->GetParameters() : nullptr;
    m_InstancingStorage->Build(stages);
    m_Instancing = m_InstancingStorage;
    m_InstancingLayout = programs;
}

// A node without a sheet of its own always fits; one with a sheet needs an active layout that
// accepts it.
bool BatchRenderer::SheetFitsInstancing(const RenderNode& node) const
{
    return node.customProperties == nullptr || (m_Instancing != nullptr && m_Instancing->IsCompatibleSheet(*node.customProperties));
}

void BatchRenderer::ApplyPerDrawProperties()
{
    // Checked here first: most pairs come with no values of their own.
    if (m_PerDrawProperties.GetDynamicData().empty() && m_PerDrawProperties.GetPropertyCount() == 0)
        return;
    ApplyDynamicPropertySheet(*m_Device, m_PerDrawProperties);
}

// Pairs of one batch share both draw callbacks and both batching words, which lets RenderBatch
// take the callback from the first node.
bool BatchRenderer::TakesIdentityOf(const RenderNode& node) const
{
    return node.singleDraw == m_SingleDraw && node.batchDraw == m_BatchDraw && node.batchingData[0] == m_BatchingData[0] &&
           node.batchingData[1] == m_BatchingData[1];
}

// Queues the pair or draws it at once. Callers that want batches split on property differences
// must ask CanAddToBatch first, since a difference in sheets alone causes no flush here.
void BatchRenderer::Add(const RenderNodeBatchEntry& pair)
{
    if (m_ProgramFlags == kPassNotAppliedFlags)
    {
        // Values meant for a draw that does not happen.
        m_PerDrawProperties.GetDynamicData().clear();
        m_PerDrawProperties.Clear(true);
        return;
    }
    if (m_Nodes == nullptr || pair.nodeIndex < 0 || pair.nodeIndex >= m_Queue->GetNodeCount())
        return;
    ApplyPerDrawProperties();
    const RenderNode& node = m_Nodes[pair.nodeIndex];
    if (!TakesIdentityOf(node))
    {
        // Flushed before the members change, as the pending pairs belong to the old identity.
        Flush(kBatchBreakIdentity);
        m_SingleDraw = node.singleDraw;
        m_BatchDraw = node.batchDraw;
        m_BatchingData[0] = node.batchingData[0];
        m_BatchingData[1] = node.batchingData[1];
    }

    if (IsInstancingActive())
    {
        // The first pair sets the property hashes that CanAddToBatch compares later nodes with.
        if (m_Pending.empty())
        {
            m_CustomPropertiesHash = node.propertySheetContentHash;
            m_LayoutKey = node.propertySheetLayoutHash;
            if (m_LayoutKey != 0)
            {
                // A node without a sheet counts as fitting, so customProperties is not null where
                // it is dereferenced below.
                const bool fits = SheetFitsInstancing(node);
                m_StateByte = static_cast<uint8_t>(fits ? (m_StateByte | kStateSheetFits) : (m_StateByte & ~kStateSheetFits));
                // Values the per-instance arrays cannot carry go to the device for the whole batch.
                if (!fits)
                    m_Device->SetShaderPropertiesShared(*node.customProperties);
            }
        }
        m_Pending.push_back(pair);
        return;
    }

    const uint8_t batching = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
    const uint32_t disableBatching = (m_PassByte >> kPassDisableBatchingShift) & 3u;
    // Without instancing, the pass, the node and the shader must all permit batching. The
    // LOD-fading mode rules out just the nodes that are fading at the moment.
    if ((m_PassByte & kPassAllowsBatching) == 0 || (batching & kNodeBatchingDynamic) == 0 || disableBatching == Plexform::kBatchingDisabled ||
        (disableBatching == Plexform::kBatchingDisabledLodFading && node.lodFade != 0.0f))
    {
        DrawAlone(pair);
        return;
    }
    // The batch's sheet is the one of its first node; CanAddToBatch compares with it.
    if (m_Pending.empty())
        m_CustomPropertiesHash = node.propertySheetContentHash;
    m_Pending.push_back(pair);
}

// Flushes first so that earlier pairs are still drawn before this one.
void BatchRenderer::DrawAlone(const RenderNodeBatchEntry& pair)
{
    Flush(kBatchBreakDrawAlone);
    m_CustomPropertiesHash = m_Nodes[pair.nodeIndex].propertySheetContentHash;
    RenderBatch(&pair, 1, m_ProgramFlags);
}

void BatchRenderer::Flush(BatchBreakReason reason)
{
    if (m_Pending.empty())
        return;
    // The reason is recorded only when there was something to draw, so an empty flush keeps the
    // previous one.
    m_LastFlushReason = reason;
    RenderBatch(m_Pending.data(), static_cast<uint32_t>(m_Pending.size()), m_ProgramFlags);
    // Cleared after drawing, because RenderBatch works directly on this array.
    m_Pending.clear();
}

// Needs at least one pair, as it reads the first node. A single pair still takes the batch
// callback when instancing is active, because its values travel through the instancing layout.
void BatchRenderer::RenderBatch(const RenderNodeBatchEntry* pairs, uint32_t count, uint32_t programFlags)
{
    const RenderNode& first = m_Nodes[pairs[0].nodeIndex];
    const bool instancing = IsInstancingActive();
    if ((count == 1 && !instancing) || first.batchDraw == nullptr)
    {
        // A node type without a batch draw gets its pairs one by one.
        for (uint32_t i = 0; i < count; ++i)
        {
            const RenderNode& node = m_Nodes[pairs[i].nodeIndex];
            m_Device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
            if (node.singleDraw != nullptr)
                node.singleDraw(*m_Queue, pairs[i].nodeIndex, programFlags, pairs[i].subMeshIndex);
        }
        return;
    }
    const bool multiPass = (m_PassByte & kPassMultiPass) != 0;
    // Lives on the stack, so the callback must not keep a pointer to it after returning.
    BatchRendererBatch descriptor;
    descriptor.batch.entries = pairs;
    descriptor.batch.count = static_cast<int32_t>(count);
    descriptor.batch.allowDynamicBatching = m_DynamicBatchingAllowed && !multiPass;
    descriptor.mayMerge = !m_ParallelRendering && !multiPass;
    descriptor.instancing = instancing ? m_Instancing : nullptr;
    first.batchDraw(*m_Queue, &descriptor, programFlags);
}

// Applies a pass and draws one pair without touching m_ProgramFlags or m_PassByte. Those still
// describe the last ApplyPass, so call ApplyPass again before the next Add.
void BatchRenderer::RenderSingle(ShaderPassContext& passContext, SharedMaterialData& material, Shader& shader, Plexform::Pass& pass,
                                 int32_t passIndex, void* grabState, int32_t nodeIndex, int32_t subMeshIndex, bool useOwnData)
{
    Flush(kBatchBreakPass);
    // Instancing is switched off before the pass is applied, so that the chosen programs match the
    // plain draw below.
    passContext.keywords.Disable(kKeywordInstancingOn);
    m_StateByte = static_cast<uint8_t>(m_StateByte & ~kStateInstancing);
    m_Instancing = nullptr;
    m_InstancingLayout = SelectedPrograms();

    const uint32_t flags = ApplySharedMaterialPass(material, passContext, shader, pass, passIndex, grabState, nullptr);
    ApplyPerDrawProperties();
    if (flags == kPassNotAppliedFlags || m_Nodes == nullptr || nodeIndex < 0 || nodeIndex >= m_Queue->GetNodeCount())
        return;
    const RenderNode& node = m_Nodes[nodeIndex];
    if (useOwnData && node.drawWithOwnData != nullptr)
    {
        m_Device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        node.drawWithOwnData(*m_Queue, nodeIndex, flags, subMeshIndex, node.customData);
        return;
    }
    const RenderNodeBatchEntry pair{nodeIndex, subMeshIndex};
    RenderBatch(&pair, 1, flags);
}

// Returns kBatchBreakNone if the node may join, otherwise the reason to flush with. It also
// updates the stored layout key and fits bit, so it is not a pure query.
BatchBreakReason BatchRenderer::CanAddToBatch(const RenderNode& node, uint8_t nodeBatchingByte)
{
    const bool instancing = IsInstancingActive();
    if (instancing && ((nodeBatchingByte >> 1) & 3u) != ((m_StateByte & kStateNodeBitsMask) >> kStateNodeBitsShift))
        return kBatchBreakOtherState;
    // Equal content means equal values, so neither the layout nor the instancing state matters.
    if (node.propertySheetContentHash == m_CustomPropertiesHash)
        return kBatchBreakNone;
    if (!instancing)
        return kBatchBreakCustomProperties;
    // A new layout is tested once and the answer kept in the state byte; further nodes with that
    // layout use the stored bit.
    if (node.propertySheetLayoutHash != m_LayoutKey)
    {
        m_LayoutKey = node.propertySheetLayoutHash;
        const bool fits = SheetFitsInstancing(node);
        m_StateByte = static_cast<uint8_t>(fits ? (m_StateByte | kStateSheetFits) : (m_StateByte & ~kStateSheetFits));
        const bool acceptsPerDraw = m_Instancing != nullptr && m_Instancing->GetPerInstancePropertyCount() > 0;
        return fits && acceptsPerDraw ? kBatchBreakNone : kBatchBreakInstancingProperties;
    }
    return (m_StateByte & kStateSheetFits) != 0 ? kBatchBreakNone : kBatchBreakInstancingProperties;
}

void SetFrontFaceSign(GfxDevice& device, bool flipped)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.Vector(kShaderVecWorldTransformParams).w = flipped ? -1.0f : 1.0f;
    // The value was written through a reference, so the block has to be marked as changed by hand.
    builtins.dirty = true;
}

void SetLODFadeOnDevice(GfxDevice& device, ShaderPassContext& passContext, float fade)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.Vector(kShaderVecLODFade) = MakeLODFadeVector(fade);
    builtins.dirty = true;
    uint32_t bits;
    // The raw bits separate the signs: 0.5 is 0x3F000000 and enables crossfade, -0.5 is 0xBF000000
    // and enables percentage. Zero enables neither.
    std::memcpy(&bits, &fade, sizeof(bits));
    // Negative zero counts as no fade.
    passContext.keywords.Set(kKeywordLODFadePercentage, bits > 0x80000000u);
    passContext.keywords.Set(kKeywordLODFadeCrossfade, bits != 0 && bits < 0x80000000u);
}
