/*
 * Draws reflections into the active target: a full-screen default reflection where the scene has
 * one, then the visible probe boxes blended over it. A draw first writes its cube texture and box
 * into the device's built-in shader values, which the next draw overwrites. Probes are collected
 * and sorted on every call, and that order decides which one shows where boxes overlap. A probe is
 * a cube volume, or a full-screen quad when it spans both the near and the far plane. The stencil
 * limits the drawing to pixels with the object bit.
 */
#include "Runtime/Camera/RenderLoops/DeferredReflectionProbes.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Shaders/Material.h"

namespace deferred_reflection_probes
{
constexpr float kNearPlaneFactor = 1.001f;
constexpr float kFarPlaneFactor = 0.999f;
constexpr float kMinBlendDistance = 0.001f;

// Two settings travel in w components: box projection on or off in the w of cube 0's position, and
// the blend distance in the w of cube 1's position, whose other components are zero.
void SetCubeBuiltins(GfxDevice& device, TextureID texture, const Vector4f& hdrDecode, const Vector3f& boxMin, const Vector3f& boxMax,
                     const Vector4f& position, float blendDistance)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.Vector(kShaderVecSpecCube0HDR) = hdrDecode;
    builtins.Vector(kShaderVecSpecCube0BoxMax) = Vector4f(boxMax.x, boxMax.y, boxMax.z, 0.0f);
    builtins.Vector(kShaderVecSpecCube0BoxMin) = Vector4f(boxMin.x, boxMin.y, boxMin.z, 0.0f);
    builtins.Vector(kShaderVecSpecCube0ProbePosition) = position;
    builtins.Vector(kShaderVecSpecCube1ProbePosition) = Vector4f(0.0f, 0.0f, 0.0f, blendDistance);
    builtins.texEnvs[kShaderTexEnvSpecCube0].textureID = texture;
    builtins.texEnvs[kShaderTexEnvSpecCube0].dimension = kTexDimCube;
    builtins.dirty = true;
}

void DrawFullScreen(GfxDevice& device, const RenderLoopContext& context, uint32_t channels)
{
    GfxViewProjectionSnapshot matrices;
    GfxViewProjectionSnapshot::Capture(matrices, device);
    SetUnitOrthoProjection(device, 0.0f, context.snapshot.farClip);
    // The quad sits a little beyond the near plane so that rounding cannot clip it: with a near
    // clip of 0.3 it lies at 0.3003.
    DrawScreenRectQuad(device, *context.camera, channels, kNearPlaneFactor * context.snapshot.nearClip);
    GfxViewProjectionSnapshot::Restore(matrices);
}

