#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"

class GfxDevice;
class InstancingProps;
class RenderNodeQueue;
class Shader;
class SharedMaterialData;
struct BuiltinShaderParamValues;
struct ShaderPassContext;

// Why a pending batch was drawn before the next pair could join it. The
// number never changes what is drawn; it tells the draw-state comparisons of
// the render loops and the per-object setters apart.
enum BatchBreakReason : int32_t
{
    kBatchBreakNone = 0,
    kBatchBreakOtherState = 1,          // another draw-state word, or another instancing variant
    kBatchBreakMaterial = 3,
    kBatchBreakPass = 4,
    kBatchBreakOddNegativeScale = 5,
    kBatchBreakReceiveShadows = 6,
    kBatchBreakLights = 7,
    kBatchBreakCustomProperties = 13,   // the node's own property sheet differs, no instancing
    kBatchBreakInstancingProperties = 14, // the node's sheet does not fit the instancing layout
    kBatchBreakLightmap = 15,
    kBatchBreakSH = 16,
    kBatchBreakReflectionProbes = 17,
    kBatchBreakProbesOcclusion = 18,
    kBatchBreakLODFade = 19,
    kBatchBreakLightmapST = 20,
    kBatchBreakProbeVolume = 21,
    kBatchBreakIdentity = 22,           // another draw callback or batching word
    kBatchBreakDrawAlone = 23,          // the next pair may not batch at all
    kBatchBreakEnd = 24,
};

// Bits of a node's batching byte (the low byte of its first batching word).
constexpr uint8_t kNodeBatchingDynamic = 1u << 0;            // may be combined on the CPU
constexpr uint8_t kNodeBatchingInstanced = 1u << 1;          // may be drawn instanced
constexpr uint8_t kNodeBatchingProceduralInstancing = 1u << 2; // the renderer's own instancing variant

// What a batch callback receives (queue, this record, program flags): the
// pairs in draw order, whether they may be combined on the CPU, whether the
// callback may merge them across jobs, and the instancing layout of the pass
// when the batch is instanced (null otherwise).
struct BatchRendererBatch
{
    RenderNodeBatch batch;        // pairs, count and the dynamic-batching permission
    bool mayMerge;
    const InstancingProps* instancing;
};

// The collector through which a render job draws: the job applies a pass,
// then adds (node, sub-mesh) pairs; consecutive pairs that may share a draw
// go to their node's batch callback together, the others one at a time to
// the single-draw callback. It never sorts, it only breaks batches. Lives on
// one job's stack and draws on the device that was current when it was made
// (the job's device). End draws what is pending; going away does the same,
// so no pair is lost. Temporaries use the temporary-job allocators.
class BatchRenderer
{
public:
    // The program flags of a pass that did not apply.
    static constexpr uint32_t kPassNotAppliedFlags = 0xFFFFFFFFu;

    // instancing holds only where the device can instance; parallelRendering
    // is the job's pass-context flag and forbids merging in callbacks.
    BatchRenderer(const RenderNode* nodes, RenderNodeQueue& queue, bool dynamicBatching, bool instancing, bool parallelRendering);
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // Applies the pass with the material for the node's batching byte: the
    // instancing keywords, the pass (a grab pass grabs instead), then the
    // program flags and pass state the following Add calls check. A pass
    // that does not apply makes every Add a no-op until the next ApplyPass.
    void ApplyPass(ShaderPassContext& passContext, SharedMaterialData& material, Shader& shader, Plexform::Pass& pass, int32_t passIndex,
                   uint8_t nodeBatchingByte, bool multiPass, void* grabState);
    // One node draw; draws the pending pairs first when this one cannot join them.
    void Add(const RenderNodeBatchEntry& pair);
    // Draws the pending pairs.
    void Flush(BatchBreakReason reason);
    // Applies the pass and draws one node outside any batch; useOwnData
    // draws through the node's draw-with-own-data callback when it has one.
    void RenderSingle(ShaderPassContext& passContext, SharedMaterialData& material, Shader& shader, Plexform::Pass& pass, int32_t passIndex,
                      void* grabState, int32_t nodeIndex, int32_t subMeshIndex, bool useOwnData);
    // Draws what is pending.
    void End() { Flush(kBatchBreakEnd); }
    // Whether the node may join the current batch without a new ApplyPass:
    // kBatchBreakNone when it may, else why not.
    BatchBreakReason CanAddToBatch(const RenderNode& node, uint8_t nodeBatchingByte);

