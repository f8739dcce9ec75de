/*
 * Orders the objects of the deferred loops and supplies the rendering state they take temporary
 * textures from. The comparison is a chain of keys in which the first difference decides. The
 * fallback state is one static object, so it serves one use at a time: DeferredRenderingState
 * claims it, and ReleaseOwnRenderingState must follow before its settings can be taken afresh.
 */
#include "Runtime/Camera/RenderLoops/DeferredShared.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace
{
CameraRenderingState s_OwnState;
bool s_OwnStateInUse = false;

// The distance key's top byte: objects of about the same distance.
uint32_t DeferredCoarseDistance(float key)
{
    // For positive floats this byte steps at each factor of four: 2.0 up to just under 8.0 gives
    // 0x40, and 8.0 gives 0x41.
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof(bits));
    return bits >> 24;
}
}

bool CompareDeferredObjects(const RenderObjectData& a, const RenderObjectData& b, const RenderNode* nodes, bool frontToBack, bool legacy)
{
    if (a.rendererSortKey != b.rendererSortKey)
        return a.rendererSortKey < b.rendererSortKey;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    const RenderNode& na = nodes[a.nodeIndex];
    const RenderNode& nb = nodes[b.nodeIndex];
    const bool staticA = na.staticBatchInfo.subMeshCount != 0;
    const bool staticB = nb.staticBatchInfo.subMeshCount != 0;
    if (staticA != staticB)
        return staticA;
    if (staticA)
    {
        if (a.batchKey != b.batchKey)
            return a.batchKey < b.batchKey;
        if (na.meshKey != nb.meshKey)
            return na.meshKey < nb.meshKey;
        return na.staticBatchInfo.firstSubMesh < nb.staticBatchInfo.firstSubMesh;
    }
    if (frontToBack)
    {
        const uint32_t bucketA = DeferredCoarseDistance(a.distanceKey);
        const uint32_t bucketB = DeferredCoarseDistance(b.distanceKey);
        if (bucketA != bucketB)
            return bucketA < bucketB;
    }
    // The dynamic index fills the high half and so outranks the other: indices 5 and 1 pack to
    // 0x10005.
    const uint32_t lightmapA = static_cast<uint32_t>(na.lightmapIndex) | (static_cast<uint32_t>(na.lightmapIndexDynamic) << 16);
    const uint32_t lightmapB = static_cast<uint32_t>(nb.lightmapIndex) | (static_cast<uint32_t>(nb.lightmapIndexDynamic) << 16);
    if (lightmapA != lightmapB)
        return lightmapA < lightmapB;
    // Unequal batch keys still fall through to the comparison below, so the legacy flag's only
    // effect is the final tie-break.
    if (legacy && a.batchKey == b.batchKey)
    {
        if (a.meshSubsetKey != b.meshSubsetKey)
            return a.meshSubsetKey > b.meshSubsetKey;
        if (a.distanceKey != b.distanceKey)
            return a.distanceKey > b.distanceKey;
        return na.sortTieBreak > nb.sortTieBreak;
    }
    if (a.batchKey != b.batchKey)
        return a.batchKey < b.batchKey;
    if (a.meshSubsetKey != b.meshSubsetKey)
        return a.meshSubsetKey > b.meshSubsetKey;
    return a.distanceKey > b.distanceKey;
}

CameraRenderingState& DeferredRenderingState(const Camera& camera)
{
    if (CameraRenderingState* state = GetCurrentCameraRenderingState())
        return *state;
    if (!s_OwnStateInUse)
    {
        // HDR is read only when the state is claimed; later calls reuse it until the release.
        s_OwnState.hdr = camera.GetHDR() && GetActiveTierGraphicsSettings().useHDR;
        s_OwnStateInUse = true;
    }
    return s_OwnState;
}

void ReleaseOwnRenderingState()
{
    if (!s_OwnStateInUse)
        return;
    s_OwnState.ReleaseTemporaryTextures();
    s_OwnStateInUse = false;
}


