#pragma once
// Writes a scene's GI data files. Every value comes from the inputs alone,
// so two runs write the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "Runtime/Core/Hash/Hash128.h"

namespace GIDataWriter
{
// A system as its surface at each output texel, with the clusters the
// bounce gathers from (each cluster samples one albedo texel).
struct SystemSource
{
    Hash128 hash;
    int32_t width = 0;  // output texels (the albedo texture has the same size)
    int32_t height = 0;
    std::vector<Enlighten::InputTexel> texels;
    std::vector<Enlighten::ClusterLink> links;
    std::vector<Enlighten::ClusterSample> clusters;
    std::vector<uint8_t> visibility;  // opaque to the engine
    std::vector<int32_t> charts;      // 2 width x 2 height: one chart per texel of the meta-pass image
    std::vector<uint32_t> rgbx;       // width x height precomputed image
};

// A flat rectangle: origin plus texel (x + 0.5) along uAxis / width and
// (y + 0.5) along vAxis / height, facing normal; one chart, clustersX x
// clustersY clusters in a grid, every texel linked to the cluster it lies in
// with weight bounceWeight.
SystemSource MakePlaneSystem(const Hash128& hash, int32_t width, int32_t height, const float origin[3], const float uAxis[3], const float vAxis[3],
                             const float normal[3], int32_t clustersX, int32_t clustersY, float albedo, float bounceWeight);

// A floor and a wall standing on its far edge as one system of width x
// 2 rows output texels: the floor (facing +y, from the origin along +x and
// +z) in rows [0, rows), the wall (facing -z, one unit along +z, rising
// along +y) in rows [rows, 2 rows), each with two clusters side by side and
// its own chart (1 and 2). Every texel gathers from its own cluster with
// ownWeight; wall texels also from each floor cluster with crossWeight, so
// light on the floor bounces onto the wall.
SystemSource MakeFloorAndWallSystem(const Hash128& hash, int32_t width, int32_t rows, float albedo, float ownWeight, float crossWeight);

// The file bytes of each kind.
std::string InputWorkspaceBytes(const SystemSource& system);
std::string RadSystemCoreBytes(const SystemSource& system);
std::string ClusterAlbedoBytes(const SystemSource& system);
std::string RGBXTextureBytes(const SystemSource& system);
std::string VisibilityBytes(const SystemSource& system);
std::string ChartMapBytes(const SystemSource& system);
std::string RadProbeSetCoreBytes(const Hash128& hash, uint32_t probeCount);
std::string ProbePositionsBytes(const std::vector<float>& xyzw);

// Writes the six files of a system / the two of a probe set under the GI
// folder (making the two-digit folders); false when a file cannot be written.
bool WriteSystem(const std::string& folder, const SystemSource& system);
bool WriteProbeSet(const std::string& folder, const Hash128& hash, const std::vector<float>& xyzw);
} // namespace GIDataWriter
