#pragma once
#include <cstdint>

// Stand-in: the render-texture formats the device answers as its defaults,
// until the format table declares the whole enumeration; the table takes this
// declaration over (same name, same 32-bit values).
enum RenderTextureFormat : uint32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
};