    bool HasPendingDraws() const { return !m_Pending.empty(); }
    // The reason of the last flush that drew something (kBatchBreakNone before any).
    BatchBreakReason GetLastFlushReason() const { return m_LastFlushReason; }
    // Values set between draws; applied to the device before the next pair.
    DynamicPropertySheet& GetPerDrawProperties() { return m_PerDrawProperties; }
    GfxDevice& GetDevice() { return *m_Device; }
    BuiltinShaderParamValues& GetBuiltins();
    // Marks the device's built-in values changed.
    void MarkBuiltinsChanged() { *m_BuiltinsChanged = true; }
    bool IsInstancingActive() const { return (m_StateByte & kStateInstancing) != 0; }
    // The per-instance layout of the applied pass while instancing is active.
    InstancingProps* GetInstancingState() { return IsInstancingActive() ? m_Instancing : nullptr; }

private:
    static constexpr uint8_t kStateInstancing = 1u << 0;
    static constexpr uint8_t kStateNodeBitsShift = 2;
    static constexpr uint8_t kStateNodeBitsMask = 3u << kStateNodeBitsShift;
    static constexpr uint8_t kStateSheetFits = 1u << 4;
    static constexpr uint8_t kPassAllowsBatching = 1u << 0;
    static constexpr uint8_t kPassMultiPass = 1u << 1;
    static constexpr uint8_t kPassDisableBatchingShift = 2;

    void ApplyPerDrawProperties();
    void RenderBatch(const RenderNodeBatchEntry* pairs, uint32_t count, uint32_t programFlags);
    void DrawAlone(const RenderNodeBatchEntry& pair);
    bool TakesIdentityOf(const RenderNode& node) const;
    void RebuildInstancingLayout(const SelectedPrograms& programs);
    bool SheetFitsInstancing(const RenderNode& node) const;

    bool* m_BuiltinsChanged;
    GfxDevice* m_Device;
    DynamicPropertySheet m_PerDrawProperties;
    dynamic_array<RenderNodeBatchEntry> m_Pending;
    bool m_DynamicBatchingAllowed;
    bool m_InstancingAllowed;
    bool m_ParallelRendering;
    const RenderNode* m_Nodes;
    RenderNodeQueue* m_Queue;

    // Identity of the node that opened the current batch.
    RenderNodeSingleDraw m_SingleDraw = nullptr;
    RenderNodeBatchDraw m_BatchDraw = nullptr;
    uint32_t m_BatchingData[2] = {0, 0};

    uint32_t m_ProgramFlags = kPassNotAppliedFlags;
    uint8_t m_PassByte = 0;
    uint32_t m_CustomPropertiesHash = 0;
    SelectedPrograms m_InstancingLayout;
    InstancingProps* m_InstancingStorage = nullptr; // made on first instanced pass, temporary-job memory
    InstancingProps* m_Instancing = nullptr;        // m_InstancingStorage while a layout is built
    uint32_t m_LayoutKey = 0;
    uint8_t m_StateByte = 0;
    BatchBreakReason m_LastFlushReason = kBatchBreakNone;
};

// ApplyDynamicPropertySheet (DynamicPropertySheet.h) hands a per-draw sheet to the device.
// The device's front-face sign: -1 for a flipped (odd negative scale) object, else +1.
void SetFrontFaceSign(GfxDevice& device, bool flipped);
// The LOD fade built-in of a fade: (|fade|, its sixteenth below 1, 0, 0).
Vector4f MakeLODFadeVector(float fade);
// The device's LOD fade built-in and the pass context's LOD fade keywords
// for an object drawn on its own with this fade.
void SetLODFadeOnDevice(GfxDevice& device, ShaderPassContext& passContext, float fade);
