/*
 * Stores precomputed lighting data in a binary stream and reads it back. Each stream is a
 * four-character magic, a version and a chunk count, followed by chunks of tag, 32-bit size and
 * payload. The Write functions pass their data through ChunkWriter, and the Read functions take it
 * back through ChunkReader in the same order, then check counts and indices before handing
 * anything out. Both helpers remember a failure, so later steps leave the stream alone. Structures
 * are stored as their raw bytes, so changing a stored type's layout changes the format.
 */
#include "PlatformLayer/Enlighten/EnlightenData.h"

#include <cstring>
#include <memory>

namespace Enlighten
{
namespace
{
// The format is little-endian; so is every host the engine builds for.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// Chunk payloads are read in steps of this size, so a size field that lies
// costs at most one step beyond the bytes the stream holds.
constexpr size_t kReadStep = 1u << 20;

// After the first failed write Put does nothing more, so callers need only ask Ok() at the end.
// The chunk count given to the constructor must match the number of Chunk calls, which is not
// checked here.
class ChunkWriter
{
public:
    ChunkWriter(Geo::IGeoStream& stream, const char (&magic)[5], uint32_t chunks) : m_Stream(stream)
    {
        Put(magic, 4);
        Put(&kDataVersion, 4);
        Put(&chunks, 4);
    }
    void Chunk(const char (&tag)[5], const void* data, size_t size)
    {
        uint32_t size32 = static_cast<uint32_t>(size);
        // A size that does not fit 32 bits fails before the tag is written: 4 GiB + 8 bytes would
        // otherwise be recorded as 8.
        if (size32 != size)
            m_Ok = false;
        Put(tag, 4);
        Put(&size32, 4);
        // An empty chunk is just its tag and a zero size; the data pointer of an empty vector may
        // be null.
        if (size != 0)
            Put(data, size);
    }
    bool Ok() const { return m_Ok && m_Stream.IsOk(); }

private:
    void Put(const void* data, size_t size)
    {
        if (m_Ok && m_Stream.Write(data, 1, size) != size)
            m_Ok = false;
    }
    Geo::IGeoStream& m_Stream;
    bool m_Ok = true;
};

class ChunkReader
{
public:
    ChunkReader(Geo::IGeoStream& stream, const char (&magic)[5], uint32_t chunks) : m_Stream(stream)
    {
        char found[4];
        uint32_t version = 0, count = 0;
        // The checks stop at the first mismatch, and a false m_Ok makes each later Get fail
        // without reading.
        m_Ok = Get(found, 4) && std::memcmp(found, magic, 4) == 0 && Get(&version, 4) && version == kDataVersion &&
               Get(&count, 4) && count == chunks;
    }
    // A chunk of exactly the given size.
    bool Fixed(const char (&tag)[5], void* data, size_t size)
    {
        // A differing size returns false without changing Ok(), so the caller has to test this
        // result.
        uint32_t found = 0;
        return Begin(tag, found) && found == size && Get(data, size);
    }
    // A chunk of whole elements; their count is checked by the caller.
    template <typename T>
    bool Array(const char (&tag)[5], std::vector<T>& values)
    {
        uint32_t size = 0;
        // The size must divide evenly: for 4-byte elements 12 bytes give 3 elements, while 10
        // bytes are refused.
        if (!Begin(tag, size) || size % sizeof(T) != 0)
            return m_Ok = false;
        size_t count = size / sizeof(T);
        values.clear();
        // For 4-byte elements a step is 262144 elements, so 300000 of them are read as 262144 and
        // then 37856. The vector grows only as the earlier steps succeed.
        size_t stepCount = kReadStep / sizeof(T);
        while (values.size() < count)
        {
            size_t at = values.size();
            size_t take = count - at < stepCount ? count - at : stepCount;
            values.resize(at + take);
            if (!Get(values.data() + at, take * sizeof(T)))
                return false;
        }
        return true;
    }
    bool Ok() const { return m_Ok && m_Stream.IsOk(); }

private:
    bool Begin(const char (&tag)[5], uint32_t& size)
    {
        // The tag must be the expected one. Chunks are neither skipped nor searched for, so the
        // order of reading has to equal the order of writing.
        char found[4];
        if (!Get(found, 4) || std::memcmp(found, tag, 4) != 0 || !Get(&size, 4))
            return m_Ok = false;
        return true;
    }
    bool Get(void* data, size_t size)
    {
        if (!m_Ok)
            return false;
        if (size != 0 && m_Stream.Read(data, 1, size) != size)
            m_Ok = false;
        return m_Ok;
    }
    Geo::IGeoStream& m_Stream;
    bool m_Ok = true;
};

#pragma pack(push, 1)
// Packed so that the bytes in the stream hold no padding, which could otherwise follow the last
// field.
struct WorkspaceHead
{
    SystemId id;
    int32_t width, height;
    uint32_t clusterCount;
};
struct CoreHead
{
    SystemId id;
    int32_t outputWidth, outputHeight, albedoWidth, albedoHeight;
};
struct ProbeHead
{
    SystemId id;
    uint32_t probeCount;
};
struct TextureHead
{
    int32_t width, height;
};
#pragma pack(pop)
// The sizes pin the stored layout, with SystemId taking 16 bytes: 16 + 3 * 4 = 28, 16 + 4 * 4 = 32
// and 16 + 4 = 20.
static_assert(sizeof(WorkspaceHead) == 28 && sizeof(CoreHead) == 32 && sizeof(ProbeHead) == 20 && sizeof(TextureHead) == 8);

// Width x height as a count, or -1 when negative or not addressable.
int64_t Area(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return -1;
    // Widened before multiplying: 65536 x 65536 is 4294967296, which 32 bits cannot hold. A zero
    // side gives 0, which callers accept as an empty area.
    return static_cast<int64_t>(width) * height;
}
} // namespace

bool WriteInputWorkspace(const InputWorkspace& workspace, Geo::IGeoStream& stream)
{
    ChunkWriter writer(stream, "KIWS", 3);
    WorkspaceHead head{workspace.id, workspace.width, workspace.height, workspace.clusterCount};
    writer.Chunk("HEAD", &head, sizeof(head));
    writer.Chunk("TEXL", workspace.texels.data(), workspace.texels.size() * sizeof(InputTexel));
    writer.Chunk("LINK", workspace.links.data(), workspace.links.size() * sizeof(ClusterLink));
    return writer.Ok();
}

// The caller owns the result. Until release() the unique_ptr holds it, so each early return frees
// what was read.
InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream)
{
    ChunkReader reader(stream, "KIWS", 3);
    WorkspaceHead head;
    auto workspace = std::make_unique<InputWorkspace>();
    if (!reader.Fixed("HEAD", &head, sizeof(head)) || Area(head.width, head.height) < 0 ||
        !reader.Array("TEXL", workspace->texels) || !reader.Array("LINK", workspace->links) || !reader.Ok())
        return nullptr;
    // One texel per cell: a 4 x 2 workspace needs exactly 8.
    if (static_cast<int64_t>(workspace->texels.size()) != Area(head.width, head.height))
        return nullptr;
    // Each texel's range must lie inside the links. Subtracting avoids a sum that could wrap, and
    // the first test keeps the difference from going below zero. With 10 links, first 8 and count
    // 2 passes, count 3 fails, and first 10 with count 0 passes.
    for (const InputTexel& texel : workspace->texels)
        if (texel.firstLink > workspace->links.size() || texel.linkCount > workspace->links.size() - texel.firstLink)
            return nullptr;
    // Cluster indices run from 0 to clusterCount - 1, so with a count of 0 a single link is enough
    // to refuse the stream.
    for (const ClusterLink& link : workspace->links)
        if (link.cluster >= head.clusterCount)
            return nullptr;
    workspace->id = head.id;
    workspace->width = head.width;
    workspace->height = head.height;
    workspace->clusterCount = head.clusterCount;
    return workspace.release();
}

