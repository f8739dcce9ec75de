/*
 * Draws a camera's depth through shadow caster passes, or its objects through a replacement
 * shader. Each entry point builds a PassData, turns nodes or listed objects into one PassItem per
 * usable material slot, then lets Execute sort the items and cut them into contiguous slices for
 * the device. RunSlice draws each slice with its own copy of the pass context, while the item list
 * is shared and only read. Preparation filters out slots that cannot be drawn, and the depth
 * slices rely on that filtering.
 */
#include "Runtime/Camera/RenderLoops/DepthPasses.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
constexpr uint32_t kShadowsOnly = 3;
// Each full 256 items allows one more slice, up to the number of render jobs.
constexpr int32_t kItemsPerSlice = 256;
constexpr uint32_t kDepthTransformOddNegativeScale = 1u << 2;
constexpr uint32_t kDepthWordOddNegativeScale = 1u << 15;
constexpr uint32_t kDepthWordFade = 1u << 16;
constexpr uint32_t kDepthWordNegativeFade = 1u << 17;
// The sub-shader index keeps the low 15 bits, so it cannot run into the flags from bit 15 upwards.
constexpr uint32_t kDepthWordSubShaderMask = 0x7FFFu;

// One (node, material slot) of a pass with its packed sort key.
struct PassItem
{
    uint64_t key;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialIndex;
    // Only the replacement sort reads this and the tie-break; the depth sort goes by key and
    // material slot.
    uint32_t rendererSortKey;
    uint16_t tieBreak;
};

// Sub-shader first, then static-batch grouping, a coarse distance, the
// material, the first sub-mesh and the mesh.
uint64_t ItemSortKey(const RenderNode& node, const SharedMaterialData* material, float distance, int32_t subShader)
{
    // The ten top bits of the float are kept: sign, exponent and one mantissa bit. For negative
    // distances the smaller magnitude sorts first: -1.0 gives 766, -1.5 gives 767 and -2.0 gives
    // 768.
    uint32_t distanceBits = 0;
    std::memcpy(&distanceBits, &distance, sizeof(distanceBits));
    const uint64_t meshKey = static_cast<uint32_t>(node.meshKey);
    const uint64_t materialID = material != nullptr ? static_cast<uint32_t>(material->owner) : 0u;
    // Nodes without a static batch get the largest 14-bit value, which places them behind the
    // static batches of the same sub-shader. Static nodes use the low bits of the mesh key, so
    // those sharing a mesh stay together.
    const uint64_t staticBatch = node.staticBatchInfo.subMeshCount != 0 ? (meshKey & 0x3FFFu) : 0x3FFFu;
    // From the low end: mesh in bits 0 to 15, first sub-mesh 16 to 23, material 24 to 31, distance
    // 32 to 41, static batch 42 to 55, sub-shader 56 to 63. Each field is masked or shifted to its
    // width, so a large value wraps within its field instead of spilling into a more important
    // one.
    return (meshKey & 0xFFFFu) | (static_cast<uint64_t>(node.staticBatchInfo.firstSubMesh & 0xFFu) << 16) | (((materialID >> 1) & 0xFFu) << 24) |
           (static_cast<uint64_t>(distanceBits >> 22) << 32) | (staticBatch << 42) | (static_cast<uint64_t>(subShader & 0xFF) << 56);
}

int32_t SubMeshOf(const RenderNode& node, int32_t materialIndex)
{
    // A static batch with fewer sub-meshes than the node has materials repeats its last one: with
    // first 4 and count 2, slot 5 gives sub-mesh 5. With a count of zero the slot is simply added
    // to the first sub-mesh.
    const int32_t count = node.staticBatchInfo.subMeshCount;
    return node.staticBatchInfo.firstSubMesh + (count != 0 && materialIndex >= count ? count - 1 : materialIndex);
}

int32_t SlotQueue(const RenderNodeMaterial& slot)
{
    // A slot's own queue wins whenever it is not negative; the shader's queue comes next, and 2000
    // stands in when there is no runtime shader.
    if (slot.customRenderQueue >= 0)
        return slot.customRenderQueue;
    const Shader* shader = slot.material != nullptr ? slot.material->shader : nullptr;
    const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetRenderQueue() : 2000;
}

Matrix4x4f CurrentWorldToCamera()
{
    RenderManager* registry = GetRenderManagerPtr();
    Object* current = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    // The current camera is held as a plain Object, so its type is checked before the cast. With
    // no camera the identity is used, and the sort distance becomes the world-space z.
    if (current != nullptr && current->IsDerivedFrom(&NativeType::Camera))
        return static_cast<Camera*>(current)->GetWorldToCameraMatrix();
    return Matrix4x4f::identity;
}

