/*
 * Pins the chunked file formats by comparing the writers and readers with bytes assembled by hand.
 * Bytes builds the expected files, and Write turns an object into a string that can be compared
 * with them whole. The workspace exists twice, as bytes and as an object, and the writer test
 * requires the two to agree. The reader tests start from the same bytes, first intact, then with
 * one field overwritten or the tail cut off.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "PlatformLayer/Enlighten/GeoStream.h"

namespace
{
// Little-endian bytes laid out by hand.
struct Bytes
{
    std::string data;
    Bytes& Tag(const char* tag)
    {
        // Takes exactly four characters, so the string's terminator never reaches the file.
        data.append(tag, 4);
        return *this;
    }
    Bytes& U32(uint32_t value)
    {
        // Copies the value as it lies in memory, so the bytes come out little-endian on a
        // little-endian host.
        data.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
    Bytes& F32(float value)
    {
        data.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
    Bytes& Id(uint8_t first)
    {
        // Sixteen consecutive values make a swapped or shifted id byte visible: Id(0x10) gives
        // 0x10 to 0x1F.
        for (uint8_t i = 0; i < 16; ++i)
            data.push_back(static_cast<char>(first + i));
        return *this;
    }
};


template <typename T, typename W>
std::string Write(const T& object, W write)
{
    Geo::MemoryGeoStream stream;
    EXPECT_TRUE(write(object, stream));
    return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size());
}

// A 2 x 1 input workspace of 3 clusters: texel 0 has two links, texel 1 one.
Bytes WorkspaceFile()
{
    Bytes b;
    b.Tag("KIWS").U32(1).U32(3);
    // 28 bytes of head are the 16-byte id and three 32-bit numbers: width, height and cluster
    // count.
    b.Tag("HEAD").U32(28).Id(0x10).U32(2).U32(1).U32(3);
    // Two texels of 32 bytes: position and normal take three floats each, then come the first link
    // and the link count.
    b.Tag("TEXL").U32(64);
    b.F32(0).F32(1).F32(2).F32(0).F32(1).F32(0).U32(0).U32(2);
    b.F32(3).F32(4).F32(5).F32(0).F32(0).F32(1).U32(2).U32(1);
    // Three links of 8 bytes, each a cluster index and a weight.
    b.Tag("LINK").U32(24).U32(0).F32(0.5f).U32(2).F32(0.25f).U32(1).F32(1.0f);
    return b;
}

// Holds the same values as WorkspaceFile, so a change to one needs the same change in the other.
Enlighten::InputWorkspace WorkspaceObject()
{
    Enlighten::InputWorkspace w;
    for (uint8_t i = 0; i < 16; ++i)
        w.id.bytes[i] = static_cast<uint8_t>(0x10 + i);
    w.width = 2;
    w.height = 1;
    w.clusterCount = 3;
    w.texels = {{{0, 1, 2}, {0, 1, 0}, 0, 2}, {{3, 4, 5}, {0, 0, 1}, 2, 1}};
    w.links = {{0, 0.5f}, {2, 0.25f}, {1, 1.0f}};
    return w;
}

TEST(EnlightenData, FilesHoldTheChunkLayoutByteForByte)
{
    EXPECT_EQ(WorkspaceFile().data, Write(WorkspaceObject(), Enlighten::WriteInputWorkspace));

    Bytes core;
    core.Tag("KRSC").U32(1).U32(1).Tag("HEAD").U32(32).Id(0x20).U32(8).U32(4).U32(16).U32(8);
    Enlighten::RadSystemCore coreObject{{}, 8, 4, 16, 8};
    for (uint8_t i = 0; i < 16; ++i)
        coreObject.id.bytes[i] = static_cast<uint8_t>(0x20 + i);
    EXPECT_EQ(core.data, Write(coreObject, Enlighten::WriteRadSystemCore));

    Bytes caw;
    caw.Tag("KCAW").U32(1).U32(2).Tag("HEAD").U32(16).Id(0).Tag("CLUS").U32(20).U32(3).U32(1).F32(0.5f).F32(0.25f).F32(1);
    Enlighten::ClusterAlbedoWorkspaceMaterialData cawObject;
    for (uint8_t i = 0; i < 16; ++i)
        cawObject.id.bytes[i] = i;
    cawObject.clusters = {{3, 1, {0.5f, 0.25f, 1}}};
    EXPECT_EQ(caw.data, Write(cawObject, Enlighten::WriteClusterAlbedoWorkspaceMaterialData));

    Bytes rpc;
    rpc.Tag("KRPC").U32(1).U32(1).Tag("HEAD").U32(20).Id(0).U32(9);
    Enlighten::RadProbeSetCore rpcObject{cawObject.id, 9};
    EXPECT_EQ(rpc.data, Write(rpcObject, Enlighten::WriteRadProbeSetCore));

    Bytes rgb;
    // The pixel chunk's 8 bytes are 1 x 2 pixels of 4 bytes each.
    rgb.Tag("KRGB").U32(1).U32(2).Tag("HEAD").U32(8).U32(1).U32(2).Tag("PIXL").U32(8).U32(0x11223344).U32(0xFF000000u);
    Enlighten::GeoRGBXTexture rgbObject{1, 2, {0x11223344, 0xFF000000u}};
    EXPECT_EQ(rgb.data, Write(rgbObject, Enlighten::WriteRGBXTexture));
}

TEST(EnlightenData, ReadsTheHandLaidWorkspace)
{
    std::string file = WorkspaceFile().data;
    Geo::MemoryGeoStream stream(file.data(), file.size());
    std::unique_ptr<Enlighten::InputWorkspace> w(Enlighten::ReadInputWorkspace(stream));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id.bytes[0], 0x10);
    EXPECT_EQ(w->id.bytes[15], 0x1F);
    EXPECT_EQ(w->width, 2);
    EXPECT_EQ(w->clusterCount, 3u);
    // Asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ(w->texels.size(), 2u);
    EXPECT_EQ(w->texels[1].position[2], 5.0f);
    EXPECT_EQ(w->texels[1].normal[2], 1.0f);
    ASSERT_EQ(w->links.size(), 3u);
    EXPECT_EQ(w->links[1].cluster, 2u);
    EXPECT_EQ(w->links[1].weight, 0.25f);
}

// Each case breaks one thing the reader must check.
TEST(EnlightenData, RefusesBrokenWorkspaces)
{
    struct Case
    {
        const char* name;
        // Counted from the start of the file. The 12-byte file header, the 8-byte chunk header and
        // the 16-byte id put the width at 36. Likewise 48 + 8 + 32 + 24 is the first link of texel
        // 1: with 3 there, its one link would lie past the three that exist.
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"magic", 0, 0x53574958},
        {"version", 4, 2},
        {"chunk count", 8, 4},
        {"head size", 16, 27},
        {"width against texels", 36, 3},
        {"negative height", 40, 0xFFFFFFFFu},
        {"texel chunk size not whole", 52, 63},
        {"link range past the links", 48 + 8 + 32 + 24, 3},
        {"cluster past the count", 48 + 8 + 64 + 8 + 8, 3},
    };
    for (const Case& c : cases)
    {
        std::string file = WorkspaceFile().data;
        std::memcpy(&file[c.offset], &c.value, 4);
        Geo::MemoryGeoStream stream(file.data(), file.size());
        std::unique_ptr<Enlighten::InputWorkspace> w(Enlighten::ReadInputWorkspace(stream));
        EXPECT_EQ(w, nullptr) << c.name;
    }
    std::string file = WorkspaceFile().data;
    // Tries each shorter length, the empty file included; the complete file is left out because it
    // is valid.
    for (size_t cut = 0; cut < file.size(); ++cut)
    {
        Geo::MemoryGeoStream stream(file.data(), cut);
        std::unique_ptr<Enlighten::InputWorkspace> w(Enlighten::ReadInputWorkspace(stream));
        EXPECT_EQ(w, nullptr) << "cut at " << cut;
    }
}

TEST(EnlightenData, AHugeChunkSizeIsRefusedAtTheStreamsEnd)
{
    // 4 GiB of pixels announced, 8 bytes present: fails without reserving them.
    Bytes rgb;
    // 0x8000 x 0x8000 pixels of 4 bytes come to 2^32 bytes, one more than 32 bits can express, so
    // the chunk announces the largest multiple of four that fits.
    rgb.Tag("KRGB").U32(1).U32(2).Tag("HEAD").U32(8).U32(0x8000).U32(0x8000).Tag("PIXL").U32(0xFFFFFFFCu).U32(1).U32(2);
    Geo::MemoryGeoStream stream(rgb.data.data(), rgb.data.size());
    Enlighten::GeoRGBXTexture texture;
    EXPECT_FALSE(Enlighten::ReadRGBXTexture(texture, stream));
    // A failed read must leave the caller's texture empty, with neither pixels nor a width taken
    // from the head.
    EXPECT_TRUE(texture.pixels.empty());
    EXPECT_EQ(texture.width, 0);
}
} // namespace
