/*
 * Supplies constant vertex data for shader channels that a mesh lacks. AddDefaultVertexStreams
 * works out which channels are missing and appends a stream for each kind of default they need,
 * and GetDefaultChannelBuffer creates the buffer behind it. Buffers are cached on the device, one
 * per kind, and replaced only when a request outgrows them.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr uint32_t kDefaultChannelStrides[kDefaultChannelBufferKindCount] = {8, 8, 28};

// At most 2^31: doubling further would wrap to 0 and never end.
uint32_t NextPowerOfTwo(uint32_t value)
{
    // Starting at 1 makes 0 and 1 both give 1; 5 gives 8, and 8 stays 8.
    uint32_t power = 1;
    while (power < value && power < (1u << 31))
        power <<= 1;
    return power;
}

// One vertex of the kind, as raw words.
void WriteDefaultVertex(DefaultChannelBufferKind kind, uint8_t* vertex)
{
    switch (kind)
    {
        case kDefaultChannelColorAndCoords:
        {
            const uint32_t words[2] = {0xFFFFFFFFu, 0u};
            std::memcpy(vertex, words, sizeof(words));
            break;
        }
        case kDefaultChannelNormalTangent:
        {
            const uint32_t words[2] = {0x00FF0000u, 0x000000FFu};
            std::memcpy(vertex, words, sizeof(words));
            break;
        }
        case kDefaultChannelTangentFloats:
        {
            const float values[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
            std::memcpy(vertex, values, sizeof(values));
            break;
        }
    }
}
}

// The cached buffer for the kind only grows. At stride 8, 100 vertices need 800 bytes and create
// 128 vertices, 1024 bytes; a later 120 reuses them, while 129 replaces them with 256. Growth
// deletes the old buffer, so don't keep the returned pointer across a larger request.
GfxBuffer* GfxDevice::GetDefaultChannelBuffer(DefaultChannelBufferKind kind, uint32_t vertexCount, uint32_t& strideOut)
{
    if (kind < 0 || kind >= kDefaultChannelBufferKindCount)
    {
        strideOut = 0;
        return nullptr;
    }
    const uint32_t stride = kDefaultChannelStrides[kind];
    strideOut = stride;
    // Widened to 64 bits before multiplying, since a large count times the stride can pass 32
    // bits.
    const uint64_t wanted = static_cast<uint64_t>(std::max(vertexCount, 1u)) * stride;
    // A reference to the member slot, so the assignments below update the cache itself.
    GfxBuffer*& cached = m_DefaultChannelBuffers[kind];
    if (cached != nullptr && cached->GetBufferSize() >= wanted)
        return cached;
    if (cached != nullptr)
    {
        DeleteBuffer(cached);
        cached = nullptr;
    }

    const uint32_t count = NextPowerOfTwo(std::max(vertexCount, 1u));
    dynamic_array<uint8_t> contents(kMemTempAlloc);
    contents.resize_uninitialized(static_cast<size_t>(count) * stride);
    for (uint32_t i = 0; i < count; ++i)
        WriteDefaultVertex(kind, contents.data() + static_cast<size_t>(i) * stride);
    GfxBufferDesc desc = {};
    desc.size = contents.size();
    desc.target = kGfxBufferTargetVertex;
    desc.usage = kGfxBufferUsageDynamic;
    cached = CreateBuffer(desc, contents.data(), 0);
    return cached;
}

void AddDefaultVertexStreams(GfxDevice& device, VertexStreamSet& streams, uint32_t vertexCount, uint32_t requestedChannels,
                             uint32_t availableChannels)
{
    // A channel needs a default only if it is requested, absent from the mesh and listed in the
    // caps.
    const uint32_t missing = requestedChannels & ~availableChannels & GetGraphicsCaps().defaultStreamChannels;
    bool added[kDefaultChannelBufferKindCount] = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((missing & (1u << channel)) == 0)
            continue;
        const DefaultChannelBufferKind kind =
            channel == kShaderChannelNormal || channel == kShaderChannelTangent ? kDefaultChannelNormalTangent : kDefaultChannelColorAndCoords;
        // Channels of one kind share a stream: normal and tangent missing together add one, not
        // two. Once the set is full, further kinds are left out silently.
        if (added[kind] || streams.streamCount >= kMaxVertexStreams)
            continue;
        added[kind] = true;
        VertexStreamSource& stream = streams.streams[streams.streamCount++];
        stream.buffer = device.GetDefaultChannelBuffer(kind, vertexCount, stream.stride);
        stream.reserved = 0;
    }
}