bool WriteRadSystemCore(const RadSystemCore& core, Geo::IGeoStream& stream)
{
    ChunkWriter writer(stream, "KRSC", 1);
    CoreHead head{core.id, core.outputWidth, core.outputHeight, core.albedoWidth, core.albedoHeight};
    writer.Chunk("HEAD", &head, sizeof(head));
    return writer.Ok();
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream)
{
    ChunkReader reader(stream, "KRSC", 1);
    CoreHead head;
    // Only negative sizes are refused; a zero width or height is accepted.
    if (!reader.Fixed("HEAD", &head, sizeof(head)) || !reader.Ok() || Area(head.outputWidth, head.outputHeight) < 0 ||
        Area(head.albedoWidth, head.albedoHeight) < 0)
        return nullptr;
    return new RadSystemCore{head.id, head.outputWidth, head.outputHeight, head.albedoWidth, head.albedoHeight};
}

bool WriteClusterAlbedoWorkspaceMaterialData(const ClusterAlbedoWorkspaceMaterialData& data, Geo::IGeoStream& stream)
{
    ChunkWriter writer(stream, "KCAW", 2);
    // The head is the bare id, without a head structure of its own; the reader expects exactly
    // that size.
    writer.Chunk("HEAD", &data.id, sizeof(data.id));
    writer.Chunk("CLUS", data.clusters.data(), data.clusters.size() * sizeof(ClusterSample));
    return writer.Ok();
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream)
{
    ChunkReader reader(stream, "KCAW", 2);
    auto data = std::make_unique<ClusterAlbedoWorkspaceMaterialData>();
    if (!reader.Fixed("HEAD", &data->id, sizeof(data->id)) || !reader.Array("CLUS", data->clusters) || !reader.Ok())
        return nullptr;
    // The stream carries no albedo size, so only the lower bound of the coordinates can be tested
    // here.
    for (const ClusterSample& sample : data->clusters)
        if (sample.albedoX < 0 || sample.albedoY < 0)
            return nullptr;
    return data.release();
}

