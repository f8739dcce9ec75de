/*
 * Turns a canvas's extra-channel flags into a vertex layout. The flags first become a channel
 * mask, the mask decides which channels get a place in stream 0, and the stride is summed from the
 * finished layout. Mask, layout and stride for the same flags therefore agree.
 */
#include "Runtime/UI/CanvasVertexFormat.h"

#include "Runtime/UI/Canvas.h"

namespace UI
{
uint32_t GetCanvasVertexChannelMask(int32_t flags)
{
    uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    if (flags & kCanvasChannelNormal)
        mask |= kShaderChannelMaskNormal;
    if (flags & kCanvasChannelTexCoord1)
        mask |= kShaderChannelMaskTexCoord1;
    if (flags & kCanvasChannelTexCoord2)
        mask |= kShaderChannelMaskTexCoord2;
    if (flags & kCanvasChannelTexCoord3)
        mask |= kShaderChannelMaskTexCoord3;
    if (flags & kCanvasChannelTangent)
        mask |= kShaderChannelMaskTangent;
    return mask;
}

VertexChannelsInfo MakeCanvasVertexLayout(int32_t flags)
{
    VertexChannelsInfo layout{};
    const uint32_t mask = GetCanvasVertexChannelMask(flags);
    uint32_t offset = 0;
    // Channel order is the packing order.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        ChannelInfo& info = layout[channel];
        info.stream = 0;
        info.offset = static_cast<uint8_t>(offset);
        if (channel == kShaderChannelColor)
        {
            info.format = kVertexFormatColor;
            info.dimension = 4;
        }
        else
        {
            info.format = kVertexFormatFloat;
            info.dimension = channel == kShaderChannelVertex || channel == kShaderChannelNormal ? 3 : channel == kShaderChannelTangent ? 4 : 2;
        }
        // Channels follow each other without padding. With flags 0, position sits at 0, colour at
        // 12 and texture coordinate 0 at 16, for a stride of 24; flag 8 puts a 12-byte normal at
        // 12 and so moves colour to 24.
        offset += info.GetSize();
    }
    return layout;
}

int32_t GetCanvasVertexStride(int32_t flags)
{
    const VertexChannelsInfo layout = MakeCanvasVertexLayout(flags);
    int32_t stride = 0;
    for (const ChannelInfo& info : layout.channels)
        stride += static_cast<int32_t>(info.GetSize());
    return stride;
}
} // namespace UI
