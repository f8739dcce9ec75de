#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// How one pixel of a texture format lies in memory, for the blitter (bytes
// per pixel, clear masks, flip unit). Integer formats: each channel's width,
// lowest bit and mask within the pixel read as a little-endian integer of
// bytesPerPixel bytes. Float and half formats: bits 1 for a present channel,
// shift the component's index, mask 1 << index. A zero mask: no channel.
struct BlitChannelLayout
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

struct BlitPixelLayout
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    uint32_t bytesPerPixel;
    BlitChannelLayout alpha;
    BlitChannelLayout red;
    BlitChannelLayout green;
    BlitChannelLayout blue;
};

// The format's record; ids without one of their own get RGBA32's.
const BlitPixelLayout& GetBlitFormatLayout(TextureFormat format);
