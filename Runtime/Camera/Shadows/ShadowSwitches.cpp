/*
 * Folds build settings, device capabilities and the quality level into yes-or-no answers about
 * shadows. AreShadowsEnabled asks the build and the device before it reads the quality level, and
 * any refusal is final. The soft-shadow check takes its quality values from the caller and adds
 * just the device's own flag.
 */
#include "Runtime/Camera/Shadows/ShadowSwitches.h"

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
// Without build settings (tools, bare tests) every feature is in.
bool BuildHasShadows()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    return build == nullptr || build->hasShadows;
}
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasShadows && caps.hasRenderToTexture && caps.npotRenderTextures != 0;
}

bool AreShadowsEnabled(bool requirePositiveDistance)
{
    if (!BuildHasShadows() || !DeviceSupportsShadows())
        return false;
    const QualitySetting* quality = GetCurrentQualityLevel();
    if (quality == nullptr || quality->shadows == 0)
        return false;
    // A distance of 0 passes only for callers that do not require a positive one.
    return quality->shadowDistance > 0.0f || !requirePositiveDistance;
}

bool AreSoftShadowsAllowed(bool hasShadows, bool hasSoftShadows, int32_t qualityShadows, float shadowDistance)
{
    // The device flag is negative: set means no soft shadows. Quality value 1 therefore enables
    // shadows but not soft ones, while 2 allows both.
    return hasShadows && hasSoftShadows && !GetGraphicsCaps().hasSoftShadowsUnsupported && qualityShadows > 1 && shadowDistance > 0.0f;
}

bool LightTypeCastsShadows(int32_t lightType)
{
    if (lightType == kLightDirectional)
        return true;
    const BuildSettings* build = GetBuildSettingsPtr();
    return build == nullptr || build->hasLocalLightShadows;
}
