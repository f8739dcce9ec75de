/*
 * Turns a renderer's state into a render node: placement and sort keys first, then probe data,
 * then one slot per material. FillRenderNode runs these steps on the main thread, while jobs can
 * use the static steps with the material variant that never loads and answers false when the main
 * thread has to fill the node. The probe step reads and changes the flags that the basics step
 * copied into the node, so their order is fixed. Other units plug in through function pointers
 * kept here, and a null pointer selects a plainer result.
 */
#include <cstring>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererVisibilityCallbacks.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
RendererVisibilityCallbacks s_VisibilityCallbacks[kRendererUpdateTypeCount];
// These pointers start null and are set through the reference-returning accessors below. The fill
// steps read them without a lock, so set them before any fill job runs.
CurrentCameraViewFunction s_CurrentCameraView = nullptr;
LightProbeTetrahedronSearch s_TetrahedronSearch = nullptr;
ReflectionProbeAnchorResolver s_AnchorResolver = nullptr;
LightingSnapshotAmbientSource s_AmbientSource = nullptr;
LightingSnapshotProbeSource s_ProbeSource = nullptr;

// The node's material count and room for its slots (none without a
// material): the allocator opens a page of max(16 n, 32 KiB) when the
// current one is full. Answers the count.
int32_t StartMaterialSlots(const BaseRenderer& renderer, PageAllocator& allocator, RenderNode& node)
{
    // A count below 1 is stored in the node as it is, with a null slot array, but answered as 0 so
    // that the callers' loops make no pass. The slots are not written here; the caller fills them.
    const int32_t count = renderer.GetMaterialCount();
    node.materialCount = count;
    node.materials = count < 1 ? nullptr
                               : static_cast<RenderNodeMaterial*>(allocator.Allocate(sizeof(RenderNodeMaterial) * static_cast<size_t>(count)));
    return count < 1 ? 0 : count;
}

// Takes a reference on the default material's shared data, which is released with the node's other
// slots. Without a default material the slot holds null data.
RenderNodeMaterial DefaultMaterialSlot()
{
    Material* fallback = GetDefaultMaterial();
    return RenderNodeMaterial{fallback != nullptr ? fallback->AcquireSharedMaterialData() : nullptr, -1};
}
} // namespace

RendererVisibilityCallbacks* GetRendererVisibilityCallbacks(uint32_t rendererType)
{
    return rendererType < static_cast<uint32_t>(kRendererUpdateTypeCount) ? &s_VisibilityCallbacks[rendererType] : nullptr;
}

CurrentCameraViewFunction& GetCurrentCameraViewFunction() { return s_CurrentCameraView; }

LightProbeTetrahedronSearch& GetLightProbeTetrahedronSearch() { return s_TetrahedronSearch; }

ReflectionProbeAnchorResolver& GetReflectionProbeAnchorResolver() { return s_AnchorResolver; }

ProbeVolumeIndexResolver& GetProbeVolumeIndexResolver()
{
    static ProbeVolumeIndexResolver s_Resolver = nullptr;
    return s_Resolver;
}

LightingSnapshotAmbientSource& GetLightingSnapshotAmbientSource() { return s_AmbientSource; }

LightingSnapshotProbeSource& GetLightingSnapshotProbeSource() { return s_ProbeSource; }

// Starts from a default snapshot, so a missing source leaves its part at the defaults. The probe
// source runs second and receives the whole snapshot, the ambient part included.
void FillLightingSnapshot(LightingSnapshot& lighting)
{
    lighting = LightingSnapshot();
    if (s_AmbientSource != nullptr)
        s_AmbientSource(lighting.ambientSH);
    if (s_ProbeSource != nullptr)
        s_ProbeSource(lighting);
}

// The type is masked first so that a large value cannot spill into the flags above it. The
// light-probe usage field is cleared last and thus starts at 0 whatever the defaults hold.
BaseRenderer::BaseRenderer(uint32_t rendererType)
    : m_RendererFlags(((rendererType & kRendererTypeMask) + kBaseRendererDefaultFlags) & ~kRendererLightProbeUsageMask)
{
}

BaseRenderer::~BaseRenderer() = default;

uint32_t BaseRenderer::GetRenderGroupIndex(int32_t) const { return m_SortOverrideWord >> kRenderGroupIndexShift; }

