/*
 * Answers the shell's questions from the player settings, quality settings, target frame rate and
 * colour space. Settings are looked up afresh on each call and nothing is cached here, so a change
 * shows at the next question. The frame rate and the sample count are bounded before they are
 * returned.
 */
#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"

#include <algorithm>

#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
constexpr int32_t kSlowestDisplayLinkRate = 30;
constexpr int32_t kFastestDisplayLinkRate = 60;
constexpr int32_t kMaxSurfaceSamples = 4;
} // namespace

bool GetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

int32_t GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int32_t GetAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

bool GetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

// For example, -1 gives 30, 45 stays 45 and 120 gives 60.
int32_t GetDisplayLinkFrameRate()
{
    const int32_t rate = GetTargetFrameRate();
    // 30 replaces a missing rate and is not a lower bound: a target of 20 is returned as 20.
    if (rate <= 0)
        return kSlowestDisplayLinkRate;
    return std::min(rate, kFastestDisplayLinkRate);
}

int32_t GetSurfaceAntiAliasing(int32_t defaultValue)
{
    int32_t samples = defaultValue;
    if (const QualitySettings* quality = GetQualitySettingsPtr())
    {
        // A stored current level that names no level keeps the default.
        const int32_t current = quality->m_CurrentQuality;
        if (current >= 0 && static_cast<size_t>(current) < quality->m_QualitySettings.size())
            samples = quality->m_QualitySettings[static_cast<size_t>(current)].antiAliasing;
    }
    // The bounds apply to the caller's default too: 8 becomes 4 and -1 becomes 0.
    return std::clamp(samples, 0, kMaxSurfaceSamples);
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}
