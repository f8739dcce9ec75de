#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Material;
struct RenderLoopContext;
struct ShaderPassContext;

// One probe box as the deferred reflections draw it.
struct DeferredReflectionProbe
{
    AABB box;
    TextureID texture;
    Vector4f hdrDecode;
    Vector3f position;
    float blendDistance;
    int32_t importance;
    bool boxProjection;
};

// The cube probes of the manager whose boxes the camera sees, in drawing
// order: importance ascending, then the larger box first.
void CollectDeferredReflectionProbes(const RenderLoopContext& context, std::vector<DeferredReflectionProbe>& out);

// Into the active reflections target, over the G-buffer's stencil: the
// default reflection (unless the scene has none of its own), then every
// visible probe blended over it by its alpha. Main thread.
void DrawDeferredReflectionVolumes(const RenderLoopContext& context, Material& material, ShaderPassContext& passContext);
