#pragma once
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class RenderNodeQueue;
struct ActiveLight;
struct ActiveLights;
struct AABB;
struct RenderNode;

// Fills the queue's per-node light lists from the camera's active lights,
// each list ranked by importance, highest first: jobs of about 500
// node-light pairs (at most 16) after dependsOn, then a combine step.
// Rendering paths 0 and 1 give every node a list; the deferred paths (2, 3)
// only the nodes the forward loop draws. Nothing without nodes or lights.
// The queue and the lights stay untouched until the fence is done. Main
// thread.
void ScheduleRenderNodeLightLists(int32_t renderingPath, RenderNodeQueue& queue, const ActiveLights& lights, JobFence& fence,
                                  const JobFence& dependsOn = JobFence());

// A light's importance for a node whose bounds are centred at c: brightness
// (x 16 with shadows for directional lights), times the falloff at c for
// local lights, plus 1000 / minus 1000 for render modes 1 and 2.
float LightImportance(const ActiveLight& light, float centerX, float centerY, float centerZ);

// Whether the spot light misses the node: by lightmapping, layer, bounds or
// the light's frustum around the node's local bounds. Any thread.
bool IsSpotLightCulled(const ActiveLight& light, uint32_t layerBit, bool lightmapped, const RenderNode& node);
