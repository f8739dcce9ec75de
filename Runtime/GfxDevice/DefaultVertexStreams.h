#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GfxDevice;

// The buffers of one draw: the index buffer (or none) and up to
// kMaxVertexStreams vertex streams, numbered as the vertex layout numbers them.
struct VertexStreamSet
{
    GfxBuffer* indexBuffer = nullptr;
    int32_t streamCount = 0;
    VertexStreamSource streams[kMaxVertexStreams] = {};
};

// Appends the device's default streams for the channels a shader reads that
// the geometry lacks (requested & ~available & the capabilities' default
// stream channels), in ascending channel order: Normal and Tangent share one
// stream of packed normal and tangent, every other channel one of white
// colour and zeros; a stream is added on its kind's first use, numbered by
// the set's stream count, and each holds at least vertexCount vertices. The
// vertex declaration numbers its default streams the same way. A set already
// holding kMaxVertexStreams streams gets none: those channels stay unbound.
void AddDefaultVertexStreams(GfxDevice& device, VertexStreamSet& streams, uint32_t vertexCount, uint32_t requestedChannels,
                             uint32_t availableChannels);
