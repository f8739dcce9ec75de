/*
 * Works out sizes and byte offsets for one camera's geometry without allocating device memory. A
 * first pass walks the needs in order, adding requests and advancing running vertex, index and
 * trail totals; a second gives billboards the offset of the shared index list, which is known only
 * once all mesh indices are counted.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPlan.h"

#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"

namespace
{
uint32_t RoundUpToParticleStride(uint32_t value, uint32_t multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}
} // namespace

void PlanParticleGeometry(const ParticleGeometryNeed* needs, size_t count, ParticleGeometryPlan& plan)
{
    plan.requests.clear();
    plan.trailRequests.clear();
    plan.placements.clear();
    plan.placements.resize_initialized(count, ParticleGeometryPlacement{});
    plan.largestQuadCount = 0;

    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
    uint32_t trailBytes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleGeometryNeed& need = needs[i];
        ParticleGeometryPlacement& place = plan.placements[i];
        const bool meshes = need.renderMode == kParticleRenderModeMesh;
        if (need.particleCount == 0 || (meshes && need.meshVertexCount == 0))
            continue;

        // Handled before the mode test below, so that a renderer that draws only trails still gets
        // its strip.
        if (need.trailVertexCount > 0)
        {
            place.trailRequest = static_cast<int32_t>(plan.trailRequests.size());
            place.trailByteOffset = trailBytes;
            plan.trailRequests.push_back({need.trailVertexCount, 0, need.trailStride, static_cast<int32_t>(i)});
            trailBytes += need.trailVertexCount * need.trailStride;
        }
        if (need.renderMode == kParticleRenderModeNone)
            continue;

        // The start is a whole number of this renderer's vertices: with 100 bytes used and a
        // stride of 36 it becomes 108, which is vertex 3.
        place.vertexByteOffset = RoundUpToParticleStride(vertexBytes, need.stride);
        place.request = static_cast<int32_t>(plan.requests.size());
        if (meshes)
        {
            place.indexByteOffset = indexBytes;
            plan.requests.push_back({need.meshVertexCount, need.meshIndexCount, need.stride, static_cast<int32_t>(i)});
            vertexBytes = place.vertexByteOffset + need.stride * need.meshVertexCount;
            indexBytes += 2 * need.meshIndexCount;
        }
        else
        {
            // 5 particles become 8 quads and so 32 vertices, matching the groups of four the
            // generator writes.
            const uint32_t quads = RoundUpToParticleStride(need.particleCount, 4);
            plan.requests.push_back({4 * quads, 0, need.stride, static_cast<int32_t>(i)});
            vertexBytes = place.vertexByteOffset + need.stride * 4 * quads;
            if (quads > plan.largestQuadCount)
                plan.largestQuadCount = quads;
        }
    }

    if (plan.largestQuadCount == 0)
        return;
    // Mesh renderers keep the offsets of their own indices from the first pass.
    for (size_t i = 0; i < count; ++i)
        if (plan.placements[i].request >= 0 && needs[i].renderMode != kParticleRenderModeMesh)
            plan.placements[i].indexByteOffset = indexBytes;
    // No vertices and owner -1 mark the shared list; being last, it shifts no other request's
    // offset.
    plan.requests.push_back({0, static_cast<uint32_t>(ParticleSharedQuadIndexCount(plan.largestQuadCount)), 1, -1});
}
