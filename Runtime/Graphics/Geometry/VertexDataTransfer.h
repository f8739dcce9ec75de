#pragma once
// The transfer of VertexData, for the sources that instantiate it for a back
// end; VertexDataTransfer.cpp instantiates the engine's six.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/VertexData.h"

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

// The stored records in the current channel order, with the stored mask
// converted where the records predate it; false for a record count the
// reader does not know.
bool TakeStoredVertexChannels(const dynamic_array<ChannelInfo>& stored, uint32_t& mask, VertexChannelsInfo& channels);
// False (logged) when a present channel names a stream, a format or a
// dimension no layout can hold.
bool CheckStoredVertexChannels(const VertexChannelsInfo& channels);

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
        bool valid = TakeStoredVertexChannels(stored, mask, channels);
        if (!valid)
            ErrorString("Unknown shader channel count");
        valid = valid && CheckStoredVertexChannels(channels);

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

