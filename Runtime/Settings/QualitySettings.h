#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Settings/QualitySetting.h"
#include "Runtime/Settings/SettingsLimits.h"

// What applying a level sets in the texture and level-of-detail systems.
// Both sit above the settings, so each installs its entries at its own
// start-up and clears them at clean-up; a null entry is a system that is not
// there (no level-of-detail group manager, no textures). Main thread.
struct QualitySettingsApplyHooks
{
    void (*setAnisotropicFiltering)(int32_t mode) = nullptr;
    // Textures upload again when the limit changes.
    void (*setTextureMipLimit)(int32_t limit) = nullptr;
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLOD)(int32_t level) = nullptr;
};
QualitySettingsApplyHooks& GetQualitySettingsApplyHooks();

// The project's quality levels (manager slot 11), lowest first, and the
// index of the current one. Main thread.
class QualitySettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(QualitySettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit QualitySettings(MemoryLabel label);
    ~QualitySettings() override;

    // The six default levels, "Ultra" current.
    void Reset() override;
    // The level the player chose last time (player preference
    // "KestuGraphicsQuality", the stored level when there is none), clamped
    // to the defined levels, becomes the current one and is applied.
    void AwakeAfterLoad(int mode) override;

    // Hands the current level's anisotropic filtering mode and texture mip
    // limit to the textures, its LOD bias and maximum LOD level (raised to
    // m_StrippedMaximumLODLevel while the world plays) to the
    // level-of-detail groups. Also run after every completed scene load.
    void ApplySettings();

    // An empty list gets the "High" level; every level's values are kept in
    // their ranges; the current index in the list.
    void CheckConsistency() override;

    // A count that differs from the current level's is stored, kept in range
    // and the screen asked to set its resolution up again; nothing without a
    // current level.
    void SetVSyncCount(int32_t count);
    // The current level's; 0 without one. Negative distances store 0.
    float GetShadowDistance() const;
    void SetShadowDistance(float distance);

    dynamic_array<QualitySetting> m_QualitySettings;
    // While the world plays, an applied level's maximum LOD level is raised to this.
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;

private:
    template <class TransferFunction>
    void TransferOldDefaultQualities(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferOldNamedLevels(TransferFunction& transfer);
};

// Null while slot 11 is empty.
QualitySettings* GetQualitySettingsPtr();
// The current level; null without the settings or with the current index
// outside the levels.
const QualitySetting* GetCurrentQualityLevel();

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Align();
    if (transfer.IsReading() && transfer.StoredVersionAtMost(4))
        TransferOldDefaultQualities(transfer);
    if (transfer.IsReading() && transfer.StoredVersionAtMost(3))
        TransferOldNamedLevels(transfer);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

// Version 4 and older kept a default level per platform; this player takes
// the mobile one. Six levels then are the six of the old naming scheme.
template <class TransferFunction>
void QualitySettings::TransferOldDefaultQualities(TransferFunction& transfer)
{
    int32_t standaloneQuality = 3;
    int32_t webPlayerQuality = 3;
    int32_t mobileQuality = 2;
    transfer.Transfer(standaloneQuality, "m_DefaultStandaloneQuality");
    transfer.Transfer(webPlayerQuality, "m_DefaultWebPlayerQuality");
    transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
    transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
    m_CurrentQuality = mobileQuality;
    if (m_QualitySettings.size() == static_cast<size_t>(kDefaultQualityLevelCount))
    {
        for (int i = 0; i < kDefaultQualityLevelCount; ++i)
            m_QualitySettings[i].name = kQualityLevelNames[i];
    }
}

// Version 3 and older kept the six levels as six named fields; version 2 and
// older had no shadow projection choice (it was 0).
template <class TransferFunction>
void QualitySettings::TransferOldNamedLevels(TransferFunction& transfer)
{
    dynamic_array<QualitySetting> levels(m_QualitySettings.get_memory_label());
    for (int i = 0; i < kDefaultQualityLevelCount; ++i)
    {
        levels.push_back(MakeDefaultQualitySetting(i));
        transfer.Transfer(levels[i], kOldQualityLevelFieldNames[i]);
    }
    if (transfer.StoredVersionAtMost(2))
    {
        for (QualitySetting& level : levels)
            level.shadowProjection = 0;
    }
    m_QualitySettings = std::move(levels);
}
