/*
 * Lays out vertex channels in interleaved streams and manages the single block that holds their
 * bytes. UpdateStreams computes offsets, strides and the data size from masks and formats but
 * leaves the block alone, so its callers here go on to allocate, reallocate or free it. Resize
 * keeps old values, through ConvertVertexData when the layout changes, while ResizeForOverwrite
 * drops them. The ownership flag travels with the block pointer and decides whether FreeBlock
 * gives the memory back.
 */
#include "Runtime/Graphics/Geometry/VertexData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"

namespace
{
uint64_t AlignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

uint8_t* AllocateBlock(uint64_t dataSize)
{
    const size_t bytes = static_cast<size_t>(dataSize + kVertexDataPadding);
    uint8_t* block = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemVertexData, bytes, kVertexDataAlignment));
    std::memset(block, 0, bytes);
    return block;
}

void SwapBytes16(uint8_t* p) { std::swap(p[0], p[1]); }
void SwapBytes32(uint8_t* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}
}

VertexData::VertexData()
    : m_Channels(), m_Streams(), m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0), m_BatchableLayout(true),
      m_OwnsData(true)
{
}

VertexData::~VertexData() { FreeBlock(); }

void VertexData::FreeBlock()
{
    // A wrapped buffer belongs to its caller, so only the pointer is dropped. With the pointer
    // null and the flag reset, a second call does nothing.
    if (m_OwnsData && m_Data != nullptr)
        KESTU_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_OwnsData = true;
}

void VertexData::AllocateZeroedBlock()
{
    FreeBlock();
    m_Data = AllocateBlock(m_DataSize);
}

void VertexData::Clear()
{
    FreeBlock();
    m_Channels = VertexChannelsInfo{};
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo{};
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    m_BatchableLayout = true;
}

void VertexData::ComputeBatchableLayout() { m_BatchableLayout = IsBatchableVertexLayout(m_Channels); }

void VertexData::GetStreamMasks(uint32_t masks[kMaxVertexStreams]) const
{
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        masks[stream] = m_Streams[stream].channelMask;
}

void VertexData::GetChannelFormats(VertexChannelFormat formats[kShaderChannelCount]) const
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        formats[channel] = VertexChannelFormat{m_Channels[channel].format, m_Channels[channel].dimension};
}

