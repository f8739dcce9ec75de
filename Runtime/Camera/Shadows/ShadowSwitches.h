#pragma once
// Whether shadows are computed at all: build settings, device capabilities
// and the quality level in force. Any thread once the settings are loaded.
#include <cstdint>

// Build settings hasShadows, the device's shadow capabilities and quality
// shadows != 0; then a positive quality shadow distance, unless none is
// required.
bool AreShadowsEnabled(bool requirePositiveDistance);
// Shadow support, render to texture and some non-power-of-two render textures.
bool DeviceSupportsShadows();
bool AreSoftShadowsAllowed(bool hasShadows, bool hasSoftShadows, int32_t qualityShadows, float shadowDistance);
// Local (non-directional) lights cast shadows only with the build setting.
bool LightTypeCastsShadows(int32_t lightType);
