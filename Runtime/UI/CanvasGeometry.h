#pragma once
#include <cstddef>
#include <cstdint>

namespace UI
{
struct CanvasDrawRecord;

// Writes the vertices and 16-bit indices of the valid records in order into
// the mapped buffers, in the canvas layout of the channel flags: positions
// (and normals, tangents) through each record's matrix, vertex colours (to
// linear first in a linear colour space) times the record's final colour,
// indices relative to the record's draw call. Writing stops before a record
// that would overrun either buffer; indices outside their submesh point at
// the draw's first vertex. Any thread.
void WriteCanvasGeometry(const CanvasDrawRecord* records, int32_t count, int32_t channelFlags, bool linearColorSpace, uint8_t* vertices,
                         size_t vertexBytes, uint16_t* indices, size_t indexBytes);
// The same for records that follow firstVertex vertices and firstIndex
// indices already written to the same buffers: writing the records in pieces
// this way gives the bytes of one call, as long as every record fits.
void WriteCanvasGeometryFrom(const CanvasDrawRecord* records, int32_t count, int32_t channelFlags, bool linearColorSpace, uint8_t* vertices,
                             size_t vertexBytes, uint16_t* indices, size_t indexBytes, size_t firstVertex, size_t firstIndex);

// Which vertex writer the calls take: the widest the processor runs (the
// default), the baseline one, the AVX2 one, or the AVX2 one with AVX-512
// quads. Every path writes the same bytes; tests force each. Answers false
// and keeps the choice for a path this processor cannot run.
enum class CanvasGeometryPath
{
    kWidest,
    kBaseline,
    kAvx2,
    kAvx512,
};
bool SetCanvasGeometryPath(CanvasGeometryPath path);
} // namespace UI