void VertexData::UpdateStreams(uint32_t vertexCount, uint32_t newChannels, uint32_t removedChannels, const uint32_t streamMasks[kMaxVertexStreams],
                               const VertexChannelFormat formats[kShaderChannelCount])
{
    // The current set is read before it is cleared below. A channel in both newChannels and
    // removedChannels stays, which lets callers pass a mask and its complement to ask for exactly
    // that set.
    const uint32_t channels = newChannels | (m_CurrentChannels & ~removedChannels);
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;
    uint64_t dataOffset = 0;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        StreamInfo& info = m_Streams[stream];
        info = StreamInfo{};
        uint32_t mask = streamMasks[stream] & channels;
        uint8_t stride = 0;
        // Each turn handles the lowest set bit and then clears it, so offsets rise in channel
        // order. Two Float3 channels get offsets 0 and 12 and a stride of 24.
        for (uint32_t rest = mask; rest != 0; rest &= rest - 1)
        {
            const int channel = LowestChannel(rest);
            ChannelInfo& record = m_Channels[channel];
            // A kept channel still has its old format in its record here, because records are
            // cleared only after all streams are laid out.
            if ((newChannels & (1u << channel)) != 0)
            {
                record.format = formats[channel].format;
                record.dimension = formats[channel].dimension;
            }
            // A channel without components is absent, whatever the mask says.
            if (record.dimension == 0)
            {
                mask &= ~(1u << channel);
                continue;
            }
            record.stream = static_cast<uint8_t>(stream);
            record.offset = stride;
            stride = static_cast<uint8_t>(stride + record.GetSize());
        }
        if (mask == 0)
            continue;
        info.channelMask = mask;
        info.stride = stride;
        m_CurrentChannels |= mask;
        // With a stride of 24 and 3 vertices the first stream ends at 72, so the next starts at
        // 80.
        dataOffset = AlignUp(dataOffset, kVertexStreamAlignment);
        info.offset = static_cast<uint32_t>(dataOffset);
        dataOffset += static_cast<uint64_t>(vertexCount) * stride;
        m_VertexSize += stride;
    }
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Covers channels that were removed, have no components or are in no stream's mask, so a
        // stale record cannot pass for a present channel.
        if ((m_CurrentChannels & (1u << channel)) == 0)
            m_Channels[channel] = ChannelInfo{};
    }
    m_DataSize = dataOffset;
    ComputeBatchableLayout();
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addedChannels, uint32_t removedChannels, const uint32_t streamMasks[kMaxVertexStreams],
                        const VertexChannelFormat formats[kShaderChannelCount])
{
    // UpdateStreams overwrites the layout, and the conversion below needs the old one to find the
    // old bytes, so it is copied first.
    const VertexChannelsInfo oldChannels = m_Channels;
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    uint8_t* oldData = m_Data;
    const bool ownedOldData = m_OwnsData;
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldVertexCount = m_VertexCount;
    const uint64_t oldDataSize = m_DataSize;

    UpdateStreams(vertexCount, addedChannels, removedChannels, streamMasks, formats);

    if (vertexCount == 0)
    {
        // m_Data still points at the old block here, so this ends it; the new layout stays, with a
        // data size of 0.
        FreeBlock();
        return;
    }
    // Reallocation keeps bytes at their old positions, so it suits only streams that start where
    // they did. A single stream starts at 0 for any count, but a second one moves: behind a stride
    // of 24 it starts at 80 for 3 vertices and at 96 for 4.
    const bool sameLayout = oldChannels == m_Channels && std::equal(oldStreams, oldStreams + kMaxVertexStreams, m_Streams);
    if (oldData != nullptr && ownedOldData && sameLayout)
    {
        const size_t newBytes = static_cast<size_t>(m_DataSize + kVertexDataPadding);
        m_Data = static_cast<uint8_t*>(KESTU_REALLOC_ALIGNED(kMemVertexData, oldData, newBytes, kVertexDataAlignment));
        // When shrinking, the bytes behind the new size are old vertices, so the padding has to be
        // cleared again; when growing, this clears the new vertices as well.
        const size_t keep = static_cast<size_t>(std::min(oldDataSize, m_DataSize));
        std::memset(m_Data + keep, 0, newBytes - keep);
        return;
    }

    uint8_t* block = AllocateBlock(m_DataSize);
    if (oldData != nullptr)
    {
        // Only vertices and channels present both before and after are converted; the rest keep
        // the zeros from AllocateBlock. The old block must live until this is done.
        ConvertVertexData(std::min(oldVertexCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams, m_Channels,
                          block);
        if (ownedOldData)
            KESTU_FREE(kMemVertexData, oldData);
    }
    m_Data = block;
    m_OwnsData = true;
}

bool VertexData::HasLayout(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                           const VertexChannelFormat formats[kShaderChannelCount]) const
{
    // What UpdateStreams lays out follows from these alone: the count, each
    // stream's channels and each channel's format.
    if (m_VertexCount != vertexCount || m_CurrentChannels != channels)
        return false;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if (m_Streams[stream].channelMask != (streamMasks[stream] & channels))
            return false;
    for (uint32_t rest = channels; rest != 0; rest &= rest - 1)
    {
        const int channel = LowestChannel(rest);
        if (m_Channels[channel].format != formats[channel].format || m_Channels[channel].dimension != formats[channel].dimension)
            return false;
    }
    return true;
}

void VertexData::ResizeForOverwrite(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                                    const VertexChannelFormat formats[kShaderChannelCount])
{
    const uint64_t oldDataSize = m_DataSize;
    const bool reusable = m_Data != nullptr && m_OwnsData;
    // A block rewritten every frame mostly has the layout asked already.
    if (!HasLayout(vertexCount, channels, streamMasks, formats))
        UpdateStreams(vertexCount, channels, ~channels, streamMasks, formats);
    if (vertexCount == 0)
    {
        FreeBlock();
        return;
    }
    // Size alone decides: a block of equal size under another layout is kept with its old bytes,
    // since the caller overwrites them. A wrapped buffer is not reused but let go and replaced by
    // an owned block.
    if (!reusable || oldDataSize != m_DataSize)
    {
        FreeBlock();
        m_Data = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemVertexData, static_cast<size_t>(m_DataSize + kVertexDataPadding), kVertexDataAlignment));
    }
    std::memset(m_Data + m_DataSize, 0, kVertexDataPadding);
    m_OwnsData = true;
}

