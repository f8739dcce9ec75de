#pragma once
#include <cstdint>

// Vertex channels, component formats and channel layouts: the words in which
// geometry describes its vertices to the device. Light: included by the
// device interface's users and by every producer of geometry.

// A vertex attribute; bit 1 << channel in every channel mask.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum ShaderChannelMask : uint32_t
{
    kShaderChannelMaskVertex = 1u << kShaderChannelVertex,
    kShaderChannelMaskNormal = 1u << kShaderChannelNormal,
    kShaderChannelMaskColor = 1u << kShaderChannelColor,
    kShaderChannelMaskTexCoord0 = 1u << kShaderChannelTexCoord0,
    kShaderChannelMaskTexCoord1 = 1u << kShaderChannelTexCoord1,
    kShaderChannelMaskTexCoord2 = 1u << kShaderChannelTexCoord2,
    kShaderChannelMaskTexCoord3 = 1u << kShaderChannelTexCoord3,
    kShaderChannelMaskTangent = 1u << kShaderChannelTangent,
    kShaderChannelMaskTexCoords = 0x78u,
    kShaderChannelMaskAll = 0xFFu,
};

// The format of one component of a channel.
enum VertexFormat : uint8_t
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor = 2,  // unsigned byte read as 0..1 (colour bytes)
    kVertexFormatUNorm8 = 3,
    kVertexFormatSNorm8 = 4, // signed byte divided by 127
    kVertexFormatUNorm16 = 5,
    kVertexFormatSNorm16 = 6,
    kVertexFormatUInt8 = 7,
    kVertexFormatSInt8 = 8,
    kVertexFormatUInt16 = 9,
    kVertexFormatSInt16 = 10,
    kVertexFormatUInt32 = 11,
    kVertexFormatSInt32 = 12,
    kVertexFormatCount = 13,
};

// Streams one vertex layout spreads its channels over.
constexpr int kMaxVertexStreams = 4;
// Components one channel has at most.
constexpr int kMaxChannelDimension = 4;

// Bytes of one component; formats past the table answer 0.
inline uint32_t GetVertexFormatSize(uint32_t format)
{
    constexpr uint8_t kSizes[kVertexFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return format < kVertexFormatCount ? kSizes[format] : 0;
}

// Where one channel lies: its stream, its byte offset inside one vertex of
// that stream, its component format and its component count (0: absent).
struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;

    bool IsValid() const { return dimension != 0; }
    uint32_t GetSize() const { return GetVertexFormatSize(format) * dimension; }
    bool operator==(const ChannelInfo& other) const = default;
};
static_assert(sizeof(ChannelInfo) == 4, "channel records are four bytes");

// A channel layout: one record per channel, in channel order. Layouts are
// compared byte by byte.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    ChannelInfo& operator[](int channel) { return channels[channel]; }
    const ChannelInfo& operator[](int channel) const { return channels[channel]; }
    bool operator==(const VertexChannelsInfo& other) const = default;
};
static_assert(sizeof(VertexChannelsInfo) == 32, "a channel layout is 32 bytes, the key of formats and declarations");

// One stream of a vertex data block.
struct StreamInfo
{
    uint32_t channelMask; // the channels this stream holds
    uint32_t offset;      // byte offset of the stream's first vertex in the block
    uint8_t stride;       // bytes per vertex of this stream

    bool operator==(const StreamInfo& other) const
    {
        return channelMask == other.channelMask && offset == other.offset && stride == other.stride;
    }
};

// A device's input layout for one channel layout. Back ends derive their own
// and keep each declaration for the device's lifetime.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const VertexChannelsInfo& channels) : m_Channels(channels) {}
    virtual ~VertexDeclaration() = default;
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;

    const VertexChannelsInfo& GetChannels() const { return m_Channels; }

private:
    VertexChannelsInfo m_Channels;
};
