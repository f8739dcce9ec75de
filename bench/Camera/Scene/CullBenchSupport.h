#pragma once
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Math/Random.h"
#include "bench/Support/BenchJobWorkers.h"

// What the culling benchmarks share: a renderer that only has bounds, seeded
// random ranges and a job system of a chosen worker count.

class BenchRenderer : public BaseRenderer
{
public:
    BenchRenderer() : BaseRenderer(0) {}
    int32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillRequest&) override { return -1; }
    void RefreshSceneState() override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
};

inline float RandomRange(Rand& random, float low, float high)
{
    return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f;
}
