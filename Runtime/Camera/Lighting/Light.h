#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/Serialize/SerializeTraitsBitField.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Texture;
class Transform;

// The light component: a behaviour around its SharedLightData. Every setter
// makes the record private first (active-light lists of the frame may hold
// it) and then recomputes what follows from it. While enabled on an active
// game object it is linked into the light manager and its transform is
// watched by the light system. Main thread.
class Light : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Light, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Light(MemoryLabel label);
    ~Light() override;

    // ---- Object and behaviour operations
    void Reset() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- the record
    const SharedLightData& GetLightData() const { return *m_Data; }
    // One more reference for a holder that keeps it past this frame's changes.
    SharedLightData* AcquireLightData() const
    {
        m_Data->Retain();
        return m_Data;
    }
    // Copy on write: a record held elsewhere is copied, this light keeps the copy.
    void UnshareLightData();
    // Unshare; the cookie flag; the derived values; halo and flare.
    void Precalc();
    // Unshare; the matrices from the transform; the derived values.
    void TransformChanged();
    // Runs the manager's whole changed-light pass when this light's transform
    // moved since the last one. Every reader of derived values calls it.
    void EnsureUpToDate();
    // Whether the transform moved since the last pass. Any thread, while the
    // main thread writes no transform.
    bool IsStale() const;
    bool IsInManager() const { return m_ManagerNode.IsInList(); }
    ListNode<Light>& GetManagerNode() { return m_ManagerNode; }
    // Adds, updates or removes the halo entry.
    void UpdateHalo();
    // Lens flares have no registry here: the handle stays -1.
    void UpdateFlare() {}
    uint32_t GetHaloHandle() const { return m_HaloHandle; }

    // ---- settings; each unshares and then runs Precalc
    void SetType(int32_t type);
    int32_t GetType() const { return m_Data->type; }
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Data->color; }
    void SetIntensity(float intensity);
    void SetIndirectMultiplier(float multiplier);
    float GetIndirectMultiplier() const { return m_Data->indirectMultiplier; }
    float GetIntensity() const { return m_Data->intensity; }
    void SetRange(float range);
    float GetRange() const { return m_Data->range; }
    void SetSpotAngle(float degrees);
    float GetSpotAngle() const { return m_Data->spotAngle; }
    void SetCookieSize(float size);
    float GetCookieSize() const { return m_Data->cookieSize; }
    void SetCookie(Texture* texture);
    InstanceID GetCookieID() const { return m_Data->cookie; }
    void SetShadowType(int32_t type);
    int32_t GetShadowType() const { return m_Data->shadowType; }
    void SetShadowStrength(float strength);
    void SetShadowBias(float bias);
    void SetShadowNormalBias(float bias);
    void SetShadowNearPlane(float distance);
    void SetShadowResolution(int32_t setting, int32_t explicitResolution);
    void SetRenderMode(int32_t mode);
    int32_t GetRenderMode() const { return m_Data->renderMode; }
    void SetCullingMask(uint32_t mask);
    uint32_t GetCullingMask() const { return m_Data->cullingMask; }
    void SetLightmappingFlags(int32_t flags);
    int32_t GetLightmappingFlags() const { return m_Data->lightmappingFlags; }
    void SetAreaSize(const Vector2f& size);
    void SetBakedOcclusionChannel(int32_t channel);
    void SetDrawHalo(bool draw);
    bool GetDrawHalo() const { return m_Data->drawHalo; }
    void SetColorTemperature(float kelvin);
    void SetUseColorTemperature(bool use);

    static void InitializeClass();
    static void CleanupClass();

private:
    Transform* GetTransformPtr() const;
    // Unshare, apply, Precalc.
    template <class Setter>
    void Change(Setter setter)
    {
        UnshareLightData();
        setter(static_cast<LightDataFields&>(*m_Data));
        Precalc();
    }

    ListNode<Light> m_ManagerNode;
    SharedLightData* m_Data;   // one reference owned
    InstanceID m_Flare = kInstanceIDNone;
    uint32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
};

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kLightTransferVersion);
    if constexpr (TransferFunction::IsReading())
        UnshareLightData();
    LightDataFields& data = *m_Data;
    transfer.Transfer(data.type, "m_Type");
    transfer.Transfer(data.color, "m_Color");
    transfer.Transfer(data.intensity, "m_Intensity");
    transfer.Transfer(data.range, "m_Range");
    transfer.Transfer(data.spotAngle, "m_SpotAngle");
    transfer.Transfer(data.cookieSize, "m_CookieSize");
    transfer.Transfer(data.shadowType, "m_ShadowType");
    transfer.Transfer(data.shadowResolution, "m_ShadowResolution");
    transfer.Transfer(data.shadowCustomResolution, "m_ShadowCustomResolution");
    transfer.Transfer(data.shadowStrength, "m_ShadowStrength");
    transfer.Transfer(data.shadowBias, "m_ShadowBias");
    transfer.Transfer(data.shadowNormalBias, "m_ShadowNormalBias");
    transfer.Transfer(data.shadowNearPlane, "m_ShadowNearPlane");
    PPtr<Texture> cookie(data.cookie);
    transfer.Transfer(cookie, "m_Cookie");
    data.cookie = cookie.GetInstanceID();
    transfer.Transfer(data.drawHalo, "m_DrawHalo");
    transfer.Align();
    transfer.Transfer(data.renderMode, "m_RenderMode");
    BitField mask;
    mask.m_Bits = data.cullingMask;
    transfer.Transfer(mask, "m_CullingMask");
    data.cullingMask = mask.m_Bits;
    transfer.Transfer(data.lightmappingFlags, "m_Lightmapping");
    transfer.Transfer(data.areaSize, "m_AreaSize");
    transfer.Transfer(data.bakedOcclusionChannel, "m_BakedOcclusionChannel");
    transfer.Transfer(data.colorTemperature, "m_ColorTemperature");
    // Last: no padding after it.
    transfer.Transfer(data.useColorTemperature, "m_UseColorTemperature");
}
