/*
 * Generates simple test-like surfaces as lighting systems and turns systems and probe sets into
 * the bytes of their data files. The Make functions fill a SystemSource, whose texels refer to
 * ranges of a shared link list, and whose links refer to clusters by index. The Bytes functions
 * each encode one kind of file, some through the Enlighten writers and some as raw values.
 * WriteSystem and WriteProbeSet store the results under names made from the system's or set's
 * hash.
 */
#include "Tools/GIData/GIDataWriter.h"

#include <cstring>

#include "PlatformLayer/Enlighten/GeoStream.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"

namespace GIDataWriter
{
namespace
{
// Runs a writer against a memory stream and copies the result into a string, since the stream's
// buffer belongs to a local object.
template <typename Write>
std::string Bytes(Write&& write)
{
    Geo::MemoryGeoStream stream;
    write(stream);
    return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size());
}

// Appends the value's bytes as they lie in memory, so numbers take the byte order of the machine
// that runs this.
void Put(std::string& out, const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }

Enlighten::SystemId IdOf(const Hash128& hash)
{
    Enlighten::SystemId id;
    std::memcpy(id.bytes, hash.bytes, 16);
    return id;
}

// Files go into a subfolder named after the first two characters of the file name, which is
// created when missing.
bool WriteFile(const std::string& folder, const Hash128& hash, const char* suffix, const std::string& bytes)
{
    core::string name = MakeGIFileName(hash, suffix);
    std::string path = folder + "/" + name.c_str();
    CreateDirectoryIfMissing((folder + "/" + name.substr(0, 2).c_str()).c_str(), true);
    FileAccessor accessor;
    uint64_t written = 0;
    // Empty content skips the write, and written stays 0, which still matches the size below.
    bool ok = accessor.Open(path.c_str(), kFileModeWrite) && (bytes.empty() || accessor.Write(bytes.size(), bytes.data(), &written));
    // Close comes first so that it runs even after a failed write. A short write or a failed close
    // also makes the result false.
    return accessor.Close() && ok && written == bytes.size();
}
} // namespace

SystemSource MakePlaneSystem(const Hash128& hash, int32_t width, int32_t height, const float origin[3], const float uAxis[3], const float vAxis[3],
                             const float normal[3], int32_t clustersX, int32_t clustersY, float albedo, float bounceWeight)
{
    SystemSource system;
    system.hash = hash;
    system.width = width;
    system.height = height;
    // Clusters are stored row by row, and the link index computed below depends on that order.
    // Each one samples near the middle of its cell: with width 8 and two clusters across, x is 4 /
    // 2 = 2 and 12 / 2 = 6.
    for (int32_t cy = 0; cy < clustersY; ++cy)
        for (int32_t cx = 0; cx < clustersX; ++cx)
            system.clusters.push_back({(cx * width + width / 2) / clustersX, (cy * height + height / 2) / clustersY, {albedo, albedo, albedo}});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            Enlighten::InputTexel texel;
            float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            for (int i = 0; i < 3; ++i)
            {
                texel.position[i] = origin[i] + u * uAxis[i] + v * vAxis[i];
                texel.normal[i] = normal[i];
            }
            texel.firstLink = static_cast<uint32_t>(system.links.size());
            if (!system.clusters.empty())
            {
                // Integer division finds the cell the texel lies in. With width 8 and two clusters
                // across, x from 0 to 3 gives column 0 and x from 4 to 7 gives column 1.
                uint32_t cluster = static_cast<uint32_t>((y * clustersY / height) * clustersX + x * clustersX / width);
                system.links.push_back({cluster, bounceWeight});
                texel.linkCount = 1;
            }
            system.texels.push_back(texel);
        }
    // Four entries per output texel, as the chart image is twice the size each way. The cast comes
    // first so that the product is computed in size_t.
    system.charts.assign(static_cast<size_t>(width) * height * 4, 1);
    system.rgbx.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    system.visibility.assign(16, 0);
    return system;
}

// Builds the two planes separately and merges them. Each plane numbers its clusters, links and
// rows from 0, so the wall's numbers have to be shifted past the floor's.
SystemSource MakeFloorAndWallSystem(const Hash128& hash, int32_t width, int32_t rows, float albedo, float ownWeight, float crossWeight)
{
    const float floorOrigin[3] = {0, 0, 0}, wallOrigin[3] = {0, 0, 1}, along[3] = {1, 0, 0}, depth[3] = {0, 0, 1}, up[3] = {0, 1, 0},
                back[3] = {0, 0, -1};
    const SystemSource floor = MakePlaneSystem(hash, width, rows, floorOrigin, along, depth, up, 2, 1, albedo, ownWeight);
    const SystemSource wall = MakePlaneSystem(hash, width, rows, wallOrigin, along, up, back, 2, 1, albedo, ownWeight);
    SystemSource system;
    system.hash = hash;
    system.width = width;
    system.height = 2 * rows;
    const uint32_t floorClusters = static_cast<uint32_t>(floor.clusters.size());
    system.clusters = floor.clusters;
    for (Enlighten::ClusterSample sample : wall.clusters)
    {
        // The wall's texels follow the floor's rows, so its albedo samples move down as well: with
        // 4 rows, sample row 2 becomes 6.
        sample.albedoY += rows;
        system.clusters.push_back(sample);
    }
    // Floor first, then wall, so that the texel order matches the row order of the combined image.
    for (const SystemSource* part : {&floor, &wall})
        for (Enlighten::InputTexel texel : part->texels)
        {
            // Links are appended again for each texel, so its old firstLink is good only for
            // reading from the part. With width 8 and 4 rows the floor uses links 0 to 31, and the
            // first wall texel starts at 32.
            const uint32_t first = static_cast<uint32_t>(system.links.size());
            for (uint32_t l = 0; l < texel.linkCount; ++l)
            {
                Enlighten::ClusterLink link = part->links[texel.firstLink + l];
                // The floor has clusters 0 and 1, so the wall's own become 2 and 3.
                link.cluster += part == &wall ? floorClusters : 0;
                system.links.push_back(link);
            }
            // A wall texel ends up with three links, its own and one per floor cluster. Floor
            // texels get none to the wall, so the bounce goes one way.
            if (part == &wall)
                for (uint32_t cluster = 0; cluster < floorClusters; ++cluster)
                    system.links.push_back({cluster, crossWeight});
            texel.firstLink = first;
            texel.linkCount = static_cast<uint32_t>(system.links.size()) - first;
            system.texels.push_back(texel);
        }
    // The charts cover the meta-pass image, twice the output size each way.
    const size_t half = static_cast<size_t>(2 * width) * 2 * rows;
    // The floor's half comes first, and resize gives only the added entries the value 2. With
    // width 8 and 4 rows that is 128 entries of each.
    system.charts.assign(half, 1);
    system.charts.resize(2 * half, 2);
    system.rgbx.assign(static_cast<size_t>(width) * 2 * rows, 0xFF000000u);
    system.visibility.assign(16, 0);
    return system;
}

