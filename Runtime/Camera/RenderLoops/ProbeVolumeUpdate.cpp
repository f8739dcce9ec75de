#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GI/LightProbeProxyVolumeManager.h"

// The proxy volumes join the frame before culling: resampled when due on a
// device and tier that draw them, and found by the node preparation.
namespace probe_volume_update
{
void UpdateVolumes()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr())
        manager->Update(LightProbeProxyVolumesSupported() && GetActiveTierGraphicsSettings().enableLPPV);
}

int32_t VolumeIndex(const ProbeVolumeList&, InstanceID object)
{
    const LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr();
    return manager != nullptr ? manager->FindVolumeIndex(object) : -1;
}

const RegisterRuntimeInitializeAndCleanup s_Install(
    [](void*) {
        GetScenePreparationSteps().updateLightProbeProxyVolumes = &UpdateVolumes;
        GetProbeVolumeIndexLookup() = &VolumeIndex;
    },
    [](void*) {
        GetScenePreparationSteps().updateLightProbeProxyVolumes = nullptr;
        GetProbeVolumeIndexLookup() = nullptr;
        DestroyLightProbeProxyVolumeManager();
    });
}  // namespace probe_volume_update
