#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/GI/LightProbeProxyVolumeGrid.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Texture3D;

enum ProxyVolumeBoundingBoxMode : uint32_t
{
    kProxyVolumeBoundsAutomaticLocal = 0,
    kProxyVolumeBoundsAutomaticWorld = 1,
    kProxyVolumeBoundsCustom = 2,
};

// Samples the scene's light probes on a grid over its renderers into a 3D
// texture, so that a large renderer is lit by probe light that varies over
// it. While enabled it is in the proxy-volume manager's list, which updates
// it every frame before culling. The fields are the manager's. Main thread.
class LightProbeProxyVolume : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(LightProbeProxyVolume, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit LightProbeProxyVolume(MemoryLabel label);
    ~LightProbeProxyVolume() override;

    void Reset() override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Modes 0 and 2: the transform's (mode 2 moved to the custom origin);
    // true. Mode 1: identity, false.
    bool GetVolumeLocalToWorld(Matrix4x4f& out) const;
    Matrix4x4f GetVolumeWorldToLocal() const;
    Texture3D* GetCurrentTexture() const;

    uint32_t boundingBoxMode = kProxyVolumeBoundsAutomaticLocal;
    int32_t resolutionMode = 0;             // 0 automatic, 1 custom
    uint32_t refreshMode = 0;               // 0 automatic, 1 every frame, else on request
    int32_t customResolution[3] = {4, 4, 4};
    float probeDensity = 1.0f;
    Vector3f customSize;                    // +infinity on every axis: never set
    Vector3f customOrigin;
    uint32_t probePositionMode = kProxyVolumeCellCorner;

    AABB bounds;                            // in volume space (world for mode 1)
    Vector3f lastWorldMin;
    Vector3f lastWorldMax;
    uint32_t resolution[3] = {1, 1, 1};
    int16_t managerIndex = -1;
    bool dirty = true;
    InstanceID textures[2] = {kInstanceIDNone, kInstanceIDNone};
    int32_t currentTexture = 0;
};

template <class TransferFunction>
void LightProbeProxyVolume::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(boundingBoxMode, "m_BoundingBoxMode");
    transfer.Transfer(resolutionMode, "m_ResolutionMode");
    transfer.Transfer(refreshMode, "m_RefreshMode");
    transfer.Transfer(customResolution[0], "m_ResolutionX");
    transfer.Transfer(customResolution[1], "m_ResolutionY");
    transfer.Transfer(customResolution[2], "m_ResolutionZ");
    transfer.Transfer(probeDensity, "m_ProbeDensity");
    transfer.Transfer(customSize, "m_BoundingBoxSize");
    transfer.Transfer(customOrigin, "m_BoundingBoxOrigin");
    transfer.Transfer(probePositionMode, "m_ProbePositionMode");
}
