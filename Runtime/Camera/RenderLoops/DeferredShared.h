#pragma once
// The deferred loops' object order and their built-in materials.
#include <cstdint>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/KeptMaterials.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Material;
class Shader;
class SharedMaterialData;
struct RenderNode;
namespace Plexform
{
class Pass;
}

// What the deferred loops compare before each object to skip a pass set-up
// that would change nothing.
struct DeferredDrawState
{
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    const Plexform::Pass* pass = nullptr;
    uint32_t subShaderWord = 0;
    uint32_t lightmapWord = 0;
    uint8_t stencil = 0;
    bool operator==(const DeferredDrawState& o) const
    {
        return material == o.material && shader == o.shader && pass == o.pass && subShaderWord == o.subShaderWord && lightmapWord == o.lightmapWord &&
               stencil == o.stencil;
    }
};

// The deferred loops' opaque order: sort key, queue, static batches first
// (and among them by batch key, mesh and first sub-mesh), the distance
// bucket when front to back, the lightmap; then the deferred shading loop
// sorts by batch key, sub-mesh key (descending) and distance (descending),
// the legacy loop puts the sub-mesh key, distance and tie-break of equal
// batch keys before the batch key.
bool CompareDeferredObjects(const RenderObjectData& a, const RenderObjectData& b, const RenderNode* nodes, bool frontToBack, bool legacy);

class Camera;
struct CameraRenderingState;
// The rendering state whose temporary built-in textures a loop takes: the
// current camera stack's, else (a camera rendered outside any stack) one of
// the render loops' own, released when the camera's loop ends.
CameraRenderingState& DeferredRenderingState(const Camera& camera);
void ReleaseOwnRenderingState();

// Each unit's kept materials, destroyed at clean-up.
void DestroyDeferredShadingMaterials();
void DestroyDeferredLightingMaterials();
void DestroyDepthNormalsMaterial();
void DestroyLegacyDeferredMaterial();
void DestroyMotionVectorMaterial();