// Replaces the index and keeps the order bits. kRendererGroupNone doubles as the mask, so the
// largest index is also the mark for no group, and higher bits of the argument are dropped. With
// the index above 12 order bits, as SortOverrideIndex reads the word, index 3 and order 5 make
// 0x3005.
void BaseRenderer::SetRenderGroupIndex(int32_t, uint32_t groupIndex)
{
    m_SortOverrideWord = ((groupIndex & kRendererGroupNone) << kRenderGroupIndexShift) | (m_SortOverrideWord & kRenderGroupOrderMask);
}

uint32_t BaseRenderer::GetRenderGroupOrder(int32_t) const { return m_SortOverrideWord & kRenderGroupOrderMask; }

// Bits beyond the order field are cut off; unmasked they would change the group index.
void BaseRenderer::SetRenderGroupOrder(int32_t, uint32_t order)
{
    m_SortOverrideWord = (m_SortOverrideWord & ~kRenderGroupOrderMask) | (order & kRenderGroupOrderMask);
}

// The cast comes before the shift because shifting a 32-bit value by 32 is undefined. Override
// word 0x3005 and sort key 7 give 0x0000300500000007.
uint64_t BaseRenderer::GetSortingData(int32_t) const { return (static_cast<uint64_t>(m_SortOverrideWord) << 32) | m_RendererSortKey; }

// The exact inverse of GetSortingData, so a value read from one renderer can be written to
// another.
void BaseRenderer::SetSortingData(int32_t, uint64_t data)
{
    m_RendererSortKey = static_cast<uint32_t>(data);
    m_SortOverrideWord = static_cast<uint32_t>(data >> 32);
}

void BaseRenderer::InvokeVisibilityCallbacks()
{
    RendererVisibilityCallbacks* callbacks = GetRendererVisibilityCallbacks(GetRendererType());
    if (callbacks == nullptr)
        return;
    Object* camera = nullptr;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    // A failed call may already have written its outputs, so both are put back to no camera and
    // the identity matrix.
    if (s_CurrentCameraView == nullptr || !s_CurrentCameraView(camera, worldToCamera))
    {
        camera = nullptr;
        worldToCamera = Matrix4x4f::identity;
    }
    // The callbacks take an array of renderers. A named pointer is needed because the address of
    // this cannot be taken, and it serves as an array of one.
    BaseRenderer* const self = this;
    callbacks->Invoke(&self, 1, camera, worldToCamera);
}

// Answers -1 before writing anything when the queue has no such node or the request brings no
// allocator.
int32_t BaseRenderer::FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request)
{
    RenderNode* node = nodes.GetNodeForWrite(request.nodeIndex);
    if (node == nullptr || request.allocator == nullptr)
        return -1;
    FillRenderNodeBasics(*this, m_TransformInfo, *node, request.lodFade);
    LightingSnapshot lighting;
    FillLightingSnapshot(lighting);
    FillRenderNodeProbes(*this, m_TransformInfo, lighting, *node);
    // May load materials, which ties this whole body to the main thread. The result is always true
    // and needs no check.
    FillRenderNodeMaterials(*this, *request.allocator, *node);
    // The empty draw fields are written out so that nothing an earlier use left in the node would
    // be called or released.
    node->customData = nullptr;
    node->singleDraw = nullptr;
    node->drawWithOwnData = nullptr;
    node->batchDraw = nullptr;
    node->release = nullptr;
    node->batchingData[0] = node->batchingData[1] = 0;
    return request.nodeIndex;
}

