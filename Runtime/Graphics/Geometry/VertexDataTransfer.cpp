#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Graphics/Geometry/VertexData.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"

// "ChannelInfo": "stream", "offset", "format", "dimension", one UInt8 each.
template <>
struct SerializeTraits<ChannelInfo> : PlainValueSerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }

    template <class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

namespace
{
// Bit 5 of a mask stored before channel records was the tangent.
constexpr uint32_t kLegacyTangentBit = 1u << 5;
constexpr uint32_t kLegacyKeptBits = 0x1Fu;

// The stored records as the current channel order has them; false for a
// record count the reader does not know.
bool TakeStoredRecords(const dynamic_array<ChannelInfo>& stored, uint32_t& mask, VertexChannelsInfo& channels)
{
    channels = VertexChannelsInfo{};
    switch (stored.size())
    {
        case kLegacyChannelRecordCountNone:
            mask = (mask & kLegacyKeptBits) | ((mask & kLegacyTangentBit) != 0 ? kShaderChannelMaskTangent : 0u);
            return true;
        case kLegacyChannelRecordCountSix:
            // Vertex, Normal, Color, TexCoord0, TexCoord1, Tangent.
            for (int channel = 0; channel <= kShaderChannelTexCoord1; ++channel)
                channels[channel] = stored[static_cast<size_t>(channel)];
            channels[kShaderChannelTangent] = stored[5];
            if (channels[kShaderChannelColor].format == kVertexFormatColor && channels[kShaderChannelColor].dimension != 0)
                channels[kShaderChannelColor].dimension = 4;
            return true;
        case kShaderChannelCount:
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
                channels[channel] = stored[static_cast<size_t>(channel)];
            return true;
        default:
            return false;
    }
}

// A present channel must name a stream, a format and a dimension the layout
// can hold.
bool CheckStoredRecords(const VertexChannelsInfo& channels)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = channels[channel];
        if (info.dimension == 0)
            continue;
        if (info.stream >= kMaxVertexStreams || info.format >= kVertexFormatCount || info.dimension > kMaxChannelDimension)
        {
            ErrorString(FormatString("Vertex data has a bad channel record (channel %d: stream %d, format %d, dimension %d); the vertex data is left empty",
                                     channel, info.stream, info.format, info.dimension));
            return false;
        }
    }
    return true;
}
} // namespace

// Reading rebuilds the streams from the stored records (the stored offsets
// are not read back: a writer packs them by the layout rule) and takes the
// stored bytes only when their count is the size that layout needs.
template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        return;

    int32_t storedMask = static_cast<int32_t>(m_CurrentChannels);
    uint32_t vertexCount = m_VertexCount;
    transfer.Transfer(storedMask, "m_CurrentChannels", kMetaFlagHidden);
    transfer.Transfer(vertexCount, "m_VertexCount", kMetaFlagHidden);

    dynamic_array<ChannelInfo> stored(kMemDynamicArray);
    if constexpr (!TransferFunction::IsReading())
        stored.assign(m_Channels.channels, m_Channels.channels + kShaderChannelCount);
    transfer.Transfer(stored, "m_Channels", kMetaFlagHidden);
    transfer.Align();

    if constexpr (!TransferFunction::IsReading())
    {
        int32_t dataSize = 0;
        if (m_Data != nullptr && m_DataSize <= static_cast<uint64_t>(INT32_MAX))
            dataSize = static_cast<int32_t>(m_DataSize);
        else if (m_Data != nullptr)
            ErrorString("Vertex data larger than 2 GB cannot be written; it is written empty");
        transfer.TransferTypeless(dataSize, "m_DataSize", kMetaFlagHidden);
        transfer.TransferTypelessData(dataSize, m_Data);
    }
    else
    {
        uint32_t mask = static_cast<uint32_t>(storedMask);
        VertexChannelsInfo channels;
        bool valid = TakeStoredRecords(stored, mask, channels);
        if (!valid)
            ErrorString("Unknown shader channel count");
        valid = valid && CheckStoredRecords(channels);

        if (valid)
        {
            uint32_t present = 0;
            uint32_t streamMasks[kMaxVertexStreams] = {};
            VertexChannelFormat formats[kShaderChannelCount];
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                formats[channel] = VertexChannelFormat{channels[channel].format, channels[channel].dimension};
                if (channels[channel].dimension != 0)
                {
                    present |= 1u << channel;
                    streamMasks[channels[channel].stream] |= 1u << channel;
                }
            }
            FreeBlock();
            m_Channels = VertexChannelsInfo{};
            m_CurrentChannels = 0;
            if (present != 0)
                UpdateStreams(vertexCount, present, ~present, streamMasks, formats);
            else
                UpdateStreams(vertexCount, mask, ~mask, kDefaultStreamChannels, kDefaultChannelFormats);
        }

        int32_t dataSize = 0;
        transfer.TransferTypeless(dataSize, "m_DataSize", kMetaFlagHidden);
        if (valid && static_cast<uint64_t>(dataSize) != m_DataSize)
        {
            ErrorString(FormatString("Vertex data of %d bytes does not match its layout (%llu bytes for %u vertices); the vertex data is left empty",
                                     dataSize, static_cast<unsigned long long>(m_DataSize), vertexCount));
            valid = false;
        }
        if (!valid)
        {
            Clear();
            transfer.TransferTypelessData(dataSize, nullptr);
            return;
        }
        AllocateZeroedBlock();
        transfer.TransferTypelessData(dataSize, m_Data);
    }
}

template void VertexData::Transfer(StreamWriteTransfer&);
template void VertexData::Transfer(StreamReadTransfer&);
template void VertexData::Transfer(SwappedStreamReadTransfer&);
template void VertexData::Transfer(ReferenceRemapTransfer&);
template void VertexData::Transfer(TypeTreeBuildTransfer&);
template void VertexData::Transfer(TypeTreeReadTransfer&);
