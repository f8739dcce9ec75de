/*
 * Turns stored channel records of three known counts into the current channel table and rejects
 * values no layout can hold. When reading, VertexData::Transfer calls TakeStoredVertexChannels
 * first and CheckStoredVertexChannels second, and only then uses a stored stream number as an
 * array index. The instantiations at the end let other sources use the transfer without including
 * its template.
 */
#include "Runtime/Graphics/Geometry/VertexDataTransfer.h"

#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"

namespace
{
// Bit 5 of a mask stored before channel records was the tangent.
constexpr uint32_t kLegacyTangentBit = 1u << 5;
// Channels 0 to 4 have the same bit in old and current masks; bit 5 alone has to move.
constexpr uint32_t kLegacyKeptBits = 0x1Fu;
} // namespace

bool TakeStoredVertexChannels(const dynamic_array<ChannelInfo>& stored, uint32_t& mask, VertexChannelsInfo& channels)
{
    channels = VertexChannelsInfo{};
    switch (stored.size())
    {
        // Without records only the mask counts: 0x21 keeps bit 0 and gains the current tangent
        // bit. The channels stay zeroed, which tells the caller to lay the mask out with the
        // default formats.
        case kLegacyChannelRecordCountNone:
            mask = (mask & kLegacyKeptBits) | ((mask & kLegacyTangentBit) != 0 ? kShaderChannelMaskTangent : 0u);
            return true;
        case kLegacyChannelRecordCountSix:
            // Vertex, Normal, Color, TexCoord0, TexCoord1, Tangent.
            for (int channel = 0; channel <= kShaderChannelTexCoord1; ++channel)
                channels[channel] = stored[static_cast<size_t>(channel)];
            // Index 5 is TexCoord2 in the current order, so the tangent can't be copied by the
            // loop above.
            channels[kShaderChannelTangent] = stored[5];
            // Any stored dimension except 0 becomes 4 here; 0 stays, because it marks an absent
            // colour.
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

bool CheckStoredVertexChannels(const VertexChannelsInfo& channels)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = channels[channel];
        if (info.dimension == 0)
            continue;
        // The caller indexes its four-entry stream mask array with this stream, so the bound must
        // hold before it does. Offsets need no check, since the layout is rebuilt without them.
        if (info.stream >= kMaxVertexStreams || info.format >= kVertexFormatCount || info.dimension > kMaxChannelDimension)
        {
            ErrorString(FormatString("Vertex data has a bad channel record (channel %d: stream %d, format %d, dimension %d); the vertex data is left empty",
                                     channel, info.stream, info.format, info.dimension));
            return false;
        }
    }
    return true;
}

template void VertexData::Transfer(StreamWriteTransfer&);
template void VertexData::Transfer(StreamReadTransfer&);
template void VertexData::Transfer(SwappedStreamReadTransfer&);
template void VertexData::Transfer(ReferenceRemapTransfer&);
template void VertexData::Transfer(TypeTreeBuildTransfer&);
template void VertexData::Transfer(TypeTreeReadTransfer&);
