#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

namespace UI
{
// The canvas's vertex layout for its extra-channel flags: stream 0 with
// position, normal (flag 8), colour (4 bytes), texture coordinates 0 and 1-3
// (flags 1, 2, 4) and tangent (flag 16), packed in that order.
uint32_t GetCanvasVertexChannelMask(int32_t channelFlags);
int32_t GetCanvasVertexStride(int32_t channelFlags);
VertexChannelsInfo MakeCanvasVertexLayout(int32_t channelFlags);
} // namespace UI