// Copies values instead of pointing into the renderer, so later changes to its placement or keys
// do not reach a filled node. The property sheet and the renderer itself are the pointers it
// keeps.
void BaseRenderer::FillRenderNodeBasics(const BaseRenderer& renderer, const RendererTransformInfo& info, RenderNode& node, float lodFade)
{
    node.nodeKind = 0;
    node.meshKey = 0;
    node.sortingFudge = 0.0f;
    node.sortTieBreak = 0;
    node.batchingData[0] = node.batchingData[1] = 0;
    // Names no proxy volume or probe yet, for nodes that do not go through FillRenderNodeProbes.
    node.proxyVolumeIndex = -1;
    node.reflectionProbeIndices[0] = -1;

    node.worldMatrix = info.worldMatrix;
    node.previousWorldMatrix = info.previousWorldMatrix;
    node.worldAABB = info.worldAABB;
    node.localAABB = info.localAABB;
    node.transformType = info.transformType;
    node.staticBatchInfo = renderer.m_StaticBatchInfo;
    node.rendererSortKey = renderer.m_RendererSortKey;
    node.sortOverrideWord = renderer.m_SortOverrideWord;
    node.customProperties = renderer.m_CustomProperties;
    node.lightmapTilingOffset = renderer.m_LightmapTilingOffset;
    node.lightmapTilingOffsetDynamic = renderer.m_LightmapTilingOffsetDynamic;
    node.lightmapIndex = renderer.m_LightmapIndex;
    node.lightmapIndexDynamic = renderer.m_LightmapIndexDynamic;
    node.lightProbeIndex = renderer.m_LightProbeIndex;
    // The node has its own copy of the flags; FillRenderNodeProbes and DisableNodeProbes change
    // that copy and leave the renderer's setting alone.
    node.flags = renderer.m_RendererFlags & kRendererFlagsMask;

    if (ShaderPropertySheet* sheet = node.customProperties)
    {
        // The node is released on whatever thread releases the queue.
        sheet->Retain();
        // Taken at fill time; draw entries build their batch key from the low 20 bits of the
        // content hash. A node without a sheet gets 0 for both hashes.
        node.propertySheetContentHash = sheet->GetContentHash();
        node.propertySheetLayoutHash = sheet->GetLayoutHash();
    }
    else
        node.propertySheetContentHash = node.propertySheetLayoutHash = 0;

    node.lodFade = lodFade;
    node.layer = renderer.GetLayer();
    // Bit 0 does not count: types 8 and 9 are still components, 10 is not.
    node.rendererInstanceID = (renderer.GetRendererType() & ~1u) <= kLastComponentRendererType ? renderer.GetRendererInstanceID() : kInstanceIDNone;
    // Borrowed: unlike the property sheet, no reference is taken. The cast only restores the
    // non-const type of the field.
    node.renderer = const_cast<BaseRenderer*>(&renderer);
}

