#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/InstanceID.h"

class BaseRenderer;
class Material;
class PageAllocator;
class RenderNodeQueue;
class ShaderPropertySheet;
struct LightingSnapshot;
struct RenderNode;

// The world placement the renderer update manager keeps current.
struct RendererTransformInfo
{
    int32_t frameStamp = -1;  // the update manager's frame of the last update, -1 never updated
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f previousWorldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABB::zero;
    AABB localAABB = AABB::zero;
    uint32_t transformType = 0;  // TransformScaleKind bits; kOddNegativeScaleTransform mirrors
};

// The range of a statically batched renderer inside its combined mesh.
struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;  // 0: not statically batched
};

// One node fill: the renderer, its level-of-detail fade, the node to fill
// and the per-node data allocator whose current page holds the material
// slots and the type's draw data.
struct RenderNodeFillRequest
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    int32_t nodeIndex = 0;
    PageAllocator* allocator = nullptr;
};

// What every drawable object carries: the renderer components and the
// renderers that live for one frame. Culling, the renderer scene and the
// node fills see only this part. Main thread, except that the node fills
// read it (and write the light-probe index) in jobs, one job per renderer.
class BaseRenderer
{
public:
    explicit BaseRenderer(uint32_t rendererType);
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // ---- the interface, in slot order
    virtual ~BaseRenderer();
    // Fills node request.nodeIndex; answers that index, or -1 for no node.
    // The base body is the shared fill: basics, probes from the frame's
    // lighting snapshot, materials, no draw data or callbacks.
    virtual int32_t FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request);
    virtual void InvokeVisibilityCallbacks();
    virtual void RendererBecameVisible() { m_RendererFlags |= kRendererVisibleBit; }
    virtual void RendererBecameInvisible() { m_RendererFlags &= ~kRendererVisibleBit; }
    virtual int32_t GetLayer() const = 0;
    virtual int32_t GetMaterialCount() const = 0;
    // Callers keep index in [0, material count).
    virtual InstanceID GetMaterialInstanceID(int32_t index) const = 0;
    virtual int32_t GetSubMeshIndex(int32_t materialIndex) const { return materialIndex; }
    // The object a statically batched renderer's combined mesh is; none here.
    virtual InstanceID GetOwnerObject() const { return kInstanceIDNone; }
    virtual void KeepPreviousMatrix() { m_TransformInfo.previousWorldMatrix = m_TransformInfo.worldMatrix; }
    virtual int32_t GetRenderGroupEntryCount() const { return 1; }
    // The entry argument is ignored: one sort override word serves every entry.
    virtual uint32_t GetRenderGroupIndex(int32_t entry) const;
    virtual void SetRenderGroupIndex(int32_t entry, uint32_t groupIndex);
    virtual uint32_t GetRenderGroupOrder(int32_t entry) const;
    virtual void SetRenderGroupOrder(int32_t entry, uint32_t order);
    // The sort key in the low half, the sort override word in the high half.
    virtual uint64_t GetSortingData(int32_t entry) const;
    virtual void SetSortingData(int32_t entry, uint64_t data);
    // What the renderer scene asks beyond that: a renderer whose addition was
    // deferred while the scene was busy joins (or not) as its state says now.
    virtual void RefreshSceneState() = 0;
    // The owning component's instance ID for renderer components, else 0.
    virtual InstanceID GetRendererInstanceID() const { return kInstanceIDNone; }

    // ---- the shared fill steps (main thread or a node-fill job)
    static void FillRenderNodeBasics(const BaseRenderer& renderer, const RendererTransformInfo& info, RenderNode& node, float lodFade);
    static void FillRenderNodeProbes(BaseRenderer& renderer, const RendererTransformInfo& info, const LightingSnapshot& lighting, RenderNode& node);
    // May load a missing material: main thread.
    static bool FillRenderNodeMaterials(const BaseRenderer& renderer, PageAllocator& allocator, RenderNode& node);
    // The material a node-fill job looked up last. The renderers of a run
    // mostly share their materials, and every look-up in the object map takes
    // the map's lock, on which the job workers then queue. It holds for one
    // run of one job (no object is destroyed while the fill jobs run).
    struct MaterialLookup
    {
        InstanceID id = kInstanceIDNone;
        Material* material = nullptr;
    };
    // Never loads; false (every reference it took released) when a material
    // is missing or not built yet: the node is then not drawn.
    static bool FillRenderNodeMaterialsJob(const BaseRenderer& renderer, PageAllocator& allocator, RenderNode& node, MaterialLookup* lookup = nullptr);
    static void DisableNodeProbes(RenderNode& node);

    // ---- fields and their accessors
    uint32_t GetRendererType() const { return m_RendererFlags & kRendererTypeMask; }
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }
    bool IsVisibleInAnyCamera() const { return (m_RendererFlags & kRendererVisibleBit) != 0; }
    bool HasBakedLightmap() const { return m_LightmapIndex < kLightmapIndexRealtimeOnly; }
    const RendererTransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    uint32_t GetFlag(uint32_t mask, int shift) const { return (m_RendererFlags & mask) >> shift; }
    void SetFlag(uint32_t mask, int shift, uint32_t value) { m_RendererFlags = (m_RendererFlags & ~mask) | ((value << shift) & mask); }
    ShadowCastingMode GetShadowCastingMode() const
    {
        return static_cast<ShadowCastingMode>(GetFlag(kRendererCastShadowsMask, kRendererCastShadowsShift));
    }
    uint32_t GetLightProbeUsage() const { return GetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift); }
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }

    RendererTransformInfo m_TransformInfo;
    StaticBatchInfo m_StaticBatchInfo;
    uint32_t m_RendererSortKey = kDefaultRendererSortKey;
    uint32_t m_SortOverrideWord = kDefaultSortOverrideWord;
    // One counted reference, or null.
    ShaderPropertySheet* m_CustomProperties = nullptr;
    Vector4f m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f m_LightmapTilingOffsetDynamic = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    uint16_t m_LightmapIndex = kLightmapIndexNone;
    uint16_t m_LightmapIndexDynamic = kLightmapIndexNone;
    // The tetrahedron last found (the next search's hint); with the
    // custom-SH bit, the renderer's own probe index.
    int32_t m_LightProbeIndex = -1;
    uint32_t m_RendererFlags;  // RendererFlags.h, 24 bits
    InstanceID m_LightProbeVolumeOverride = kInstanceIDNone;  // a GameObject
    InstanceID m_ProbeAnchor = kInstanceIDNone;               // a Transform
    // The renderer's slot in the renderer scene: kept here because the scene
    // moves slots and tells the moved renderer its new handle.
    SceneHandle m_SceneHandle = kInvalidSceneHandle;
};
