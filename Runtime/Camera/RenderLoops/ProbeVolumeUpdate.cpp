/*
 * Keeps one shared list of light-probe proxy volumes and offers it to scene preparation and the
 * render loops. Installation places function pointers in the preparation steps and the lookup
 * slots. The update step then rebuilds the list from the volume manager's render data, and
 * renderer lookups and context creation read what it left. A render context holds its own copy, so
 * later rebuilds of the shared list do not reach a render already under way.
 */
#include <algorithm>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GI/LightProbeProxyVolumeManager.h"
#include "Runtime/GI/LightmapSettings.h"

// The proxy volumes join the frame before culling: resampled when due on a
// device and tier that draw them, and found by the node preparation.
namespace probe_volume_update
{
// What node preparation and the loops see of the volumes this frame.
ProbeVolumeList& FrameVolumes()
{
    static ProbeVolumeList s_Volumes(kMemRenderer);
    return s_Volumes;
}

void UpdateVolumes()
{
    ProbeVolumeList& frame = FrameVolumes();
    LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr();
    // With no manager or no volumes the list is emptied and disabled, so that nothing from an
    // earlier frame is still found.
    if (manager == nullptr || manager->GetVolumes().empty())
    {
        frame.volumes.clear();
        frame.enabled = false;
        return;
    }
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    // The enabled flag must be settled first, because the manager's update takes it as its
    // argument.
    UpdateProbeVolumeEnabled(frame, settings != nullptr && settings->HasLightProbes());
    manager->Update(frame.enabled);
    frame.volumes.clear();
    for (const LightProbeProxyVolumeRenderData& source : manager->GetRenderData())
    {
        // A source without a texture still adds an entry holding the defaults, which keeps list
        // positions equal to render data positions. With three sources of which the second has no
        // texture, the third is still at index 2.
        LightProbeProxyVolumeData data = GetDefaultProbeVolumeData();
        if (source.hasTexture)
        {
            data.shTexture = source.texture;
            data.texelSize = source.textureValue;
            data.center = source.center;
            data.extents = source.extents;
            data.worldToObject = source.worldToVolume;
            data.globalSpace = !source.localSpace;
        }
        frame.volumes.push_back(data);
    }
}

int32_t RendererVolume(const BaseRenderer& renderer) { return FindRendererProbeVolume(FrameVolumes(), renderer); }

int32_t VolumeIndex(const ProbeVolumeList&, InstanceID object)
{
    const LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr();
    return manager != nullptr ? manager->FindVolumeIndex(object) : -1;
}

const RegisterRuntimeInitializeAndCleanup s_Install([](void*) { InstallProbeVolumeUpdate(); }, [](void*) { RemoveProbeVolumeUpdate(); });
}  // namespace probe_volume_update

void InstallProbeVolumeUpdate()
{
    GetScenePreparationSteps().updateLightProbeProxyVolumes = &probe_volume_update::UpdateVolumes;
    GetProbeVolumeIndexLookup() = &probe_volume_update::VolumeIndex;
    GetProbeVolumeIndexResolver() = &probe_volume_update::RendererVolume;
}

void RemoveProbeVolumeUpdate()
{
    // The pointers are cleared before the list and the manager go, so no step or lookup is
    // reachable through them once the manager is destroyed.
    GetScenePreparationSteps().updateLightProbeProxyVolumes = nullptr;
    GetProbeVolumeIndexLookup() = nullptr;
    GetProbeVolumeIndexResolver() = nullptr;
    probe_volume_update::FrameVolumes().volumes.clear();
    probe_volume_update::FrameVolumes().enabled = false;
    DestroyLightProbeProxyVolumeManager();
}

void CopyFrameProbeVolumes(ProbeVolumeList& out)
{
    const ProbeVolumeList& frame = probe_volume_update::FrameVolumes();
    CopyProbeVolumeList(frame.volumes.data(), static_cast<int32_t>(frame.volumes.size()), out);
    // The copy call receives only the entries and their count, so the flag is carried over
    // separately.
    out.enabled = frame.enabled;
}

const ProbeVolumeList& FrameVolumesOf(const RenderLoopContext& context)
{
    // Static because a reference to it is returned; contexts without volumes all share this one
    // empty list.
    static const ProbeVolumeList s_None(kMemRenderer);
    return context.probeVolumes != nullptr ? *context.probeVolumes : s_None;
}
