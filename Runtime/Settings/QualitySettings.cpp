/*
 * Holds the project's quality levels with the index of the current one, and pushes the current
 * level's values into other systems. A load fills the list, then AwakeAfterLoad picks the index
 * and ApplySettings hands the values out through a shared table of function pointers. VSync takes
 * another way: SetVSyncCount stores the count and has the screen manager request its resolution
 * again. List and index are public and can disagree, so code that reads the current level checks
 * the index first, and CheckConsistency brings both back into range.
 */
#include "Runtime/Settings/QualitySettings.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
// The class callbacks have nothing to set up or tear down.
void InitializeQualitySettingsClass() {}
void CleanupQualitySettingsClass() {}
}

// The list starts empty, so index 0 names no level until Reset or a load fills it.
QualitySettings::QualitySettings(MemoryLabel label)
    : GlobalGameManager(label), m_QualitySettings(label), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

QualitySettings::~QualitySettings() = default;

void QualitySettings::Reset()
{
    Super::Reset();
    // Emptying first keeps a second Reset from appending another set of defaults behind the old
    // one.
    m_QualitySettings.clear_dealloc();
    for (int i = 0; i < kDefaultQualityLevelCount; ++i)
        m_QualitySettings.push_back(MakeDefaultQualitySetting(i));
    m_CurrentQuality = kDefaultCurrentQuality;
}

void QualitySettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    const int32_t chosen = UserDefaultsGetInt("KestuGraphicsQuality", m_CurrentQuality);
    // With six levels the highest index is 5, so a stored 9 becomes 5 and a stored -2 becomes 0.
    // An empty list gives 0, which ApplySettings then rejects by its own range check.
    const int32_t highest = m_QualitySettings.empty() ? 0 : static_cast<int32_t>(m_QualitySettings.size()) - 1;
    m_CurrentQuality = chosen < 0 ? 0 : (chosen > highest ? highest : chosen);
    ApplySettings();
}

QualitySettingsApplyHooks& GetQualitySettingsApplyHooks()
{
    // Built on the first call, so a system can install its entries whatever the order of static
    // initialisation.
    static QualitySettingsApplyHooks s_Hooks;
    return s_Hooks;
}

void QualitySettings::ApplySettings()
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return;
    const QualitySetting& level = m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
    const QualitySettingsApplyHooks& hooks = GetQualitySettingsApplyHooks();
    if (hooks.setAnisotropicFiltering != nullptr)
        hooks.setAnisotropicFiltering(level.anisotropicTextures);
    if (hooks.setTextureMipLimit != nullptr)
        hooks.setTextureMipLimit(level.textureQuality);
    if (hooks.setLODBias != nullptr)
        hooks.setLODBias(level.lodBias);
    int32_t maximumLOD = level.maximumLODLevel;
    // Raises a local copy only: with a stripped level of 2, a level that asks for 0 sends 2 while
    // playing and 0 otherwise, and its stored value stays 0.
    if (IsWorldPlaying() && m_StrippedMaximumLODLevel > maximumLOD)
        maximumLOD = m_StrippedMaximumLODLevel;
    if (hooks.setMaximumLOD != nullptr)
        hooks.setMaximumLOD(maximumLOD);
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetGameManagerIfExists(kManagerSlotQualitySettings));
}

const QualitySetting* GetCurrentQualityLevel()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->m_CurrentQuality < 0 || static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return nullptr;
    // The pointer goes into the list's own storage, so it must not be kept across a Reset, a load
    // or another change to the list.
    return &quality->m_QualitySettings[static_cast<size_t>(quality->m_CurrentQuality)];
}

KESTU_IMPLEMENT_TRANSFER(QualitySettings)
KESTU_REGISTER_NATIVE_CLASS(QualitySettings, {.initCallback = &InitializeQualitySettingsClass,
                                              .cleanupCallback = &CleanupQualitySettingsClass});

void QualitySettings::SetVSyncCount(int32_t count)
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return;
    QualitySetting& level = m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
    if (level.vSyncCount == count)
        return;
    level.vSyncCount = count;
    // Brings the count into 0 to 2 before the screen is asked, and corrects the other levels on
    // the way.
    CheckConsistency();
    // The display surface picks the new synchronisation up when it is set up again.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestCurrentResolution();
}

float QualitySettings::GetShadowDistance() const
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return 0.0f;
    return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)].shadowDistance;
}

void QualitySettings::SetShadowDistance(float distance)
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return;
    // No hook is called, since ApplySettings has no entry for the shadow distance; readers take it
    // from the level.
    m_QualitySettings[static_cast<size_t>(m_CurrentQuality)].shadowDistance = distance < 0.0f ? 0.0f : distance;
}

namespace
{
int32_t ClampInt(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

// Sample counts the back ends support.
int32_t ValidAntiAliasing(int32_t samples)
{
    // Rounds down to a supported count: 3 gives 2, 5 gives 4, 16 gives 8, and 1 or less gives 0.
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}
}  // namespace

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // The index clamp at the end needs at least one level, or its upper bound would be -1.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultQualitySetting(kHighQualityLevel));
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = level.pixelLightCount < 0 ? 0 : level.pixelLightCount;
        level.shadows = ClampInt(level.shadows, 0, 2);
        level.shadowResolution = ClampInt(level.shadowResolution, 0, 3);
        level.shadowProjection = ClampInt(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampInt(level.shadowCascades, 1, 4);
        // Only 1, 2 and 4 are kept, so the 3 that passes the clamp drops to 2.
        if (level.shadowCascades == 3)
            level.shadowCascades = 2;
        level.antiAliasing = ValidAntiAliasing(level.antiAliasing);
        level.shadowDistance = level.shadowDistance < 0.0f ? 0.0f : level.shadowDistance;
        level.shadowNearPlaneOffset = level.shadowNearPlaneOffset < 0.0f ? 0.0f : level.shadowNearPlaneOffset;
        level.blendWeights = ClampInt(level.blendWeights, 1, 4);
        if (level.blendWeights == 3)
            level.blendWeights = 2;
        level.textureQuality = ClampInt(level.textureQuality, 0, 10);
        level.anisotropicTextures = ClampInt(level.anisotropicTextures, 0, 2);
        level.vSyncCount = ClampInt(level.vSyncCount, 0, 2);
        // Written so that a NaN bias fails the test and is replaced too.
        if (!(level.lodBias > kMinimumLODBias))
            level.lodBias = kMinimumLODBias;
        level.maximumLODLevel = ClampInt(level.maximumLODLevel, 0, kMaximumLODLevel);
    }
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}
