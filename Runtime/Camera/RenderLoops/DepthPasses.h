#pragma once
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class RenderNodeQueue;
class Shader;
class SharedMaterialData;
struct ShaderPassContext;

// The replacement handed to the passes: a shader and the id of the tag its
// sub-shaders are chosen by (0 or less: its first sub-shader for everything).
struct ReplacementShaderTag
{
    Shader* shader = nullptr;
    int32_t tag = 0;
};

// Depth pass flags.
constexpr int32_t kDepthPassNoDynamicBatching = 1 << 0;

// The sub-shader an object of slotShader draws with under the replacement:
// without one the slot shader's active sub-shader; otherwise the
// replacement's first sub-shader whose tag has the value the material
// overrides it with, else the slot shader's value; -1 draws nothing.
int32_t GetReplacementSubShaderIndex(const Shader* slotShader, const ReplacementShaderTag& replacement, SharedMaterialData* material);

// The shadow-caster pass of every opaque object (queue 2500 and below) into
// the active target: over all nodes of the queue (shadows-only renderers
// left out) or over a list. Nothing for no nodes or an empty list.
// Main thread; the slices run on the device's render jobs.
void RenderDepthPassForNodes(RenderNodeQueue& queue, const ReplacementShaderTag& replacement, int32_t flags, ShaderPassContext& passContext);
void RenderDepthPass(const dynamic_array<RenderObjectData>& objects, RenderNodeQueue& queue, const ReplacementShaderTag& replacement, int32_t flags,
                     ShaderPassContext& passContext);
// Every object (shadows-only renderers too) with the replacement shader's
// matching sub-shader, pass by pass. Main thread.
void RenderReplacementPassForNodes(RenderNodeQueue& queue, Shader& replacementShader, const char* tagName, ShaderPassContext& passContext);
void RenderReplacementPass(const dynamic_array<RenderObjectData>& objects, RenderNodeQueue& queue, const ReplacementShaderTag& replacement,
                           ShaderPassContext& passContext);

// How many slices a pass of the items runs in: no more than the render jobs,
// one per 256 items, at least one.
int32_t DepthPassSliceCount(int32_t itemCount, int32_t renderJobCount);
