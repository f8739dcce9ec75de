/*
 * Sizes vertex data and moves raw channel values in and out for the geometry tests; nothing is
 * converted, so T must match the format the channel is stored in.
 */
#pragma once
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/Graphics/Geometry/VertexData.h"

// Layouts in the default formats, one stream or split, and typed access to
// a channel's values.
inline void MakeLayout(VertexData& data, uint32_t vertexCount, uint32_t channels, const uint32_t* streams = kDefaultStreamChannels,
                       const VertexChannelFormat* formats = kDefaultChannelFormats)
{
    data.Resize(vertexCount, channels, ~channels, streams, formats);
}

template <class T>
void SetChannel(VertexData& data, int channel, uint32_t vertex, std::initializer_list<T> values)
{
    // Passing more values than the channel has components would overwrite whatever follows it in
    // the buffer.
    std::memcpy(data.GetChannelData(channel, vertex).pointer, values.begin(), values.size() * sizeof(T));
}

template <class T>
std::vector<T> GetChannel(const VertexData& data, int channel, uint32_t vertex, size_t count)
{
    std::vector<T> values(count);
    std::memcpy(values.data(), data.GetChannelData(channel, vertex).pointer, count * sizeof(T));
    return values;
}
