#pragma once
#include <cstdint>

// Fixed numbers of vertex data and vertex formats, one line each.

// Zero bytes every vertex data block keeps after its data: kernels may load
// whole 16-byte groups at the last vertex.
constexpr uint32_t kVertexDataPadding = 16;
// Alignment of vertex data blocks.
constexpr uint32_t kVertexDataAlignment = 32;
// Every stream of a vertex data block starts on a multiple of this.
constexpr uint32_t kVertexStreamAlignment = 16;
// Vertex formats declared for fixed channel masks (StaticMeshVertexFormat).
constexpr int kMaxStaticMeshVertexFormats = 20;
// Stored channel-record counts the vertex data reader knows: before channel
// records, the six-channel layout, and one record per channel.
constexpr int32_t kLegacyChannelRecordCountNone = 0;
constexpr int32_t kLegacyChannelRecordCountSix = 6;
// Vertices a mesh may get from a script: indices are 16-bit.
constexpr uint32_t kMaxScriptMeshVertexCount = 65535;
// Vertices and items a compressed mesh from a file may unpack into: bounds
// the memory a record of zero-width items could ask for.
constexpr uint32_t kMaxCompressedMeshVertexCount = 1u << 20;
constexpr uint32_t kMaxCompressedMeshItemCount = 1u << 24;
// Weights of a compressed skin are quantised to 0 .. this.
constexpr uint32_t kCompressedSkinWeightSteps = 31;
