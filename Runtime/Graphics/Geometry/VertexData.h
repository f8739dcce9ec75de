#pragma once
#include <cstdint>

#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A channel's bytes for one vertex and the distance to the next; a null
// pointer (stride 1) when the channel or the block is missing.
struct VertexChannelData
{
    uint8_t* pointer;
    uint32_t stride;
};

// The vertex attributes of one piece of geometry: up to eight channels placed
// into up to four interleaved streams inside one owned block. Layout changes
// rebuild the streams and keep the values, converting them to new formats.
//
// After every layout operation: a channel is in the channel mask exactly when
// its dimension is not 0 and some stream holds it (absent channels have four
// zero bytes); inside a stream the channels lie in channel order, packed from
// offset 0; streams follow each other in stream order, each starting on a
// multiple of 16, empty streams taking no space; the block holds the data
// size plus 16 zero bytes, 32-byte aligned, under the VertexData label.
//
// Serialized: "m_CurrentChannels", "m_VertexCount", "m_Channels" (eight
// ChannelInfo records) and "m_DataSize" (the bytes). The reader rebuilds the
// streams from the records; a record or a size that does not fit its layout
// leaves the vertex data empty (logged).
//
// One thread at a time; not copyable (CopyWithChannels copies).
class VertexData
{
public:
    DECLARE_SERIALIZE(VertexData)

    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // A copy of source with its stream assignment and channel formats, holding
    // the channels of the mask: the bytes as they are when the sizes agree,
    // else each channel converted. Replaces what this held.
    void CopyWithChannels(const VertexData& source, uint32_t channelMask);
    // Rebuilds the layout for vertexCount vertices and the channel set
    // newChannels | (current & ~removedChannels), placing channels by the
    // per-stream masks; channels among newChannels take the table's format,
    // the others keep theirs. The block is not touched.
    void UpdateStreams(uint32_t vertexCount, uint32_t newChannels, uint32_t removedChannels, const uint32_t streamMasks[kMaxVertexStreams],
                       const VertexChannelFormat formats[kShaderChannelCount]);
    // Changes the vertex count and the channel set, keeping the values of the
    // channels and vertices that remain: in place when the layout is the same,
    // else converted into a new block. New channels and vertices are zero.
    void Resize(uint32_t vertexCount, uint32_t addedChannels, uint32_t removedChannels, const uint32_t streamMasks[kMaxVertexStreams],
                const VertexChannelFormat formats[kShaderChannelCount]);

    // Lays out vertexCount vertices of exactly the channel set, each in the
    // table's format, for a caller that writes every channel of every vertex
    // next: no value is kept, and the block stays when its size does, else a
    // new one is taken unzeroed (only its padding is zero).
    void ResizeForOverwrite(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                            const VertexChannelFormat formats[kShaderChannelCount]);
    // Whether the layout already holds exactly these channels, each in its
    // stream of the masks and in the table's format, for vertexCount
    // vertices: a layout a full rewrite keeps as it is.
    bool HasLayout(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                   const VertexChannelFormat formats[kShaderChannelCount]) const;

    VertexChannelData GetChannelData(int channel, uint32_t vertexIndex = 0) const;
    // Zeroes the channels of the mask for the vertices, Color to 0xFF bytes (opaque white).
    void FillDefaultValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Describes an outside buffer as one channel at stream 0, offset 0; the
    // buffer stays the caller's and must outlive this.
    void WrapSingleChannel(void* buffer, uint32_t vertexCount, int channel, VertexChannelFormat format);
    void Swap(VertexData& other);
    // Frees the block and keeps the layout and the vertex count (geometry
    // whose CPU copy is dropped after its upload); channels then read as absent.
    void ReleaseData() { FreeBlock(); }
    bool HasData() const { return m_Data != nullptr; }
    // Back to the state of a new vertex data.
    void Reset() { Clear(); }
    // Byte-swaps every Float and Float16 component; other formats stay.
    void SwapEndianness();

    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint64_t GetDataSize() const { return m_DataSize; }
    bool IsBatchableLayout() const { return m_BatchableLayout; }
    // The channel masks of the four streams, for keeping the assignment in a resize.
    void GetStreamMasks(uint32_t masks[kMaxVertexStreams]) const;
    // The format and dimension of every channel.
    void GetChannelFormats(VertexChannelFormat formats[kShaderChannelCount]) const;

private:
    void ComputeBatchableLayout();
    void AllocateZeroedBlock();
    void FreeBlock();
    void Clear();

    VertexChannelsInfo m_Channels;
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint64_t m_DataSize;
    bool m_BatchableLayout;
    // False for a wrapped outside buffer, which is never freed.
    bool m_OwnsData;
};
