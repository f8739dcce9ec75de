#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

class Matrix4x4f;

// Small meshes that share a material drawn as one: their vertices go through
// the CPU vertex transform into world space and, with re-based indices, into
// one streaming-buffer chunk.

// The vertices of one mesh as the vertex transform reads them: the mesh's
// channel and stream layout over its vertex block.
struct DynamicBatchVertexSource
{
    VertexChannelsInfo channels;
    StreamInfo streams[kMaxVertexStreams];
    const uint8_t* data;
    uint32_t vertexCount;
    uint32_t userWord;
};

// Bits of a batched mesh's transform flags: the normal, colour, first
// texture coordinate and tangent channels that the destination holds and the
// mesh lacks, which get default values; and normals transformed by the
// inverse transpose, for scaling matrices.
enum BatchVertexFlags : uint32_t
{
    kBatchDefaultNormal = 1u << 0,
    kBatchDefaultColor = 1u << 1,
    kBatchDefaultTexCoord0 = 1u << 2,
    kBatchDefaultTangent = 1u << 3,
    kBatchInverseTransposeNormals = 1u << 4,
    // Generated normals and tangents point the negative way.
    kBatchNegativeDefaults = 1u << 5,
    // Positions mirrored on x, on y, before the transformation.
    kBatchMirrorX = 1u << 6,
    kBatchMirrorY = 1u << 7,
    // A missing colour is the source's userWord (4 bytes as stored), not white.
    kBatchColorFromUserWord = 1u << 8,
};

// Writes vertexCount vertices of the source, from firstVertex on, into out in
// the destination layout (as MakeBatchVertexLayout makes it, stride
// destinationStride). Positions are transformed by the matrix, normals and
// tangents by its upper 3 x 3 (the inverse transpose for normals with
// kBatchInverseTransposeNormals); colour and texture coordinates are copied.
// Channels the source lacks get the vertex kernels' defaults (a generated
// normal and tangent, opaque white, zero first coordinates). Answers the
// vertices written: 0, nothing written, for a layout the kernels cannot write
// from that source. Any thread.
using BatchVertexTransformFunc = uint32_t (*)(const Matrix4x4f& matrix, const DynamicBatchVertexSource& source, uint32_t firstVertex,
                                              uint32_t vertexCount, const VertexChannelsInfo& destination, uint32_t destinationStride,
                                              uint8_t* out, uint32_t flags);

// The layout a batch writes for the channels: in channel order in stream 0,
// packed from 0, each channel in the reference's format and dimension, or
// where the reference lacks it Float x 3 (position, normal), Color x 4,
// Float x 2 (texture coordinates) or Float x 4 (tangent). Answers the stride.
uint32_t MakeBatchVertexLayout(const VertexChannelsInfo& reference, uint32_t channels, VertexChannelsInfo& layout);

// Re-bases count 16-bit indices by (destinationBaseVertex - firstVertex) into
// destination. Joining strips after indices already written puts two
// degenerate indices first (the last one written, the first new one) and, for
// an odd count, repeats the last index so that the next strip keeps its
// winding. Answers the indices written. Any thread.
uint32_t AppendBatchIndices(uint16_t* destination, const uint16_t* source, uint32_t count, uint32_t firstVertex, uint32_t destinationBaseVertex,
                            bool joinStrips, bool destinationHoldsIndices);
// The indices AppendBatchIndices writes for the count.
uint32_t BatchIndexCount(uint32_t count, bool joinStrips, bool destinationHoldsIndices);
// Four indices per quad become two triangles (0 1 2, 0 2 3); answers 6 per quad.
uint32_t ExpandQuadIndices(const uint16_t* quads, uint32_t count, uint16_t* triangles);

// Whether a layout can go through the vertex transform: position, normal and
// tangent, where present, are floats, and the four texture coordinates take
// a multiple of 4 bytes together.
bool IsBatchableVertexLayout(const VertexChannelsInfo& channels);
// Bits 2 to 6 (colour and the four texture coordinates) filled from the
// lowest set one to the highest.
uint32_t FillChannelGaps(uint32_t channelMask);
