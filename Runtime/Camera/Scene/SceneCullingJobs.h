#pragma once
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Core/Jobs/JobTypes.h"

// Renderer culling over the culling sources as jobs: each source in ranges
// of at least kMinimumRenderersPerCullingJob nodes (at most 16 jobs), each
// range culling into its own slice of the source's visible list; a combine
// step compacts the slices in range order, so every list comes out in
// ascending index order whatever the split. The parameters and the output
// stay alive and untouched until the fence is done.

// ScheduleJobForEachDepends, or the bodies and the combine right here when
// no job system runs (tools and tests without workers).
void ScheduleSceneJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, const JobFence& dependsOn, JobFunc combine);

// Gives every visible list room for its source's count (TempJobAlloc).
void AllocateCullingOutput(CullingOutput& output, const SceneCullingParameters& parameters);
void FreeCullingOutput(CullingOutput& output);

// One job group per non-empty source, all waited for by fence (empty when
// every source is empty). Main thread.
void ScheduleRendererCullingJobs(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters, CullingOutput& output);
// One source's jobs.
void ScheduleSourceCullingJobs(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters, int source, IndexList& output);

// Run by camera culling once a cull's visible lists are complete (the
// renderer scene marks its visible renderers here). Main thread.
template <typename... Args>
class CallbackArray;
using CullingOutputReadyCallbacks = CallbackArray<const CullingOutput&>;
CullingOutputReadyCallbacks& GetCullingOutputReadyCallbacks();
