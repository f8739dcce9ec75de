/*
 * Finds which probe data a renderer uses and whether the device and settings allow the features
 * built on it. Probe cells and proxy volumes are searched through function pointers, and a null
 * pointer gives the "none" index -1. The frame's volume list is filled by CopyProbeVolumeList and
 * switched on separately by UpdateProbeVolumeEnabled; FindRendererProbeVolume reads both results.
 */
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
ProbeVolumeIndexLookup s_ProbeVolumeIndexLookup = nullptr;

// Room the frame's volume list keeps once it has to grow.
constexpr size_t kProbeVolumeListReserve = 100;
// The built-in shader setting of the motion-vector pass, and the render
// texture format it writes.
constexpr int32_t kMotionVectorsBuiltinShader = 5;
constexpr int32_t kMotionVectorsTextureFormat = 13;

// Calls the lookup without a null test, so the caller has to make sure one is registered.
int32_t VolumeIndexOf(const ProbeVolumeList& volumes, InstanceID object)
{
    if (object == kInstanceIDNone)
        return -1;
    const int32_t index = s_ProbeVolumeIndexLookup(volumes, object);
    // An index outside the list counts as none: with 3 volumes, 0 to 2 pass and 3 becomes -1.
    return index >= 0 && static_cast<size_t>(index) < volumes.volumes.size() ? index : -1;
}
}  // namespace

void FindProbeTetrahedron(const LightingSnapshot& probes, const Vector3f& position, int32_t& hint, RenderNodeProbeCell& out)
{
    std::memset(&out, 0, sizeof(out));
    LightProbeTetrahedronSearch search = GetLightProbeTetrahedronSearch();
    if ((probes.flags & kLightingSnapshotHasProbes) == 0 || search == nullptr)
    {
        // The hint keeps its old value here, and the weights stay zero from the memset.
        out.tetrahedronIndex = -1;
        return;
    }
    search(probes, position, hint, out.weights);
    // The search has updated hint by now, so this has to follow the call.
    out.tetrahedronIndex = hint;
}

void SetCustomProbeIndex(int32_t index, RenderNodeProbeCell& out)
{
    std::memset(&out, 0, sizeof(out));
    out.tetrahedronIndex = index;
}

ProbeVolumeIndexLookup& GetProbeVolumeIndexLookup() { return s_ProbeVolumeIndexLookup; }

int32_t FindRendererProbeVolume(const ProbeVolumeList& volumes, const BaseRenderer& renderer)
{
    if (!volumes.enabled || s_ProbeVolumeIndexLookup == nullptr ||
        renderer.GetFlag(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift) != kLightProbeUsageProxyVolume)
        return -1;
    // Bit 0 does not count: types 8 and 9 are still components of game objects.
    if ((renderer.GetRendererType() & ~1u) <= kLastComponentRendererType)
    {
        const int32_t own = VolumeIndexOf(volumes, renderer.GetRendererInstanceID());
        if (own >= 0)
            return own;
    }
    // Reached for other renderer types too, and when the object has no volume of its own. Without
    // an anchor this gives -1.
    return VolumeIndexOf(volumes, renderer.m_ProbeAnchor);
}

void CopyProbeVolumeList(const LightProbeProxyVolumeData* volumes, int32_t count, ProbeVolumeList& out)
{
    // The sign is tested before the cast, since a negative count would turn into a huge size. A
    // null source empties the list.
    const size_t size = volumes != nullptr && count > 0 ? static_cast<size_t>(count) : 0;
    // Growing from nothing to 5 entries reserves 100, and to 150 reserves 150, so later frames
    // within that room do not allocate.
    if (size > out.volumes.capacity())
        out.volumes.reserve(std::max(size, kProbeVolumeListReserve));
    // The elements need no initial value because the copy below overwrites each of them.
    out.volumes.resize_uninitialized(size);
    std::copy(volumes, volumes + size, out.volumes.begin());
}

bool LightProbeProxyVolumesSupported() { return GetGraphicsCaps().has3DTexture; }

void UpdateProbeVolumeEnabled(ProbeVolumeList& list, bool sceneHasLightProbes)
{
    list.enabled = sceneHasLightProbes && LightProbeProxyVolumesSupported() && GetActiveTierGraphicsSettings().enableLPPV;
}

bool MotionVectorsSupported()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return false;
    const BuiltinShaderSettings& pass = settings->GetBuiltinShaderSettings(kMotionVectorsBuiltinShader);
    if (pass.m_Mode == 0)
        return false;
    const Shader* shader = pass.m_Shader.Get();
    return shader != nullptr && shader->IsSupported() && GetGraphicsCaps().supportsRenderTextureFormat[kMotionVectorsTextureFormat];
}
