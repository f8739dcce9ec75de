#pragma once
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"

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

// The job system with the given worker count; the player's own count is
// put back afterwards so that later benchmarks find the usual one.
class WorkerCountScope
{
public:
    explicit WorkerCountScope(int workers)
    {
        if (GetMainThreadID() == 0)
            SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();
        DestroyJobSystem();
        CreateJobSystemWithWorkers(workers);
    }
    ~WorkerCountScope()
    {
        DestroyJobSystem();
        CreateJobSystem();
    }
};