// Needs the flags from FillRenderNodeBasics already in the node. It also stores the tetrahedron
// found back into the renderer, which is why two jobs must not fill for the same renderer at once.
void BaseRenderer::FillRenderNodeProbes(BaseRenderer& renderer, const RendererTransformInfo& info, const LightingSnapshot& lighting, RenderNode& node)
{
    // The anchor is only looked up: a fill never loads (it may run in a job).
    // One the loading thread still holds has no hierarchy yet and is passed over.
    const Transform* anchor = nullptr;
    if (renderer.m_ProbeAnchor != kInstanceIDNone)
    {
        Object* object = Object::InstanceIDToObjectThreadSafe(renderer.m_ProbeAnchor, 1);
        if (object != nullptr && object->IsDerivedFrom(&NativeType::Transform) &&
            static_cast<const Transform*>(object)->GetTransformAccess().hierarchy != nullptr)
            anchor = static_cast<const Transform*>(object);
    }
    // Without the reflection-probe unit anchored bounds centre on the anchor
    // with the renderer's extents. Index 0 is the anchor probe, 1 its importance.
    node.probeSampleBounds = info.worldAABB;
    node.reflectionProbeIndices[0] = node.reflectionProbeIndices[1] = -1;
    // The light probes are searched at this point: the centre of the bounds, or the anchor's
    // position when there is one, so renderers sharing an anchor sample the same point.
    Vector3f samplePosition = info.worldAABB.GetCenter();
    if (anchor != nullptr)
    {
        samplePosition = anchor->GetPosition();
        node.probeSampleBounds = AABB(samplePosition, info.worldAABB.GetExtent());
        if (s_AnchorResolver != nullptr)
        {
            // Both stay -1 unless the resolver sets them, and they are narrowed to 16 bits when
            // stored.
            int32_t index = -1, importance = -1;
            s_AnchorResolver(*anchor, info.worldAABB, node.probeSampleBounds, index, importance);
            node.reflectionProbeIndices[0] = static_cast<int16_t>(index);
            node.reflectionProbeIndices[1] = static_cast<int16_t>(importance);
        }
    }

    // A renderer asking for a proxy volume it has none of is lit by blended probes.
    node.proxyVolumeIndex = -1;
    uint32_t usage = (node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift;
    const ProbeVolumeIndexResolver volumeIndex = GetProbeVolumeIndexResolver();
    if (usage == kLightProbeUsageProxyVolume && volumeIndex != nullptr)
        node.proxyVolumeIndex = static_cast<int16_t>(volumeIndex(renderer));
    // The fallback is written to the node only. The renderer goes on asking for its volume, so a
    // later fill uses one as soon as the resolver finds it. A node that did get a volume passes
    // both branches and has its probe cell filled too.
    if (usage == kLightProbeUsageProxyVolume && node.proxyVolumeIndex < 0)
    {
        usage = kLightProbeUsageBlendProbes;
        node.flags = (node.flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
    }
    else if (usage == kLightProbeUsageOff || usage == kLightProbeUsageCustom)
        return;

    RenderNodeProbeCell& cell = node.probeCell;
    std::memset(&cell, 0, sizeof(cell));
    // The index is the renderer's own here, not a search hint. Returning now leaves the weights at
    // zero and keeps a search from overwriting m_LightProbeIndex.
    if ((renderer.m_RendererFlags & kRendererCustomSHBit) != 0)
    {
        cell.tetrahedronIndex = renderer.m_LightProbeIndex;
        return;
    }
    // Goes in as the tetrahedron found last time and comes back as the one found now. Without
    // probes or a search function it becomes -1, which also forgets the old hint.
    int32_t hint = renderer.m_LightProbeIndex;
    if ((lighting.flags & kLightingSnapshotHasProbes) != 0 && s_TetrahedronSearch != nullptr)
        s_TetrahedronSearch(lighting, samplePosition, hint, cell.weights);
    else
        hint = -1;
    cell.tetrahedronIndex = hint;
    renderer.m_LightProbeIndex = hint;
}

// A missing material does not fail the fill: its slot takes the default material, so the answer is
// always true.
bool BaseRenderer::FillRenderNodeMaterials(const BaseRenderer& renderer, PageAllocator& allocator, RenderNode& node)
{
    const int32_t count = StartMaterialSlots(renderer, allocator, node);
    RenderNodeMaterial* slots = node.materials;
    for (int32_t i = 0; i < count; ++i)
    {
        Material* material = PPtr<Material>(renderer.GetMaterialInstanceID(i)).Get();
        slots[i] = material != nullptr ? RenderNodeMaterial{material->AcquireSharedMaterialData(), material->GetCustomRenderQueue()} : DefaultMaterialSlot();
    }
    return true;
}

bool BaseRenderer::FillRenderNodeMaterialsJob(const BaseRenderer& renderer, PageAllocator& allocator, RenderNode& node, MaterialLookup* lookup)
{
    const int32_t count = StartMaterialSlots(renderer, allocator, node);
    RenderNodeMaterial* slots = node.materials;
    for (int32_t i = 0; i < count; ++i)
    {
        const InstanceID id = renderer.GetMaterialInstanceID(i);
        // A slot with no material assigned is normal and gets the default. An ID that is set but
        // does not resolve makes the whole fill fail below.
        if (id == kInstanceIDNone)
        {
            slots[i] = DefaultMaterialSlot();
            continue;
        }
        Material* material = nullptr;
        // A miss is remembered as well: the next renderer with that ID gets null without another
        // look-up. The initial none ID cannot match, because it was handled above.
        if (lookup != nullptr && lookup->id == id)
            material = lookup->material;
        else
        {
            material = CheckedObjectCast<Material>(Object::InstanceIDToObjectThreadSafe(id, 1));
            if (lookup != nullptr)
                *lookup = MaterialLookup{id, material};
        }
        SharedMaterialData* data = material != nullptr ? material->TryAcquireSharedMaterialData() : nullptr;
        // References are all or nothing. With four materials and the third failing, i is 2: slots
        // 0 and 1 give their references back, and slots 2 and 3, not yet written, are left alone.
        if (data == nullptr)
        {
            // The main thread fills this node again, loading and building.
            for (int32_t taken = 0; taken < i; ++taken)
                ReleaseSharedMaterialData(slots[taken].material);
            // Emptied so that releasing the node later does not release the same references a
            // second time. The slot memory itself stays with the allocator's page.
            node.materials = nullptr;
            node.materialCount = 0;
            return false;
        }
        slots[i] = RenderNodeMaterial{data, material->GetCustomRenderQueue()};
    }
    return true;
}

// Sets both usage fields to 0 in the node. Call it after FillRenderNodeBasics, which would copy
// the renderer's flags over the change.
void BaseRenderer::DisableNodeProbes(RenderNode& node)
{
    node.flags &= ~(kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask);
    node.proxyVolumeIndex = -1;
    node.reflectionProbeIndices[0] = -1;
}
