#pragma once
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

namespace UI
{
// The names of a canvas draw call's properties. Made on the first call,
// which the main thread makes before any batch job runs.
struct CanvasPropertyNames
{
    FastPropertyName mainTex;
    FastPropertyName alphaTex;
    FastPropertyName mainTexTexelSize;
    FastPropertyName textureSampleAdd;
    FastPropertyName useClipRect;
    FastPropertyName clipRect;
};
const CanvasPropertyNames& GetCanvasPropertyNames();
} // namespace UI