float CameraSpaceZ(const Matrix4x4f& worldToCamera, const RenderNode& node)
{
    // Only the matrix's third row is needed, applied to the centre of the bounds, so every slot of
    // a node shares one distance.
    const Vector3f center = node.worldAABB.GetCenter();
    return worldToCamera.Get(2, 0) * center.x + worldToCamera.Get(2, 1) * center.y + worldToCamera.Get(2, 2) * center.z + worldToCamera.Get(2, 3);
}

bool DynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->enableDynamicBatching;
}

// One depth or replacement pass: its items over one queue.
struct PassData
{
    explicit PassData(RenderNodeQueue& q) : queue(q), items(kMemTempJobAlloc) {}
    // Held by reference, so the queue has to outlive the pass; items store node indices into it,
    // not copies of nodes.
    RenderNodeQueue& queue;
    dynamic_array<PassItem> items;
    Matrix4x4f worldToCamera;
    bool dynamicBatching = true;
    bool depth = true;
    ReplacementShaderTag replacement;
};

void AddDepthItem(PassData& pass, const RenderNode& node, int32_t nodeIndex, int32_t slot, float distance)
{
    const RenderNodeMaterial& material = node.materials[slot];
    // Slots beyond the opaque range leave no depth; replacement passes have no such limit.
    if (SlotQueue(material) > kRenderQueueOpaqueLast)
        return;
    const Shader* slotShader = material.material != nullptr ? material.material->shader : nullptr;
    const int32_t subShader = GetReplacementSubShaderIndex(slotShader, pass.replacement, material.material);
    if (subShader < 0)
        return;
    // Without a replacement the slot's own shader supplies the caster pass. The cast is needed
    // because PassItem stores a non-const pointer for the later pass look-up.
    Shader* shader = pass.replacement.shader != nullptr ? pass.replacement.shader : const_cast<Shader*>(slotShader);
    int32_t passIndex = -1;
    // Dropping slots that lack a caster pass here is what lets RenderDepthSlice dereference the
    // pass without checking it again.
    if (shader == nullptr || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
        return;
    pass.items.push_back(PassItem{ItemSortKey(node, material.material, distance, subShader), nodeIndex, subShader, shader, slot, node.rendererSortKey,
                                  node.sortTieBreak});
}

void AddReplacementItem(PassData& pass, const RenderNode& node, int32_t nodeIndex, int32_t slot, float distance)
{
    const RenderNodeMaterial& material = node.materials[slot];
    const Shader* slotShader = material.material != nullptr ? material.material->shader : nullptr;
    const int32_t subShader = GetReplacementSubShaderIndex(slotShader, pass.replacement, material.material);
    // A negative index means the slot has no counterpart in the replacement shader, so the object
    // is left out for this slot.
    if (subShader < 0)
        return;
    pass.items.push_back(PassItem{ItemSortKey(node, material.material, distance, subShader), nodeIndex, subShader, pass.replacement.shader, slot,
                                  node.rendererSortKey, node.sortTieBreak});
}

void AddItem(PassData& pass, const RenderNode& node, int32_t nodeIndex, int32_t slot, float distance)
{
    if (pass.depth)
        AddDepthItem(pass, node, nodeIndex, slot, distance);
    else
        AddReplacementItem(pass, node, nodeIndex, slot, distance);
}

void PrepareFromNodes(PassData& pass)
{
    const int32_t count = pass.queue.GetNodeCount();
    pass.items.reserve(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = pass.queue.GetNode(i);
        // Renderers that exist only to cast shadows are not visible to the camera and must not
        // write its depth. Only this node path tests for them; an object list is taken as its
        // caller built it.
        if (pass.depth && ((node.flags & kRendererCastShadowsMask) >> kRendererCastShadowsShift) == kShadowsOnly)
            continue;
        const float distance = CameraSpaceZ(pass.worldToCamera, node);
        for (int32_t slot = 0; slot < node.materialCount; ++slot)
            AddItem(pass, node, i, slot, distance);
    }
}

void PrepareFromObjects(PassData& pass, const dynamic_array<RenderObjectData>& objects)
{
    pass.items.reserve(objects.size());
    for (const RenderObjectData& object : objects)
    {
        const RenderNode& node = pass.queue.GetNode(object.nodeIndex);
        // Each object names one slot, unlike the node path, which walks all of them. The bound
        // check skips an index past the node's materials, and the object's own distance key
        // replaces the computed camera-space z.
        if (object.materialIndex < node.materialCount)
            AddItem(pass, node, object.nodeIndex, object.materialIndex, object.distanceKey);
    }
}

// One slice of a pass, run by the device on one of its render jobs.
struct PassSlice : GfxAsyncCommand
{
    // A copy per slice, because drawing switches keywords and slices may run on different jobs.
    ShaderPassContext passContext;
    int32_t first = 0;
    int32_t count = 0;
};

void SetFrontFace(GfxDevice& device, const RenderNode& node)
{
    device.SetInvertWindingFromTransform((node.transformType & kDepthTransformOddNegativeScale) != 0);
}

void RenderDepthSlice(GfxDevice& device, const PassData& pass, PassSlice& slice)
{
    RenderNodeQueue& queue = pass.queue;
    BatchRenderer batch(queue.GetNodes(), queue, pass.dynamicBatching, true, slice.passContext.jobifiedRendering);
    device.SetViewMatrix(pass.worldToCamera);
    // Shadow caster passes are used here for camera depth, so the light's shadow bias is zeroed
    // before any of them draws.
    device.GetBuiltinParamValues().Vector(kShaderVecLightShadowBias) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    device.GetBuiltinParamValues().dirty = true;
    const SharedMaterialData* previousMaterial = nullptr;
    const Plexform::Pass* previousPass = nullptr;
    // Real state words use only bits 0 to 17, so this value matches none. The first item breaks
    // the batch in any case, since its caster pass is never null.
    uint32_t previousWord = 0xFFFFFFFFu;
    for (int32_t i = slice.first; i < slice.first + slice.count; ++i)
    {
        const PassItem& item = pass.items[i];
        const RenderNode& node = queue.GetNode(item.nodeIndex);
        SharedMaterialData* material = node.materials[item.materialIndex].material;
        int32_t passIndex = -1;
        Plexform::Pass* casterPass = item.shader->GetShadowCasterPass(item.subShaderIndex, passIndex);
        // Packs the state that a batch must share. Sub-shader 2 with an odd negative scale and a
        // fade of -0.5 gives 0x38002; with no flip and a fade of 0.5 it gives 0x10002.
        const uint32_t word = (static_cast<uint32_t>(item.subShaderIndex) & kDepthWordSubShaderMask) |
                              ((node.transformType & kDepthTransformOddNegativeScale) != 0 ? kDepthWordOddNegativeScale : 0u) |
                              (node.lodFade != 0.0f ? kDepthWordFade : 0u) | (node.lodFade < 0.0f ? kDepthWordNegativeFade : 0u);
        // Only the first difference is reported, in the order material, pass, state word. Within
        // the word a changed winding bit takes precedence over fade or sub-shader changes.
        BatchBreakReason reason = kBatchBreakNone;
        if (material != previousMaterial)
            reason = kBatchBreakMaterial;
        else if (casterPass != previousPass)
            reason = kBatchBreakPass;
        else if (word != previousWord)
            reason = ((word ^ previousWord) & kDepthWordOddNegativeScale) != 0 ? kBatchBreakOddNegativeScale : kBatchBreakOtherState;
        const uint8_t batchingByte = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
        // The batch is asked only when the pass state matches; a state change has already settled
        // the matter.
        if (reason == kBatchBreakNone)
            reason = batch.CanAddToBatch(node, batchingByte);
        if (reason != kBatchBreakNone)
        {
            // Pending objects must be drawn before the keywords, winding and pass change, as they
            // were gathered under the previous state. The new state is then remembered for the
            // next comparison.
            batch.Flush(reason);
            previousMaterial = material;
            previousPass = casterPass;
            previousWord = word;
            // A positive fade turns on the cross-fade keyword and a negative one the percentage
            // keyword. A fade of zero turns both off, so nothing carries over from the previous
            // batch.
            slice.passContext.keywords.Set(kKeywordLODFadeCrossfade, (word & kDepthWordFade) != 0 && (word & kDepthWordNegativeFade) == 0);
            slice.passContext.keywords.Set(kKeywordLODFadePercentage, (word & kDepthWordNegativeFade) != 0);
            SetFrontFace(device, node);
            if (material != nullptr)
                batch.ApplyPass(slice.passContext, *material, *item.shader, *casterPass, passIndex, batchingByte, false, nullptr);
        }
        batch.Add(RenderNodeBatchEntry{item.nodeIndex, SubMeshOf(node, item.materialIndex)});
    }
    // The last batch has no following state change to flush it, so it is ended here.
    batch.End();
    slice.passContext.keywords.Disable(kKeywordInstancingOn);
}

void RenderReplacementSlice(GfxDevice& device, const PassData& pass, PassSlice& slice)
{
    RenderNodeQueue& queue = pass.queue;
    BatchRenderer batch(queue.GetNodes(), queue, pass.dynamicBatching, true, slice.passContext.jobifiedRendering);
    device.SetViewMatrix(pass.worldToCamera);
    for (int32_t i = slice.first; i < slice.first + slice.count; ++i)
    {
        const PassItem& item = pass.items[i];
        const RenderNode& node = queue.GetNode(item.nodeIndex);
        SharedMaterialData* material = node.materials[item.materialIndex].material;
        const Plexform::RuntimeShader* runtime = item.shader->GetRuntimeShader();
        // Unlike depth items, replacement items are stored without checking the material or the
        // runtime shader, so both are tested before drawing, together with the sub-shader range.
        if (material == nullptr || runtime == nullptr || item.subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        SetFrontFace(device, node);
        const Plexform::SubShader* subShader = runtime->GetSubShader(item.subShaderIndex);
        // Every pass of the sub-shader is drawn for one item before the next item starts, so an
        // item with three passes makes three single draws and no batch is gathered across items.
        for (int32_t p = 0; p < subShader->GetPassCount(); ++p)
            batch.RenderSingle(slice.passContext, *material, *item.shader, *subShader->GetPass(p), p, nullptr, item.nodeIndex,
                               SubMeshOf(node, item.materialIndex), false);
    }
    slice.passContext.keywords.Disable(kKeywordInstancingOn);
}

void RunSlice(GfxAsyncCommand& command, void* userData)
{
    const PassData& pass = *static_cast<const PassData*>(userData);
    // The downcast holds because Execute submits nothing but PassSlice commands. A command without
    // a device falls back to the global one.
    PassSlice& slice = static_cast<PassSlice&>(command);
    GfxDevice& device = command.device != nullptr ? *command.device : GetGfxDevice();
    if (pass.depth)
        RenderDepthSlice(device, pass, slice);
    else
        RenderReplacementSlice(device, pass, slice);
}

void Execute(PassData& pass, ShaderPassContext& passContext)
{
    if (pass.depth)
    {
        // Sorting has to come before slicing, since each slice is just a range of this array.
        // Equal keys are settled by material slot.
        std::sort(pass.items.begin(), pass.items.end(), [](const PassItem& a, const PassItem& b) {
            return a.key != b.key ? a.key < b.key : a.materialIndex < b.materialIndex;
        });
    }
    else
    {
        // Here the renderer's sort key outranks the packed key, so explicit ordering beats
        // grouping by state. Among equal keys the higher tie-break goes first.
        std::sort(pass.items.begin(), pass.items.end(), [](const PassItem& a, const PassItem& b) {
            if (a.rendererSortKey != b.rendererSortKey)
                return a.rendererSortKey < b.rendererSortKey;
            return a.key != b.key ? a.key < b.key : a.tieBreak > b.tieBreak;
        });
    }
    GfxDevice& device = GetGfxDevice();
    const int32_t itemCount = static_cast<int32_t>(pass.items.size());
    const int32_t jobCount = GetGlobalPassContext().jobifiedRendering ? std::max(1, device.GetRenderJobCount()) : 1;
    const int32_t sliceCount = DepthPassSliceCount(itemCount, jobCount);
    dynamic_array<PassSlice*> slices(kMemTempJobAlloc);
    // The division rounds down and the last slice takes the remainder: 700 items with four jobs
    // make three slices of 233, 233 and 234.
    const int32_t perSlice = itemCount / sliceCount;
    for (int32_t i = 0; i < sliceCount; ++i)
    {
        PassSlice* slice = KESTU_NEW(PassSlice, kMemTempJobAlloc)();
        slice->device = nullptr;
        slice->release = nullptr;
        slice->passContext.CopyFrom(passContext);
        slice->first = i * perSlice;
        slice->count = i == sliceCount - 1 ? itemCount - slice->first : perSlice;
        slices.push_back(slice);
    }
    // The pointer array is reinterpreted rather than converted, so GfxAsyncCommand must stay the
    // first base of PassSlice. The slices are deleted right after this call and the pass lives in
    // the caller's frame, so the device must be done with both when it returns.
    device.ExecuteAsyncCommands(JobFence(), reinterpret_cast<GfxAsyncCommand* const*>(slices.data()), static_cast<uint32_t>(sliceCount), &RunSlice,
                                &pass);
    for (PassSlice* slice : slices)
        KESTU_DELETE(slice, kMemTempJobAlloc);
}

PassData MakePass(RenderNodeQueue& queue, bool depth, const ReplacementShaderTag& replacement, bool dynamicBatching)
{
    PassData pass(queue);
    pass.depth = depth;
    pass.replacement = replacement;
    // The camera is read once, when the pass is made, so sorting and all slices use the same view
    // matrix.
    pass.worldToCamera = CurrentWorldToCamera();
    // Dynamic batching needs the caller's consent and the build setting, and is turned off under
    // jobified rendering.
    pass.dynamicBatching = dynamicBatching && DynamicBatchingEnabled() && !GetGlobalPassContext().jobifiedRendering;
    return pass;
}
}

// Picks the sub-shader for a slot, or -1 to leave the slot out. With no replacement it is the slot
// shader's active sub-shader; with a replacement but no tag it is sub-shader 0; otherwise the
// tag's value is matched against the replacement's sub-shaders.
int32_t GetReplacementSubShaderIndex(const Shader* slotShader, const ReplacementShaderTag& replacement, SharedMaterialData* material)
{
    const Plexform::RuntimeShader* slot = slotShader != nullptr ? slotShader->GetRuntimeShader() : nullptr;
    if (replacement.shader == nullptr)
        return slot != nullptr ? slot->GetActiveSubShaderIndex() : -1;
    if (replacement.tag <= 0)
        return 0;
    int32_t value = 0;
    if (material != nullptr)
    {
        // A positive override on the material takes precedence over the slot shader's own tag,
        // which is looked up only when no such override was found.
        const MaterialOverrideTag* own = material->FindOverrideTag(replacement.tag);
        if (own != material->OverrideTagsEnd() && own->value > 0)
            value = own->value;
    }
    if (value <= 0 && slot != nullptr)
        value = slot->FindTag(replacement.tag, true);
    if (value <= 0)
        return -1;
    return replacement.shader->FindSubShaderWithTagValue(replacement.tag, value);
}

int32_t DepthPassSliceCount(int32_t itemCount, int32_t renderJobCount)
{
    // No items give one slice, 255 items still one, 256 allow two, and 1000 items with eight jobs
    // give four. The outer maximum keeps the result at one or more, which Execute needs for its
    // division.
    return std::max(1, std::min(renderJobCount, itemCount / kItemsPerSlice + 1));
}

void RenderDepthPassForNodes(RenderNodeQueue& queue, const ReplacementShaderTag& replacement, int32_t flags, ShaderPassContext& passContext)
{
    // An empty queue returns before the camera is read or anything is sent to the device; the
    // replacement entry points have no such exit and still submit one empty slice.
    if (queue.GetNodeCount() == 0)
        return;
    PassData pass = MakePass(queue, true, replacement, (flags & kDepthPassNoDynamicBatching) == 0);
    PrepareFromNodes(pass);
    Execute(pass, passContext);
}

void RenderDepthPass(const dynamic_array<RenderObjectData>& objects, RenderNodeQueue& queue, const ReplacementShaderTag& replacement, int32_t flags,
                     ShaderPassContext& passContext)
{
    if (objects.empty())
        return;
    PassData pass = MakePass(queue, true, replacement, (flags & kDepthPassNoDynamicBatching) == 0);
    PrepareFromObjects(pass, objects);
    Execute(pass, passContext);
}

void RenderReplacementPassForNodes(RenderNodeQueue& queue, Shader& replacementShader, const char* tagName, ShaderPassContext& passContext)
{
    // A null or empty tag name becomes tag 0, which selects the replacement's first sub-shader for
    // every slot.
    const ReplacementShaderTag replacement{&replacementShader, tagName != nullptr && tagName[0] != '\0' ? Plexform::GetShaderTagID(tagName) : 0};
    PassData pass = MakePass(queue, false, replacement, true);
    PrepareFromNodes(pass);
    Execute(pass, passContext);
}

void RenderReplacementPass(const dynamic_array<RenderObjectData>& objects, RenderNodeQueue& queue, const ReplacementShaderTag& replacement,
                           ShaderPassContext& passContext)
{
    // The replacement must carry a shader here, as each item stores that pointer and the slice
    // dereferences it.
    PassData pass = MakePass(queue, false, replacement, true);
    PrepareFromObjects(pass, objects);
    Execute(pass, passContext);
}
