#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

// Building channel layouts: the default format of each channel, the stream
// assignments geometry uses, and the packing rule every layout follows
// (channels of a stream in ascending channel order, tightly packed from 0).

// A channel's component format and component count.
struct VertexChannelFormat
{
    uint8_t format;
    uint8_t dimension;
};

// Format and dimension of each channel built from a bare channel mask:
// Float x 3 position and normal, Color x 4 colour, Float x 2 texture
// coordinates, Float x 4 tangent.
extern const VertexChannelFormat kDefaultChannelFormats[kShaderChannelCount];
// Per-stream channel masks: every channel in stream 0.
extern const uint32_t kDefaultStreamChannels[kMaxVertexStreams];
// Position, normal and tangent in stream 0, colour and texture coordinates in stream 1.
extern const uint32_t kSplitStreamChannels[kMaxVertexStreams];

// For each channel of the mask, in ascending order, writes {stream 0, offset
// = running total, format and dimension from the table} into layout; other
// channels are left as they are (start from a zeroed layout). Answers the
// stride.
uint32_t MakeChannelLayoutFromMask(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount], VertexChannelsInfo& layout);
// The same over mainMask | extraMask; a channel of the main mask takes its
// format from the main table, the others from the extra table.
uint32_t MakeChannelLayoutFromMasks(uint32_t mainMask, const VertexChannelFormat mainFormats[kShaderChannelCount], uint32_t extraMask,
                                    const VertexChannelFormat extraFormats[kShaderChannelCount], VertexChannelsInfo& layout);
// Only the offsets of that packing (offsets may be null); answers the stride.
uint32_t CalculateChannelOffsets(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount], uint8_t offsets[kShaderChannelCount]);
// Byte-by-byte order of two layouts: true when a orders before b.
bool CompareChannelLayouts(const VertexChannelsInfo& a, const VertexChannelsInfo& b);

// Lowest bit first.
inline int LowestChannel(uint32_t mask) { return __builtin_ctz(mask); }
inline int CountChannels(uint32_t mask) { return __builtin_popcount(mask); }
