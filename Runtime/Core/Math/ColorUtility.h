#pragma once
#include "Runtime/Core/Math/Color.h"

// Colour of a black body at the temperature in kelvin, each channel in [0, 1],
// alpha 1. Below 1000 K the curve is held at 1000 K, above 40000 K at 40000 K.
ColorRGBAf ColorTemperatureToRGB(float kelvin);

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of either case) or one
// of the colour names, compared without ASCII case. A refused text leaves out
// opaque white.
bool ParseHtmlColor(const char* text, ColorRGBA32& out);
