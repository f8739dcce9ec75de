#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class LightProbeProxyVolume;

// One volume as the render loops bind it, rebuilt every frame.
struct LightProbeProxyVolumeRenderData
{
    TextureID texture;
    float textureValue;         // 1
    Vector3f center;            // the sampling box, in the volume's space
    Vector3f extents;
    Matrix4x4f worldToVolume;
    bool localSpace;
    bool hasTexture;            // false: the loops use their default entry
};

// The enabled volumes and the frame's render data, in volume index order.
// One global, made on first use; main thread.
class LightProbeProxyVolumeManager
{
public:
    LightProbeProxyVolumeManager();
    ~LightProbeProxyVolumeManager();

    void AddVolume(LightProbeProxyVolume& volume);
    void RemoveVolume(LightProbeProxyVolume& volume);
    const dynamic_array<LightProbeProxyVolume*>& GetVolumes() const { return m_Volumes; }

    // Once per frame before culling: every volume's bounds, resolution and,
    // when supported (probes, device and tier) and due, its resampled texture.
    void Update(bool supported);
    const dynamic_array<LightProbeProxyVolumeRenderData>& GetRenderData() const { return m_RenderData; }
    bool IsSupported() const { return m_Supported; }
    // The index of the volume on the game object (a component: on its game
    // object), or of the volume itself; -1 none. Any thread while the main
    // thread changes no volume.
    int32_t FindVolumeIndex(InstanceID objectOrComponent) const;

    // Marks every automatic-refresh volume for resampling.
    void OnLightProbesChanged();

private:
    void UpdateVolume(LightProbeProxyVolume& volume, int32_t index);
    void Resample(LightProbeProxyVolume& volume, const LightProbeProxyVolumeRenderData& data);

    dynamic_array<LightProbeProxyVolume*> m_Volumes;
    dynamic_array<LightProbeProxyVolumeRenderData> m_RenderData;
    bool m_Supported = false;
};

LightProbeProxyVolumeManager& GetLightProbeProxyVolumeManager();
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManagerPtr();
void DestroyLightProbeProxyVolumeManager();
