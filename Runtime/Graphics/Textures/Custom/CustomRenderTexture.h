#pragma once
#include <cstdint>
#include <set>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureZones.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"

class Material;

// Update modes: periodic textures redraw every update period; the others
// when asked to or when their material changed.
constexpr int32_t kCustomRenderTextureUpdatePeriodic = 1;
// Initialisation source 1 draws the initialisation material; any other copies
// the initialisation texture (tinted) or clears to the colour.
constexpr int32_t kCustomRenderTextureInitFromMaterial = 1;
// Initialisation mode 1: not initialised when the graphics start.
constexpr int32_t kCustomRenderTextureInitOnDemand = 1;
// Zone space 1: centres and sizes in pixels.
constexpr int32_t kCustomRenderTextureZonesInPixels = 1;
// Hide flags of the engine's own objects.
constexpr int kCustomRenderTextureHideFlags = 61;

// A render texture whose content its material draws over update zones. It
// joins the custom render texture manager when it awakes and leaves it when
// it goes; the manager runs its tick, initialisation and updates. No stored
// form of its own. Main thread.
class CustomRenderTexture : public RenderTexture
{
    KESTU_DECLARE_NATIVE_CLASS(CustomRenderTexture, RenderTexture)

public:
    explicit CustomRenderTexture(MemoryLabel label) : RenderTexture(label) {}
    ~CustomRenderTexture() override;
    void AwakeAfterLoad(int mode) override;
    void MainThreadCleanup() override;

    Material* GetMaterial() const;
    Material* GetInitializationMaterial() const;
    Texture* GetInitializationTexture() const;
    RenderTexture* GetSecondBuffer() const { return m_SecondBuffer; }
    // The buffer drawn into: the second one when double buffered.
    RenderTexture* GetDrawTarget() { return m_DoubleBuffered && m_SecondBuffer != nullptr ? m_SecondBuffer : this; }
    int32_t GetElementCount() const;
    bool IsFaceUpdated(int32_t face) const { return (m_CubemapFaceMask & (1u << face)) != 0; }

    // Zones change: the arrays are rebuilt at the next tick.
    void SetUpdateZones(const dynamic_array<CustomRenderTextureUpdateZone>& zones);
    const dynamic_array<CustomRenderTextureUpdateZone>& GetUpdateZones() const { return m_UpdateZones; }
    const CustomRenderTextureZoneArrays& GetZoneArrays() const { return m_ZoneArrays; }
    // The per-frame step: time, creation, zone arrays, the second buffer and
    // the material check. True when the material changed since the last
    // refresh.
    bool Tick(float deltaTime);
    // Remembers the materials' hashes and rebuilds the dependencies on the
    // custom render textures this one reads.
    void RefreshMaterialState();
    void ReleaseSecondBuffer();

    PPtr<Material> m_Material;
    int32_t m_DefaultPass = 0;
    int32_t m_InitializationSource = 0;
    PPtr<Material> m_InitializationMaterial;
    int32_t m_InitializationMode = 0;
    ColorRGBAf m_InitializationColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    PPtr<Texture> m_InitializationTexture;
    int32_t m_UpdateMode = 0;
    float m_UpdatePeriod = 0.0f;
    float m_ElapsedTime = 0.0f;
    int32_t m_UpdateZoneSpace = 0;
    uint32_t m_CubemapFaceMask = 0x3F;
    bool m_DoubleBuffered = false;
    bool m_WrapUpdateZones = false;

    uint32_t m_MaterialHash = 0;
    uint32_t m_InitializationMaterialHash = 0;
    // Custom render textures this one reads, and those that read it.
    std::set<InstanceID> m_DependsOn;
    std::set<InstanceID> m_Dependents;

private:
    void UpdateSecondBuffer();
    bool SecondBufferMatches() const;
    void AddDependency(Texture* texture);
    void AddMaterialDependencies(const Material* material);
    void ForgetDependencies();

    dynamic_array<CustomRenderTextureUpdateZone> m_UpdateZones{kMemTexture};
    bool m_ZonesDirty = true;
    CustomRenderTextureZoneArrays m_ZoneArrays;
    RenderTexture* m_SecondBuffer = nullptr;
};

// The texture behind an ID when it is a custom render texture, else null.
CustomRenderTexture* FindCustomRenderTexture(InstanceID id);