void DrawDefaultReflection(const RenderLoopContext& context, Material& material, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    // Starts as true so that a missing manager counts as having no reflection and takes the early
    // return below.
    bool usedBuiltin = true;
    const TextureID texture = manager != nullptr ? manager->GetDefaultReflectionTextureID(&usedBuiltin) : TextureID();
    const Vector4f decode = manager != nullptr ? manager->GetDefaultReflectionDecodeValues() : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    SetCubeBuiltins(device, texture, decode, Vector3f(infinity, infinity, infinity), Vector3f(-infinity, -infinity, -infinity),
                    Vector4f(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    // These floats stay on the material and the probe draws change them, so they are set again on
    // each call.
    material.SetFloat(RenderLoopShaderProperties::kDeferredLightAsQuad, 1.0f);
    material.SetFloat(RenderLoopShaderProperties::kSrcBlend, 1.0f);
    material.SetFloat(RenderLoopShaderProperties::kDstBlend, 0.0f);
    // Without a reflection of its own the scene keeps the cleared black.
    if (usedBuiltin)
        return;
    const uint32_t channels = material.SetPass(0, passContext, 0);
    if (channels == 0xFFFFFFFFu)
        return;
    device.SetDepthState(device.CreateDepthState(GfxDepthState{0, kFuncAlways}));
    const GfxStencilState stencil = DeferredStencilState(kDeferredStencilObject, 0, kFuncEqual, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep);
    device.SetStencilState(device.CreateStencilState(stencil), kDeferredStencilObject | device.GetStencilRefBits());
    DrawFullScreen(device, context, channels);
}

void DrawProbe(const RenderLoopContext& context, const DeferredReflectionProbe& probe, Mesh* cube, Material& material, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f centre = probe.box.GetCenter();
    const Vector3f extents = probe.box.GetExtent();
    SetCubeBuiltins(device, probe.texture, probe.hdrDecode, centre - extents, centre + extents,
                    Vector4f(probe.position.x, probe.position.y, probe.position.z, probe.boxProjection ? 1.0f : 0.0f),
                    std::max(probe.blendDistance, kMinBlendDistance));

    // The drawn volume includes the blend margin, while the built-ins keep the bare box. Extents
    // of 2 on each axis and a blend distance of 1 give a reach of 3, a cube scaled to 6 and a
    // radius of about 5.2.
    const Vector3f reach = extents + Vector3f(probe.blendDistance, probe.blendDistance, probe.blendDistance);
    const float depth = DeferredViewDepth(context, centre);
    const float radius = Magnitude(reach);
    // The test uses a bounding sphere, so it may report a crossing that the box itself does not
    // make. With near 0.3, far 1000 and radius 2, a centre at depth 5 spans 3 to 7 and crosses
    // neither plane; at depth 1 it spans -1 to 3 and crosses the near one.
    const bool crossesNear = depth - radius <= kNearPlaneFactor * context.snapshot.nearClip;
    const bool crossesFar = depth + radius >= kFarPlaneFactor * context.snapshot.farClip;
    const bool asQuad = crossesNear && crossesFar;
    if (!asQuad && cube == nullptr)
        return;
    Matrix4x4f volume;
    volume.SetScale(reach * 2.0f);
    volume.SetPosition(centre);

    uint8_t readMask = kDeferredStencilObject;
    uint8_t writeMask = 0;
    uint8_t reference = kDeferredStencilObject;
    uint8_t op = kStencilOpKeep;
    // Only a volume between both planes is marked in the stencil. If MarkStencilVolume declines,
    // the probe is drawn on the object bit alone.
    if (!asQuad && !crossesNear && !crossesFar && MarkStencilVolume(device, passContext, 0, kDeferredStencilObject))
    {
        DrawMeshNow(kShaderChannelMaskVertex, *cube, -1, volume, 0);
        SetDeferredColorWrites(device, 0x0F);
        readMask |= kDeferredStencilVolumeBit;
        writeMask = kDeferredStencilVolumeBit;
        reference |= kDeferredStencilVolumeBit;
        // Used for all three stencil outcomes, so the probe's own draw wipes the mark it tests and
        // the next probe does not inherit it.
        op = kStencilOpZero;
    }
    material.SetFloat(RenderLoopShaderProperties::kDeferredLightAsQuad, asQuad ? 1.0f : 0.0f);
    const uint32_t channels = material.SetPass(0, passContext, 0);
    if (channels == 0xFFFFFFFFu)
        return;
    // Near the camera the front faces can be clipped away, so the back faces are drawn instead,
    // where they lie behind the scene's surface.
    if (!asQuad && crossesNear)
        SetDeferredRasterAndDepth(device, kCullFront, kFuncGreater);
    device.SetStencilState(device.CreateStencilState(DeferredStencilState(readMask, writeMask, kFuncEqual, op, op, op)),
                           reference | device.GetStencilRefBits());
    if (asQuad)
        DrawFullScreen(device, context, channels);
    else
        DrawMeshNow(channels, *cube, -1, volume, 0);
}
}  // namespace deferred_reflection_probes

using namespace deferred_reflection_probes;

void CollectDeferredReflectionProbes(const RenderLoopContext& context, std::vector<DeferredReflectionProbe>& out)
{
    out.clear();
    const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (manager == nullptr)
        return;
    Plane planes[kMaxCullingPlanes];
    Matrix4x4f worldToClip;
    MultiplyMatrices4x4(&context.snapshot.projection, &context.snapshot.worldToCamera, &worldToClip);
    ExtractProjectionPlanes(worldToClip, planes);
    const ReflectionProbeCullingData& culling = manager->GetCullingData();
    // The arrays are walked in step and the shorter one ends the loop.
    for (size_t i = 0; i < culling.bounds.size() && i < culling.probes.size(); ++i)
    {
        if (!IntersectAABBFrustum(culling.bounds[i], planes))
            continue;
        const ReflectionProbeShadingData& data = culling.probes[i];
        out.push_back(DeferredReflectionProbe{culling.bounds[i], data.texture, data.hdrDecode, data.localToWorld.GetPosition(), data.blendDistance,
                                              data.importance, data.boxProjection != 0});
    }
    // Later draws cover earlier ones, so importance 2 ends up over importance 1, and at equal
    // importance a small box shows inside a large one. Full ties keep the manager's order.
    std::stable_sort(out.begin(), out.end(), [](const DeferredReflectionProbe& a, const DeferredReflectionProbe& b) {
        if (a.importance != b.importance)
            return a.importance < b.importance;
        return SqrMagnitude(a.box.GetExtent()) > SqrMagnitude(b.box.GetExtent());
    });
}

void DrawDeferredReflectionVolumes(const RenderLoopContext& context, Material& material, ShaderPassContext& passContext)
{
    DrawDefaultReflection(context, material, passContext);
    std::vector<DeferredReflectionProbe> probes;
    CollectDeferredReflectionProbes(context, probes);
    if (probes.empty())
        return;
    // From here a probe mixes with what is below it: at alpha 0.25 the result is a quarter probe
    // and three quarters of what was there.
    material.SetFloat(RenderLoopShaderProperties::kSrcBlend, static_cast<float>(kBlendSrcAlpha));
    material.SetFloat(RenderLoopShaderProperties::kDstBlend, static_cast<float>(kBlendOneMinusSrcAlpha));
    Mesh* cube = FindBuiltinCubeMesh();
    for (const DeferredReflectionProbe& probe : probes)
        DrawProbe(context, probe, cube, material, passContext);
}
