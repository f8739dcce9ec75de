/*
 * Packs vertex channels into a single stream and holds the default format and stream tables.
 * MakeChannelLayoutFromMasks does the packing; the other two builders call through it, so a change
 * to the rule there reaches all of them.
 */
#include "Runtime/Graphics/Geometry/VertexLayout.h"

#include <cstring>

// Indexed by channel number, so the rows must stay in channel order.
const VertexChannelFormat kDefaultChannelFormats[kShaderChannelCount] = {
    {kVertexFormatFloat, 3}, // Vertex
    {kVertexFormatFloat, 3}, // Normal
    {kVertexFormatColor, 4}, // Color
    {kVertexFormatFloat, 2}, // TexCoord0
    {kVertexFormatFloat, 2}, // TexCoord1
    {kVertexFormatFloat, 2}, // TexCoord2
    {kVertexFormatFloat, 2}, // TexCoord3
    {kVertexFormatFloat, 4}, // Tangent
};

const uint32_t kDefaultStreamChannels[kMaxVertexStreams] = {kShaderChannelMaskAll, 0, 0, 0};

// A channel should appear in one stream's mask only; streams 2 and 3 stay empty.
const uint32_t kSplitStreamChannels[kMaxVertexStreams] = {
    kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTangent,
    kShaderChannelMaskColor | kShaderChannelMaskTexCoords,
    0,
    0,
};

uint32_t MakeChannelLayoutFromMasks(uint32_t mainMask, const VertexChannelFormat mainFormats[kShaderChannelCount], uint32_t extraMask,
                                    const VertexChannelFormat extraFormats[kShaderChannelCount], VertexChannelsInfo& layout)
{
    // The running total serves as the next channel's offset and finally as the stride. Default
    // position, normal and TexCoord0 get offsets 0, 12 and 24, with stride 32. Totals must stay
    // below 256 to fit the byte.
    uint8_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const uint32_t bit = 1u << channel;
        if (((mainMask | extraMask) & bit) == 0)
            continue;
        const VertexChannelFormat& format = (mainMask & bit) != 0 ? mainFormats[channel] : extraFormats[channel];
        layout[channel] = ChannelInfo{0, stride, format.format, format.dimension};
        // Kept in one byte, as a vertex stride is.
        stride = static_cast<uint8_t>(stride + GetVertexFormatSize(format.format) * format.dimension);
    }
    return stride;
}

uint32_t MakeChannelLayoutFromMask(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount], VertexChannelsInfo& layout)
{
    // With an extra mask of 0 the extra table is never read; the second formats argument only
    // fills the parameter.
    return MakeChannelLayoutFromMasks(mask, formats, 0, formats, layout);
}

uint32_t CalculateChannelOffsets(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount], uint8_t offsets[kShaderChannelCount])
{
    VertexChannelsInfo layout = {};
    const uint32_t stride = MakeChannelLayoutFromMask(mask, formats, layout);
    // Entries of channels outside the mask keep what the caller had in them.
    if (offsets != nullptr)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((mask & (1u << channel)) != 0)
                offsets[channel] = layout[channel].offset;
        }
    }
    return stride;
}

// Equal layouts give false both ways round, as a strict ordering needs. Bytes compare unsigned
// from channel 0 onwards, so an earlier channel outweighs all later ones.
bool CompareChannelLayouts(const VertexChannelsInfo& a, const VertexChannelsInfo& b) { return std::memcmp(&a, &b, sizeof(VertexChannelsInfo)) < 0; }
