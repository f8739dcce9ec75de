#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"

// The sRGB curve below 1, a plain power curve above it; exactly 1 at 1: the
// conversions the renderer applies to colours.

float MathfBindings::GammaToLinearSpace(float value) { return ::GammaToLinearSpace(value); }

float MathfBindings::LinearToGammaSpace(float value) { return ::LinearToGammaSpace(value); }
