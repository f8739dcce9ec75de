#pragma once
#include <cstdint>

#include "Runtime/Graphics/Geometry/VertexLayout.h"

class VertexData;

// Copies the channels of the mask, vertexCount vertices each, from one layout
// and block into another, converting each channel from its source format and
// dimension to its destination's:
// - the same format: the first min(source, destination) bytes, the rest of
//   the destination channel zero (a Float x 3 position into Float x 4 gets w 0);
// - Float, Float16, Color, UNorm8 and SNorm8 among each other (but not two
//   of the byte formats): component by component, the destination's extra
//   components zero except the fourth, which takes 1 for the Vertex channel
//   and 0 for the others (in the destination format);
// - the six integer formats among each other: widening sign- or
//   zero-extends by the source, narrowing keeps the low bits; extra
//   components zero.
// Any other pair is logged ("Unsupported conversion of vertex data ...") and
// that destination channel left as it was. Channels missing on either side,
// and channels outside the mask, are not touched.
void ConvertVertexData(uint32_t vertexCount, uint32_t channelMask, const StreamInfo sourceStreams[kMaxVertexStreams],
                       const VertexChannelsInfo& sourceChannels, const uint8_t* sourceData, const StreamInfo destinationStreams[kMaxVertexStreams],
                       const VertexChannelsInfo& destinationChannels, uint8_t* destinationData);

// The same between two vertex data objects, for at most the vertices both hold.
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);

// The nearest half of i / 255 (entries 0 to 255) and of s / 127 for the
// signed byte s = i - 256 (entries 256 to 511).
const uint16_t* GetByteToHalfTable();

// One channel of every vertex converted to (format, dimension) and packed
// tightly into out (vertex count x the size of that many components); false,
// out untouched, when the channel or the block is missing.
bool ExtractVertexChannel(const VertexData& source, int channel, uint8_t format, uint8_t dimension, void* out);
// The reverse: vertex count values of (format, dimension), packed tightly,
// converted into the destination's channel; false when it lacks the channel
// or its block.
bool StoreVertexChannel(VertexData& destination, int channel, uint8_t format, uint8_t dimension, const void* values);
