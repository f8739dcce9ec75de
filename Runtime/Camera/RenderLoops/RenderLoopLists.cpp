/*
 * Turns a context's render nodes into flat draw entries, split by render queue into an opaque and
 * a transparent list. For each node it settles one sort distance, then for each material slot the
 * shader, sub-shader, queue and sub-mesh, and packs these with the keys that later sorting and
 * batching compare. The context's camera fields must be set up beforehand, because the distances
 * are computed from them. Entries are appended, so existing list contents stay.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"

#include <algorithm>

#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
constexpr uint32_t kCastShadowsOnly = 3;

int32_t ShaderQueue(const Shader* shader)
{
    // A missing shader, or one without runtime data, falls back to queue 2000.
    const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetRenderQueue() : 2000;
}

// The replacement sub-shader's own queue, or its shader's when it has none.
int32_t ReplacementQueue(const Shader& replacement, int32_t subShader)
{
    const Plexform::RuntimeShader* runtime = replacement.GetRuntimeShader();
    // An index past the last sub-shader falls back to the queue of the whole shader. Below, -1
    // marks a sub-shader that has no queue of its own.
    if (runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        return ShaderQueue(&replacement);
    const int32_t own = runtime->GetSubShader(subShader)->m_Queue;
    return own != -1 ? own : runtime->GetRenderQueue();
}
}

int32_t FindReplacementSubShader(const Shader* slotShader, const Shader& replacementShader, int32_t replacementTag)
{
    const Plexform::RuntimeShader* replacement = replacementShader.GetRuntimeShader();
    if (replacement == nullptr || replacement->GetSubShaderCount() == 0)
        return -1;
    if (replacementTag == 0)
        return replacement->GetActiveSubShaderIndex();
    const Plexform::RuntimeShader* slot = slotShader != nullptr ? slotShader->GetRuntimeShader() : nullptr;
    // The slot's shader supplies the value to match. A value of 0 means it lacks the tag, or that
    // there is no shader, and the slot is then not drawn with the replacement.
    const int32_t value = slot != nullptr ? slot->FindTag(replacementTag, true) : 0;
    if (value == 0)
        return -1;
    return replacementShader.FindSubShaderWithTagValue(replacementTag, value);
}

void BuildRenderObjectLists(RenderLoopContext& context, Shader* replacementShader, int32_t replacementTag)
{
    const RenderNodeQueue& queue = *context.renderNodeQueue;
    const dynamic_array<RenderNodeSortOverride>& overrides = queue.GetSortOverrides();
    // Most nodes draw one opaque slot: room for them all up front spares the
    // list its doublings, each a copy of every object so far.
    context.opaqueObjects.reserve(context.opaqueObjects.size() + static_cast<size_t>(std::max<int32_t>(context.nodeCount, 0)));
    for (int32_t nodeIndex = 0; nodeIndex < context.nodeCount; ++nodeIndex)
    {
        const RenderNode& node = context.nodes[nodeIndex];
        // Nodes that only cast shadows add nothing visible and produce no entries.
        if (((node.flags & kRendererCastShadowsMask) >> kRendererCastShadowsShift) == kCastShadowsOnly)
            continue;

        Vector3f center = node.worldAABB.GetCenter();
        uint32_t sortKey = node.rendererSortKey;
        const uint32_t overrideIndex = SortOverrideIndex(node.sortOverrideWord);
        // The index must be in range as well as set. Centre and key are swapped together, so nodes
        // sharing an override are measured from the same point, though each still applies its own
        // fudge.
        if (overrideIndex != kNoSortOverride && overrideIndex < overrides.size())
        {
            center = overrides[overrideIndex].bounds.GetCenter();
            sortKey = overrides[overrideIndex].sortKey;
        }
        // Computed once per node; all of its slots share the distance and depth.
        const SortDistance distance = CalculateSortDistance(context, center, node.sortingFudge);

        for (int32_t slot = 0; slot < node.materialCount; ++slot)
        {
            const RenderNodeMaterial& material = node.materials[slot];
            // Without a replacement, a slot with no material still gets an entry, with a null
            // shader and material ID 0.
            const Shader* slotShader = material.material != nullptr ? material.material->shader : nullptr;
            int16_t subShader = -1;
            if (replacementShader != nullptr)
            {
                const int32_t found = FindReplacementSubShader(slotShader, *replacementShader, replacementTag);
                if (found < 0)
                    continue;
                subShader = static_cast<int16_t>(found);
            }
            // A queue set on the material wins over any shader's, even under replacement; a
            // negative value means none is set.
            int32_t renderQueue = material.customRenderQueue;
            if (renderQueue < 0)
                renderQueue = replacementShader != nullptr ? ReplacementQueue(*replacementShader, subShader) : ShaderQueue(slotShader);

            // A statically batched node keeps drawing its last sub-mesh for
            // slots past its sub-mesh count.
            const uint16_t count = node.staticBatchInfo.subMeshCount;
            // With 3 sub-meshes, slots 0 to 2 map to themselves and slot 4 maps to 2; if
            // firstSubMesh is 5, that draws sub-mesh 7. A count of 0 leaves the slot number as it
            // is.
            const uint16_t offset = (count != 0 && slot >= count) ? static_cast<uint16_t>(count - 1) : static_cast<uint16_t>(slot);

            RenderObjectData entry;
            entry.shader = replacementShader != nullptr ? replacementShader : const_cast<Shader*>(slotShader);
            const uint32_t materialID = material.material != nullptr ? static_cast<uint32_t>(material.material->owner) : 0u;
            const bool instancing = material.material != nullptr && material.material->HasFlag(SharedMaterialData::kInstancingVariants);
            // The low 12 bits of the material ID sit above 20 bits of property hash. ID 5 with
            // hash 0x12345678 gives 0x545678. Materials with instancing leave the hash out, giving
            // 0x500000, so differing property sheets do not separate their keys.
            entry.batchKey = (materialID << 20) | (instancing ? 0u : (node.propertySheetContentHash & 0xFFFFFu));
            entry.nodeIndex = nodeIndex;
            entry.queue = static_cast<int16_t>(renderQueue);
            entry.subMeshIndex = static_cast<uint16_t>(node.staticBatchInfo.firstSubMesh + offset);
            entry.subShaderIndex = subShader;
            entry.materialIndex = static_cast<uint16_t>(slot);
            entry.distanceKey = distance.distanceKey;
            // Negated so that depth grows away from the camera: a z of -10 is stored as 10.
            entry.viewDepth = -distance.cameraZ;
            // Mesh in the upper half, sub-mesh in the lower: mesh key 3 with sub-mesh 7 gives
            // 0x00030007, so equal keys mean the same part of the same mesh key.
            entry.meshSubsetKey = (static_cast<uint32_t>(node.meshKey) << 16) | entry.subMeshIndex;
            entry.rendererSortKey = sortKey;
            entry.sortOverrideWord = node.sortOverrideWord;
            (renderQueue <= kRenderQueueOpaqueLast ? context.opaqueObjects : context.transparentObjects).push_back(entry);
        }
    }
}