std::string InputWorkspaceBytes(const SystemSource& system)
{
    Enlighten::InputWorkspace workspace;
    workspace.id = IdOf(system.hash);
    workspace.width = system.width;
    workspace.height = system.height;
    workspace.clusterCount = static_cast<uint32_t>(system.clusters.size());
    workspace.texels = system.texels;
    workspace.links = system.links;
    return Bytes([&](Geo::IGeoStream& s) { Enlighten::WriteInputWorkspace(workspace, s); });
}

std::string RadSystemCoreBytes(const SystemSource& system)
{
    // The system's size fills both size pairs of the core.
    Enlighten::RadSystemCore core{IdOf(system.hash), system.width, system.height, system.width, system.height};
    return Bytes([&](Geo::IGeoStream& s) { Enlighten::WriteRadSystemCore(core, s); });
}

std::string ClusterAlbedoBytes(const SystemSource& system)
{
    Enlighten::ClusterAlbedoWorkspaceMaterialData data{IdOf(system.hash), system.clusters};
    return Bytes([&](Geo::IGeoStream& s) { Enlighten::WriteClusterAlbedoWorkspaceMaterialData(data, s); });
}

std::string RGBXTextureBytes(const SystemSource& system)
{
    Enlighten::GeoRGBXTexture texture{system.width, system.height, system.rgbx};
    return Bytes([&](Geo::IGeoStream& s) { Enlighten::WriteRGBXTexture(texture, s); });
}

// A 4-byte length followed by the raw bytes.
std::string VisibilityBytes(const SystemSource& system)
{
    std::string out;
    uint32_t length = static_cast<uint32_t>(system.visibility.size());
    Put(out, &length, 4);
    Put(out, system.visibility.data(), system.visibility.size());
    return out;
}

// The sizes written are the doubled ones and no entry count follows, so charts must hold exactly
// width * height * 4 entries. An 8 x 8 system gives 8 + 256 * 4 = 1032 bytes.
std::string ChartMapBytes(const SystemSource& system)
{
    // The meta pass renders at twice the system's size and dilates with this map.
    std::string out;
    const int32_t width = system.width * 2, height = system.height * 2;
    Put(out, &width, 4);
    Put(out, &height, 4);
    Put(out, system.charts.data(), system.charts.size() * 4);
    return out;
}

std::string RadProbeSetCoreBytes(const Hash128& hash, uint32_t probeCount)
{
    Enlighten::RadProbeSetCore core{IdOf(hash), probeCount};
    return Bytes([&](Geo::IGeoStream& s) { Enlighten::WriteRadProbeSetCore(core, s); });
}

// Four floats make one probe, and leftover floats are dropped: 10 floats give a count of 2 and 32
// bytes of positions.
std::string ProbePositionsBytes(const std::vector<float>& xyzw)
{
    std::string out;
    uint32_t count = static_cast<uint32_t>(xyzw.size() / 4);
    Put(out, &count, 4);
    Put(out, xyzw.data(), count * 16);
    return out;
}

// Stops at the first file that fails, leaving those already written in place.
bool WriteSystem(const std::string& folder, const SystemSource& system)
{
    return WriteFile(folder, system.hash, "iws.neo", InputWorkspaceBytes(system)) && WriteFile(folder, system.hash, "vis", VisibilityBytes(system)) &&
           WriteFile(folder, system.hash, "rsc.neo", RadSystemCoreBytes(system)) && WriteFile(folder, system.hash, "rgb", RGBXTextureBytes(system)) &&
           WriteFile(folder, system.hash, "ecm", ChartMapBytes(system)) && WriteFile(folder, system.hash, "caw", ClusterAlbedoBytes(system));
}

// Both files derive the probe count by the same division by 4, so they agree even when floats are
// left over.
bool WriteProbeSet(const std::string& folder, const Hash128& hash, const std::vector<float>& xyzw)
{
    return WriteFile(folder, hash, "rpc.neo", RadProbeSetCoreBytes(hash, static_cast<uint32_t>(xyzw.size() / 4))) &&
           WriteFile(folder, hash, "pos", ProbePositionsBytes(xyzw));
}
} // namespace GIDataWriter
