#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GraphicsCaps;

// Whether the device can run the project: empty when it can, else the
// reason. The renderer is the active device's; activeColorSpace is the
// player settings' (1 linear). Start-up stops with the reason.
core::string CheckGraphicsRequirements(const GraphicsCaps& caps, GfxDeviceRenderer renderer, int32_t activeColorSpace);
