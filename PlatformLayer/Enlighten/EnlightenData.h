#pragma once
#include <cstdint>
#include <vector>

#include "PlatformLayer/Enlighten/GeoStream.h"

// The kit's precomputed data objects and their file format. Every file is
//   magic (4 bytes), uint32 version, uint32 chunk count,
// then per chunk a 4-byte tag, a uint32 byte size and the bytes; values are
// little-endian. Each reader checks the magic, the version, the chunk tags
// in their fixed order and every chunk's size against the counts it holds.
namespace Enlighten
{
constexpr uint32_t kDataVersion = 1;

struct SystemId
{
    uint8_t bytes[16] = {};
};

// Per output texel: the surface point the texel stands for and its links to
// the system's clusters (the bounce gathers from those).
struct InputTexel
{
    float position[3] = {};
    float normal[3] = {};
    uint32_t firstLink = 0;
    uint32_t linkCount = 0;
};
static_assert(sizeof(InputTexel) == 32);

struct ClusterLink
{
    uint32_t cluster = 0;
    float weight = 0;
};
static_assert(sizeof(ClusterLink) == 8);

// "iws": the system's input workspace.
struct InputWorkspace
{
    SystemId id;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t clusterCount = 0;
    std::vector<InputTexel> texels; // width x height, row by row
    std::vector<ClusterLink> links;
};

// "rsc": the radiosity core; its first 16 bytes are the system's identifier.
struct RadSystemCore
{
    SystemId id;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    int32_t albedoWidth = 0;
    int32_t albedoHeight = 0;
};

// "caw": per cluster the texel of the albedo texture it samples and its
// albedo as precomputed (replaced when the albedo buffer is issued).
struct ClusterSample
{
    int32_t albedoX = 0;
    int32_t albedoY = 0;
    float albedo[3] = {};
};
static_assert(sizeof(ClusterSample) == 20);

struct ClusterAlbedoWorkspaceMaterialData
{
    SystemId id;
    std::vector<ClusterSample> clusters;
};

// "rpc": a probe set's core; the positions come from the engine's own file.
struct RadProbeSetCore
{
    SystemId id;
    uint32_t probeCount = 0;
};

// "rgb": a 4-byte-per-texel image.
struct GeoRGBXTexture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Readers return null for a stream that does not hold a valid object (or
// fails); they never allocate more than a bounded step beyond the bytes the
// stream actually gives.
InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream);
RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream);
// The texture is made empty by the caller and filled from the stream.
bool ReadRGBXTexture(GeoRGBXTexture& texture, Geo::IGeoStream& stream);

bool WriteInputWorkspace(const InputWorkspace& workspace, Geo::IGeoStream& stream);
bool WriteRadSystemCore(const RadSystemCore& core, Geo::IGeoStream& stream);
bool WriteClusterAlbedoWorkspaceMaterialData(const ClusterAlbedoWorkspaceMaterialData& data, Geo::IGeoStream& stream);
bool WriteRadProbeSetCore(const RadProbeSetCore& core, Geo::IGeoStream& stream);
bool WriteRGBXTexture(const GeoRGBXTexture& texture, Geo::IGeoStream& stream);

// Albedo texture size of a core.
inline void GetTextureSize(const RadSystemCore& core, int32_t& width, int32_t& height)
{
    width = core.albedoWidth;
    height = core.albedoHeight;
}
} // namespace Enlighten

namespace Enlighten
{
// Working buffer sizes in bytes: per material cluster an RGB float albedo, per
// cluster of the workspace an RGBA float albedo or emission.
inline size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& data) { return data.clusters.size() * 3 * sizeof(float); }
inline size_t CalcAlbedoBufferSize(const InputWorkspace& workspace) { return static_cast<size_t>(workspace.clusterCount) * 4 * sizeof(float); }
inline size_t CalcEmissiveBufferSize(const InputWorkspace& workspace) { return static_cast<size_t>(workspace.clusterCount) * 4 * sizeof(float); }
} // namespace Enlighten
