#include "Runtime/Settings/QualitySettings.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Platform/PlayerPreferences.h"

namespace
{
// The class callbacks have nothing to set up or tear down.
void InitializeQualitySettingsClass() {}
void CleanupQualitySettingsClass() {}
}

QualitySettings::QualitySettings(MemoryLabel label)
    : GlobalGameManager(label), m_QualitySettings(label), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

QualitySettings::~QualitySettings() = default;

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings.clear_dealloc();
    for (int i = 0; i < kDefaultQualityLevelCount; ++i)
        m_QualitySettings.push_back(MakeDefaultQualitySetting(i));
    m_CurrentQuality = kDefaultCurrentQuality;
}

void QualitySettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    const int32_t chosen = UserDefaultsGetInt("KestuGraphicsQuality", m_CurrentQuality);
    const int32_t highest = m_QualitySettings.empty() ? 0 : static_cast<int32_t>(m_QualitySettings.size()) - 1;
    m_CurrentQuality = chosen < 0 ? 0 : (chosen > highest ? highest : chosen);
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetGameManagerIfExists(kManagerSlotQualitySettings));
}

KESTU_IMPLEMENT_TRANSFER(QualitySettings)
KESTU_REGISTER_NATIVE_CLASS(QualitySettings, {.initCallback = &InitializeQualitySettingsClass,
                                              .cleanupCallback = &CleanupQualitySettingsClass});

void QualitySettings::SetVSyncCount(int32_t count)
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return;
    m_QualitySettings[static_cast<size_t>(m_CurrentQuality)].vSyncCount = count;
}