bool WriteRadProbeSetCore(const RadProbeSetCore& core, Geo::IGeoStream& stream)
{
    ChunkWriter writer(stream, "KRPC", 1);
    ProbeHead head{core.id, core.probeCount};
    writer.Chunk("HEAD", &head, sizeof(head));
    return writer.Ok();
}

RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream)
{
    ChunkReader reader(stream, "KRPC", 1);
    ProbeHead head;
    if (!reader.Fixed("HEAD", &head, sizeof(head)) || !reader.Ok())
        return nullptr;
    // The probe count is passed on as read; no chunk in this stream depends on it.
    return new RadProbeSetCore{head.id, head.probeCount};
}

// The pixel count is not compared with width x height here, but ReadRGBXTexture refuses a stream
// in which they differ.
bool WriteRGBXTexture(const GeoRGBXTexture& texture, Geo::IGeoStream& stream)
{
    ChunkWriter writer(stream, "KRGB", 2);
    TextureHead head{texture.width, texture.height};
    writer.Chunk("HEAD", &head, sizeof(head));
    writer.Chunk("PIXL", texture.pixels.data(), texture.pixels.size() * sizeof(uint32_t));
    return writer.Ok();
}

bool ReadRGBXTexture(GeoRGBXTexture& texture, Geo::IGeoStream& stream)
{
    ChunkReader reader(stream, "KRGB", 2);
    TextureHead head;
    // Read into a local vector first, so a failed read leaves the caller's texture as it was.
    std::vector<uint32_t> pixels;
    if (!reader.Fixed("HEAD", &head, sizeof(head)) || Area(head.width, head.height) < 0 || !reader.Array("PIXL", pixels) ||
        !reader.Ok() || static_cast<int64_t>(pixels.size()) != Area(head.width, head.height))
        return false;
    texture.width = head.width;
    texture.height = head.height;
    texture.pixels = std::move(pixels);
    return true;
}
} // namespace Enlighten