void VertexData::CopyWithChannels(const VertexData& source, uint32_t channelMask)
{
    // Clear below would destroy the source.
    if (&source == this)
        return;
    Clear();
    uint32_t streamMasks[kMaxVertexStreams];
    VertexChannelFormat formats[kShaderChannelCount];
    source.GetStreamMasks(streamMasks);
    source.GetChannelFormats(formats);
    // Channels of the mask that the source lacks are in none of its streams, so they drop out of
    // the copy.
    UpdateStreams(source.m_VertexCount, channelMask, ~channelMask, streamMasks, formats);
    AllocateZeroedBlock();
    // A source whose block was released still gives its layout and count; the copy then holds
    // zeros.
    if (source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, static_cast<size_t>(m_DataSize));
    else
        ConvertVertexData(m_VertexCount, m_CurrentChannels, source.m_Streams, source.m_Channels, source.m_Data, m_Streams, m_Channels, m_Data);
}

VertexChannelData VertexData::GetChannelData(int channel, uint32_t vertexIndex) const
{
    if (channel < 0 || channel >= kShaderChannelCount || m_Data == nullptr || !m_Channels[channel].IsValid())
        return VertexChannelData{nullptr, 1};
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_Streams[info.stream];
    // With a stream at 80, a channel at 12 and a stride of 24, vertex 2 lies at 80 + 12 + 48 =
    // 140. The index is not compared with the vertex count; that is up to the caller.
    return VertexChannelData{m_Data + stream.offset + info.offset + static_cast<size_t>(vertexIndex) * stream.stride, stream.stride};
}

void VertexData::FillDefaultValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    // The subtraction cannot wrap, since firstVertex is below the vertex count, while firstVertex
    // + count could. From vertex 8 of 10, a count of 5 becomes 2.
    count = std::min(count, m_VertexCount - firstVertex);
    for (uint32_t rest = channelMask & m_CurrentChannels; rest != 0; rest &= rest - 1)
    {
        const int channel = LowestChannel(rest);
        const VertexChannelData data = GetChannelData(channel, firstVertex);
        const uint32_t size = m_Channels[channel].GetSize();
        const int value = channel == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t i = 0; i < count; ++i)
            std::memset(data.pointer + static_cast<size_t>(i) * data.stride, value, size);
    }
}

void VertexData::WrapSingleChannel(void* buffer, uint32_t vertexCount, int channel, VertexChannelFormat format)
{
    Clear();
    if (channel < 0 || channel >= kShaderChannelCount)
        return;
    const uint8_t stride = static_cast<uint8_t>(GetVertexFormatSize(format.format) * format.dimension);
    m_Channels[channel] = ChannelInfo{0, 0, format.format, format.dimension};
    m_Streams[0] = StreamInfo{1u << channel, 0, stride};
    m_VertexSize = stride;
    m_Data = static_cast<uint8_t*>(buffer);
    m_OwnsData = false;
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_DataSize = static_cast<uint64_t>(vertexCount) * stride;
    ComputeBatchableLayout();
}

// Blocks change hands by pointer, so no vertex is copied. The ownership flag must go with its
// pointer, or a wrapped buffer would be freed and an owned one leaked.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_BatchableLayout, other.m_BatchableLayout);
    std::swap(m_OwnsData, other.m_OwnsData);
}

void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    // Only component bytes are reversed, not the layout, so a second call restores the first
    // state. A float 1.0 stored as 00 00 80 3F becomes 3F 80 00 00.
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        uint8_t* vertex = m_Data + stream.offset;
        for (uint32_t v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            for (uint32_t rest = stream.channelMask; rest != 0; rest &= rest - 1)
            {
                const ChannelInfo& info = m_Channels[LowestChannel(rest)];
                uint8_t* component = vertex + info.offset;
                if (info.format == kVertexFormatFloat)
                {
                    for (uint32_t c = 0; c < info.dimension; ++c)
                        SwapBytes32(component + 4 * c);
                }
                else if (info.format == kVertexFormatFloat16)
                {
                    for (uint32_t c = 0; c < info.dimension; ++c)
                        SwapBytes16(component + 2 * c);
                }
            }
        }
    }
}
