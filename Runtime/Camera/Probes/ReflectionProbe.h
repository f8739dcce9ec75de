#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class RenderTexture;
class Texture;
struct ReflectionProbeRenderRecord;

enum ReflectionProbeType : int32_t
{
    kReflectionProbeTypeCube = 0,
    kReflectionProbeTypeCard = 1,
};

enum ReflectionProbeMode : int32_t
{
    kReflectionProbeModeBaked = 0,
    kReflectionProbeModeRealtime = 1,
    kReflectionProbeModeCustom = 2,
};

enum ReflectionProbeTimeSlicing : int32_t
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};

// A box of the scene captured into a cubemap that shaders sample for their
// reflections. While enabled on an active game object it is in the reflection
// probe manager's list, which gives it its culling entry and runs its refreshes.
// The fields are the manager's; the probe only holds them. Main thread.
class ReflectionProbe : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(ReflectionProbe, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit ReflectionProbe(MemoryLabel label);
    ~ReflectionProbe() override;

    static void InitializeClass();
    // Destroys the manager.
    static void CleanupClass();

    void Reset() override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The texture shaders see, by mode: custom, the override or the published
    // realtime result, baked; none for an unknown mode (logged).
    Texture* GetTexture() const;
    // Queues a refresh with the manager and returns the render id (the frame
    // of the request); see ReflectionProbeManager::RequestRefresh.
    int32_t RequestRefresh(int32_t timeSlicing, PPtr<Texture> targetOverride, bool force);
    // The world box: position plus centre offset, half the absolute size.
    AABB GetWorldBounds() const;
    Vector3f GetPosition() const;
    // The decode values of GetTexture with the probe's intensity; (0, 0) ones without a texture.
    Vector4f GetHDRDecodeValues() const;

    // ---- what the manager reads and keeps
    int32_t type = kReflectionProbeTypeCube;
    int32_t mode = kReflectionProbeModeBaked;
    int32_t refreshMode = 0;
    int32_t timeSlicing = kReflectionProbeAllFacesAtOnce;
    int32_t resolution = 128;
    int32_t importance = 1;
    Vector3f size = Vector3f(10.0f, 10.0f, 10.0f);
    Vector3f centerOffset = Vector3f(0.0f, 0.0f, 0.0f);
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.47451f, 0.0f);
    PPtr<Texture> bakedTexture;
    PPtr<Texture> customTexture;
    float intensity = 1.0f;
    float blendDistance = 1.0f;
    bool hdr = true;
    bool boxProjection = false;
    bool occlusionCulling = true;

    bool refreshPending = false;
    int32_t completedFrame = -1;
    int32_t renderID = -1;
    int32_t cullingIndex = -1;
    int32_t renderState = 0;
    bool realtimeTextureValid = false;
    RenderTexture* realtimeTexture = nullptr;
    ReflectionProbeRenderRecord* inFlightRecord = nullptr;
    PPtr<Texture> targetOverride;
};

template <class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(type, "m_Type");
    transfer.Transfer(mode, "m_Mode");
    transfer.Transfer(refreshMode, "m_RefreshMode");
    transfer.Transfer(timeSlicing, "m_TimeSlicingMode");
    transfer.Transfer(resolution, "m_Resolution");
    transfer.Transfer(importance, "m_Importance");
    transfer.Transfer(size, "m_BoxSize");
    transfer.Transfer(centerOffset, "m_BoxOffset");
    transfer.Transfer(nearClip, "m_NearClip");
    transfer.Transfer(farClip, "m_FarClip");
    transfer.Transfer(shadowDistance, "m_ShadowDistance");
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(clearFlags, "m_ClearFlags");
    transfer.Transfer(backgroundColor, "m_BackGroundColor");
    transfer.Transfer(bakedTexture, "m_BakedTexture");
    transfer.Transfer(customTexture, "m_CustomBakedTexture");
    transfer.Transfer(intensity, "m_IntensityMultiplier");
    transfer.Transfer(blendDistance, "m_BlendDistance");
    transfer.Transfer(hdr, "m_HDR");
    transfer.Transfer(boxProjection, "m_BoxProjection");
    transfer.Transfer(occlusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
}
