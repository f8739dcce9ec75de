#pragma once
// Drawing a light's shadow map from its job header once the matrix job has
// finished: the temporary texture, the clears, one pass per cascade, cube
// face or spot view, and the casters sorted and drawn in device render jobs,
// at most one job per 128 casters of a cascade or face.
#include <atomic>
#include <cstdint>

#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"

class RenderTexture;

// Casters a render job of one cascade or face draws, at least.
constexpr int32_t kShadowCastersPerRenderJob = 128;
// The normal bias of directional soft shadows grows by this factor.
constexpr float kSoftShadowNormalBiasScale = 3.65f;
// Pass masks of the light events: faces 1 << f, cascades 64 << c, spot 1024.
constexpr uint32_t kShadowEventMaskAllFaces = 63;
constexpr uint32_t kShadowEventMaskAllCascades = 960;
constexpr uint32_t kShadowEventMaskSpot = 1024;

// One render job's share of a header's casters: its own pass context and
// caster slice. Reference counted; created with one reference.
class ShadowMapJobHeaderScratch : public GfxAsyncCommand
{
public:
    ShadowMapJobHeaderScratch();
    virtual ~ShadowMapJobHeaderScratch();
    ShadowMapJobHeaderScratch(const ShadowMapJobHeaderScratch&) = delete;
    ShadowMapJobHeaderScratch& operator=(const ShadowMapJobHeaderScratch&) = delete;
    // Nothing to do after the job: the scratch lives until RenderShadowMap
    // releases it.
    virtual void AfterJob() {}

    void Retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Any thread; the last release frees the scratch.
    void Release();

    std::atomic<int32_t> referenceCount{1};
    ShaderPassContext passContext;
    dynamic_array<ShadowCaster> casters;
    int32_t cascadeIndex = 0;  // cascade (directional), face (point), 0 (spot)
    bool allowDynamicBatching = false;
};

// Renders the header's map; null when no texture is got or its surfaces
// cannot be made (the light is then drawn unshadowed). Main thread.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext, uint32_t extraActivationFlags);

// The render-job body: draws the scratch's casters on the job's device.
void DrawShadowCastersJob(ShadowMapJobHeaderScratch& scratch, const ShadowMapJobHeader& header);

// Sorts and draws the casters that go into cascade or face index (those
// whose visibility entry has bit 0, when a visibility list is given, else
// whose cascade mask has the index's bit). Render job.
void DrawShadowCasters(int32_t index, ShadowMapJobHeaderScratch& scratch, const ShadowMapJobHeader& header, const uint8_t* visibility);

// Sort key of one caster draw: two-sided state and material first, then the
// batching field, then the first static sub-mesh or depth and sub-mesh.
uint64_t ShadowCasterSortKey(const RenderNode& node, const ShadowCasterDraw& draw, const AABB& bounds, const Matrix4x4f& cullWorldToClip);

// The normal bias of a directional cascade.
float DirectionalShadowNormalBias(const ShadowMapJobHeader& header);
