/*
 * These tests write small GI files into a fixture folder and read them back through the typed
 * readers, checking results, log messages and allocation sizes. One fixed hash names the files, so
 * Put and the readers agree on a path without passing it around. Each reader takes a slot, a
 * folder, the hash, a variant and flags, and a test checks both the return value and the slot,
 * since a quiet read can return true with an empty slot. The later tests go one level down, to
 * opening by folder and to the buffered stream that reads from an open accessor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/LargestAllocation.h"
#include "Tools/GIData/GIDataWriter.h"

namespace
{
// Both halves of the hash count up by 0x22 from 0x01: 01, 23, 45, 67, 89, ab, cd, ef. The hash
// therefore prints as 0123456789abcdef twice, and its first byte gives the folder name 01.
Hash128 TextHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(i < 8 ? 0x01 + 0x22 * i : 0x01 + 0x22 * (i - 8));
    return hash;
}

// Copies the value in the machine's own byte order, the form in which the tests lay out lengths
// and counts.
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

TEST(GIFileNames, HashKindAndVariant)
{
    EXPECT_EQ(std::string(MakeGIFileName(TextHash(), "vis").c_str()), "01/0123456789abcdef0123456789abcdef.vis");
    // Both -1 and 5 give neo, while unlisted numbers on either side of the known ones, here -2, 6
    // and 7, give nil rather than failing.
    struct Case
    {
        int32_t variant;
        const char* name;
    } cases[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"}, {5, "neo"}, {6, "nil"}, {7, "nil"}, {-2, "nil"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetVariantName(c.variant), c.name) << c.variant;
    // A null record pointer counts as variant 0, hence ref.
    EXPECT_STREQ(GetRecordVariantName(nullptr), "ref");
    int32_t one = 1;
    EXPECT_STREQ(GetRecordVariantName(&one), "sse");
}

class GIFiles : public FileSystemFixture
{
protected:
    // The generated name already starts with the 01 folder, so both folder levels must exist
    // before the write. Putting the same kind again replaces the bytes, which the tests use to
    // feed several contents to one reader.
    void Put(const std::string& kindSuffix, const std::string& bytes)
    {
        std::string name = MakeGIFileName(TextHash(), kindSuffix.c_str()).c_str();
        MakeFolder("GI");
        MakeFolder("GI/01");
        Write("GI/" + name, bytes);
    }
    core::string Folder() const { return PathOf("GI").c_str(); }
    CapturedLog log;
};

TEST_F(GIFiles, ReadersFindTheirFilesWithTheVariantSuffix)
{
    // The file is stored with the .neo suffix while the read below passes only variant -1, so the
    // reader has to add the suffix itself.
    Put("rsc.neo", GIDataWriter::RadSystemCoreBytes({TextHash(), 4, 2}));
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadRadSystemCoreFile(core, Folder(), TextHash(), -1, 0));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->outputWidth, 4);
    EXPECT_EQ(core->id.bytes[1], 0x23);
    delete core;

    Enlighten::InputWorkspace* workspace = nullptr;
    // No iws file was put, so this open fails. The quiet flag used below drops the message but not
    // the false result.
    EXPECT_FALSE(ReadInputWorkspaceFile(workspace, Folder(), TextHash(), -1, 0));
    EXPECT_EQ(log.CountContaining("Failed opening GI file: '01/0123456789abcdef0123456789abcdef.iws.neo'."), 1u);
    log.Clear();
    EXPECT_FALSE(ReadInputWorkspaceFile(workspace, Folder(), TextHash(), -1, kGIReadQuiet));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GIFiles, EngineFormatsAsLaidOut)
{
    // A vis file is a 32-bit byte count followed by that many bytes. The caller gets just the
    // payload, aligned to 16 bytes, and has to free it with the GI memory label.
    Put("vis", U32(5) + "abcde");
    void* vis = nullptr;
    ASSERT_TRUE(ReadVisibilityDataFile(vis, Folder(), TextHash(), -1, 0));
    ASSERT_NE(vis, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vis) % 16, 0u);
    EXPECT_EQ(std::memcmp(vis, "abcde", 5), 0);
    FreeWithLabel(vis, kMemGI);

    int32_t charts[] = {7, 8, 9, 10, 11, 12};
    // An ecm file holds width, height and then width times height 32-bit values: 3 x 2 makes six,
    // so index 5 is the last one, 12.
    Put("ecm", U32(3) + U32(2) + std::string(reinterpret_cast<const char*>(charts), sizeof(charts)));
    ChartMap* map = nullptr;
    ASSERT_TRUE(ReadChartMapFile(map, Folder(), TextHash(), -1, 0));
    ASSERT_NE(map->values, nullptr);
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->height, 2);
    EXPECT_EQ(map->values[5], 12);
    FreeChartMap(map);

    // Width 0 with any height, and count 0: empty and valid.
    Put("ecm", U32(0) + U32(77));
    ASSERT_TRUE(ReadChartMapFile(map, Folder(), TextHash(), -1, 0));
    EXPECT_EQ(map->values, nullptr);
    FreeChartMap(map);
    Put("pos", U32(0));
    ProbeSetPositions* positions = nullptr;
    ASSERT_TRUE(ReadProbeSetPositionsFile(positions, Folder(), TextHash(), -1, 0));
    EXPECT_EQ(positions->positions.size(), 0u);
    delete positions;

    float xyzw[] = {1, 2, 3, 0, 4, 5, 6, 1};
    // Each position takes four floats after the count. The second one starts at the fifth float,
    // so its third component is 6.
    Put("pos", U32(2) + std::string(reinterpret_cast<const char*>(xyzw), sizeof(xyzw)));
    ASSERT_TRUE(ReadProbeSetPositionsFile(positions, Folder(), TextHash(), -1, 0));
    ASSERT_EQ(positions->positions.size(), 2u);
    EXPECT_EQ(positions->positions[1].value[2], 6.0f);
    delete positions;
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GIFiles, ShortAndCorruptFiles)
{
    // The length promises six bytes but five follow. The read fails as a whole and leaves the slot
    // null instead of handing out a partial block.
    Put("vis", U32(6) + "abcde");
    void* vis = nullptr;
    EXPECT_FALSE(ReadVisibilityDataFile(vis, Folder(), TextHash(), -1, 0));
    EXPECT_EQ(vis, nullptr);
    EXPECT_EQ(log.CountContaining("Failed reading from: '01/0123456789abcdef0123456789abcdef.vis'."), 1u);
    log.Clear();

    // Quiet: true, an empty slot, nothing said.
    Put("caw", "not a kit file");
    Enlighten::ClusterAlbedoWorkspaceMaterialData* caw = nullptr;
    // With the quiet flag unreadable contents still return true, so a caller has to test the slot
    // as well. A file that is absent returns false even when quiet.
    EXPECT_TRUE(ReadClusterAlbedoWorkspaceFile(caw, Folder(), TextHash(), -1, kGIReadQuiet));
    EXPECT_EQ(caw, nullptr);
    Put("rgb", "short");
    Enlighten::GeoRGBXTexture* rgb = nullptr;
    EXPECT_TRUE(ReadRGBXTextureFile(rgb, Folder(), TextHash(), -1, kGIReadQuiet));
    EXPECT_EQ(rgb, nullptr);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(ReadRGBXTextureFile(rgb, Folder(), TextHash(), -1, 0));
    EXPECT_EQ(log.CountContaining("Failed reading from: '01/0123456789abcdef0123456789abcdef.rgb'."), 1u);
}

TEST_F(GIFiles, HugeLengthsAndCountsAreRefusedBeforeAllocating)
{
    // Every case claims far more data than follows it. The pos count, for instance, asks for
    // 0xFFFFFFFF positions of 16 bytes with room for just one in the file.
    struct Case
    {
        const char* kind;
        std::string bytes;
    } cases[] = {
        {"vis", U32(0xFFFFFFF0u) + "abcd"},
        {"pos", U32(0xFFFFFFFFu) + std::string(16, '\0')},
        {"ecm", U32(0x7FFFFFFF) + U32(0x7FFFFFFF) + U32(1)},
        {"ecm", U32(0x10000) + U32(0x10000) + U32(1)}, // 2^32 values: 32 bits would wrap to 0
    };
    for (const Case& c : cases)
    {
        Put(c.kind, c.bytes);
        // Starts as true so that the check below passes only if the chosen reader really returned
        // false.
        bool ok = true;
        size_t largest = LargestAllocationDuring([&] {
            void* vis = nullptr;
            ChartMap* map = nullptr;
            ProbeSetPositions* positions = nullptr;
            if (std::string(c.kind) == "vis")
                ok = ReadVisibilityDataFile(vis, Folder(), TextHash(), -1, 0);
            else if (std::string(c.kind) == "ecm")
                ok = ReadChartMapFile(map, Folder(), TextHash(), -1, 0);
            else
                ok = ReadProbeSetPositionsFile(positions, Folder(), TextHash(), -1, 0);
        });
        EXPECT_FALSE(ok) << c.kind;
        // One MiB is far below what any of the headers asks for, so a reader that allocated before
        // comparing with the file size would exceed it. The bound is checked only where
        // allocations can be watched.
        if (LargestAllocationIsWatched())
            EXPECT_LT(largest, 1u << 20) << c.kind;
    }
    // The log is not cleared inside the loop, so the count covers one message from each of the
    // four cases.
    EXPECT_EQ(log.CountContaining("Failed reading from:"), 4u);
}

TEST_F(GIFiles, AWrittenSystemReadsBack)
{
    float origin[] = {0, 0, 0}, u[] = {1, 0, 0}, v[] = {0, 0, 1}, n[] = {0, 1, 0};
    // The plane is 4 x 2 texels with u along x, v along z and the normal along y.
    GIDataWriter::SystemSource system = GIDataWriter::MakePlaneSystem(TextHash(), 4, 2, origin, u, v, n, 2, 1, 0.5f, 0.8f);
    ASSERT_TRUE(GIDataWriter::WriteSystem(Folder().c_str(), system));
    Enlighten::InputWorkspace* workspace = nullptr;
    ASSERT_TRUE(ReadInputWorkspaceFile(workspace, Folder(), TextHash(), -1, 0));
    ASSERT_EQ(workspace->texels.size(), 8u);
    // Texel 5 is column 1 of row 1, and positions lie at texel centres: x = 1.5 / 4 = 0.375 and z
    // = 1.5 / 2 = 0.75.
    EXPECT_FLOAT_EQ(workspace->texels[5].position[0], 0.375f);
    EXPECT_FLOAT_EQ(workspace->texels[5].position[2], 0.75f);
    // Texel 3 is the last column of row 0, in the half of the plane that belongs to cluster 1. The
    // link is found through the texel's firstLink, not by the texel's own index.
    EXPECT_EQ(workspace->links[workspace->texels[3].firstLink].cluster, 1u);
    delete workspace;
    RadiosityData data;
    EXPECT_TRUE(ReadRadSystemCoreFile(data.radiosityCore, Folder(), TextHash(), -1, 0));
    EXPECT_TRUE(ReadInputWorkspaceFile(data.inputWorkspace, Folder(), TextHash(), -1, 0));
    EXPECT_TRUE(ReadClusterAlbedoWorkspaceFile(data.clusterAlbedo, Folder(), TextHash(), -1, 0));
    EXPECT_TRUE(ReadRGBXTextureFile(data.rgbxTexture, Folder(), TextHash(), -1, 0));
    EXPECT_TRUE(ReadChartMapFile(data.chartMap, Folder(), TextHash(), -1, 0));
    EXPECT_TRUE(ReadVisibilityDataFile(data.visibilityData, Folder(), TextHash(), -1, 0));
    // The working buffers are made after the readers have filled the data.
    EXPECT_TRUE(CreateWorkingBuffers(data));
    EXPECT_NE(data.albedoTextureData, nullptr);
    // Eight texels of four values each end at index 31, and the buffer starts out zeroed.
    EXPECT_EQ(data.albedoTextureData[4 * 8 - 1], 0);
    // The release takes over everything the readers and CreateWorkingBuffers stored in the data,
    // so nothing here is deleted one by one, and the pointers come back null.
    ReleaseRadiosityData(data);
    EXPECT_EQ(data.radiosityCore, nullptr);
    EXPECT_EQ(data.albedoBuffer, nullptr);
}

TEST_F(GIFiles, ArchiveFolderFallsBackToLightmaps)
{
    MemoryFileSystem archive("archive:/");
    ASSERT_TRUE(GetFileSystem().MountHandler(&archive));
    std::string name = MakeGIFileName(TextHash(), "iws.neo").c_str();
    {
        // The inner block ends the writing accessor's life before the file is opened for reading.
        FileAccessor file;
        uint64_t written = 0;
        CreateDirectoryIfMissing("archive:/bundle/Levels/Lightmaps/01", true);
        ASSERT_TRUE(file.Open(("archive:/bundle/Levels/Lightmaps/" + name).c_str(), kFileModeWrite));
        file.Write(3, "abc", &written);
    }
    FileAccessor accessor;
    // Nothing was written under GI/Cave. The open succeeds because the part from GI on is replaced
    // by Lightmaps, and the size of 3 shows that the file written above was found.
    EXPECT_TRUE(OpenGIFile(accessor, "archive:/bundle/Levels/GI/Cave", name.c_str(), false));
    EXPECT_EQ(accessor.Size(), 3u);
    accessor.Close();
    // A folder outside archives has no fall-back.
    FileAccessor local;
    EXPECT_FALSE(OpenGIFile(local, Folder() + "/Levels/GI/Cave", name.c_str(), false));
    // Both opens use the same name, so a count of one also shows that the successful fall-back
    // logged no failure.
    EXPECT_EQ(log.CountContaining("Failed opening GI file: '" + name + "'."), 1u);
    // The handler is a local object, so it must be unmounted before it goes out of scope.
    GetFileSystem().UnmountHandler(&archive);
}

TEST_F(GIFiles, StreamWindowAndStraightReads)
{
    // Two blocks of 4096 bytes in which byte i holds the low eight bits of 7 * i, so a read from a
    // wrong offset shows up.
    std::string bytes(8192, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Put("vis", bytes);
    FileAccessor accessor;
    ASSERT_TRUE(OpenGIFile(accessor, Folder(), MakeGIFileName(TextHash(), "vis"), false));
    KestuGeoStream stream(accessor);
    char got[10];
    // Inside one aligned block: through the window.
    ASSERT_EQ(stream.Read(got, 2, 5), 5u);
    EXPECT_EQ(stream.WindowBytes(), 4096u);
    // Read takes an element size and a count and returns elements: 5 of 2 bytes fill got[0] to
    // got[9], and byte 9 holds 9 * 7 = 63.
    EXPECT_EQ(got[9], static_cast<char>(63));
    // 4090..4100 crosses a block: straight to the file, window untouched, not at the end.
    stream.Seek(4090);
    ASSERT_EQ(stream.Read(got, 1, 10), 10u);
    EXPECT_EQ(std::memcmp(got, bytes.data() + 4090, 10), 0);
    EXPECT_EQ(stream.Tell(), 4100u);
    EXPECT_FALSE(stream.IsEof());
    // A straight read that reaches the end sets the flag.
    std::string rest(4096 + 10, '\0');
    // The read is 4106 bytes, more than one block, and starts at 8192 - 4106 = 4086 so that it
    // ends exactly at the end of the file.
    stream.Seek(bytes.size() - rest.size());
    ASSERT_EQ(stream.Read(rest.data(), 1, rest.size()), rest.size());
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.IsOk());
    // Past the end: nothing read, the ok flag cleared.
    EXPECT_EQ(stream.Read(got, 1, 10), 0u);
    EXPECT_FALSE(stream.IsOk());
}
} // namespace
