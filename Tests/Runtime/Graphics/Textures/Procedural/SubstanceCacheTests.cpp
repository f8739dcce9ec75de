// Generation cache files on disk: the written form checked byte by byte,
// files laid out by hand from the layout table, and invalid, truncated,
// mis-sized or foreign files refused without touching anything outside the
// material's folder.
#include "Runtime/Graphics/Textures/Procedural/SubstanceCache.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lz4.h>

#include "Runtime/Files/DiskCache/CacheRegistry.h"
#include "Runtime/Files/DiskCache/DiskCache.h"
#include "Runtime/Files/DiskCache/DiskCacheInfo.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

namespace substance_cache_tests
{
namespace fs = std::filesystem;

// Tests the cache from both ends: files made by the writer are taken apart here field by field,
// and files assembled here without the writer are handed to the reader. The fixture points the
// user data folder at a temporary one, so cache paths land there, and holds one material's data
// with the images read for it. Reading goes by the folder's index, so a test puts a file in place,
// lists it, and then calls Read. The last test instead runs two whole materials through generation
// and compares their uploads.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncating replaces the whole file, so a short file written over a longer one keeps none of the
// old tail, which would change the size the reader checks.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A cache file laid out from the layout table: magic, width, height, kit
// format, passed byte, mip count, reserved, c, u, then the LZ4 block.
std::vector<uint8_t> LayOutFile(uint16_t width, uint16_t height, uint8_t format, uint8_t mips, const std::vector<uint8_t>& pixels, uint32_t statedU = 0)
{
    // LZ4_compressBound gives the worst-case size, so compression cannot run out of room. The real
    // size c is smaller or equal, and just c bytes are appended to the file.
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(pixels.size()))));
    const int c = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), block.data(), static_cast<int>(pixels.size()), static_cast<int>(block.size()));
    // A caller can state a false unpacked size to build a bad file; 0 means the true size is
    // written.
    const uint32_t u = statedU != 0 ? statedU : static_cast<uint32_t>(pixels.size());
    // Width and height go low byte first, so 4 becomes 4, 0. These twelve bytes put c at offset
    // 12, u at 16 and the block at 20.
    std::vector<uint8_t> bytes = {0x01, 0x0D, 0x00, 0xF0,
                                  static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                  static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
                                  format, 0x5A, mips, 0x00};
    for (uint32_t value : {static_cast<uint32_t>(c), u})
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    bytes.insert(bytes.end(), block.begin(), block.begin() + c);
    return bytes;
}

// Values climb by 1 or 2 per byte (0, 1, 2, 4, 5, 7, ...), so neighbours differ and a shifted or
// lost byte shows in a comparison.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> pixels(size);
    for (size_t i = 0; i < size; ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 / 5);
    return pixels;
}

// Gives each test an empty cache of its own in a temporary folder, plus material data in cache
// mode with a fixed key. Tests add outputs to data before they write or read.
class SubstanceCacheTest : public ProceduralTest
{
protected:
    SubstanceCacheTest()
    {
        // The order matters: the variable is set before the platform folders are reset, and the
        // registry starts after both, so that its paths resolve inside the temporary folder.
        setenv("XDG_DATA_HOME", m_Home.Path().c_str(), 1);
        ResetPlatformFolders();
        CreateFileSystem();
        SetCurrentDirectory(m_Home.Path().c_str());
        GetCacheRegistry().Initialize();
        WaitForIndex();
        data.loadingBehavior = kProceduralLoadingCache;
        // The remaining thirteen bytes are zero. The key decides the folder's name, so a material
        // given the same key shares this folder.
        const uint8_t key[16] = {0, 10, 200};
        std::memcpy(data.cacheKey, key, sizeof(key));
    }
    ~SubstanceCacheTest() override
    {
        // The reader allocates the pixels and leaves them to the map's holder, so they are freed
        // here.
        for (auto& entry : images)
            SubstanceFreeImage(entry.second.pixels);
        // The caches are cleared while the file system still exists. The temporary folder is a
        // member and so outlives this whole body.
        GetCacheRegistry().ClearCaches();
        DestroyFileSystem();
        ResetPlatformFolders();
        unsetenv("XDG_DATA_HOME");
    }
    static void WaitForIndex()
    {
        // Polls for up to 5000 * 2 ms, about ten seconds. It returns without failing when there is
        // no active cache or the time runs out, so a late index shows up in the test's own checks.
        DiskCache* cache = GetCacheRegistry().GetActiveCache();
        for (int i = 0; i < 5000 && cache != nullptr && !cache->IsIndexReady(); ++i)
            Thread::Sleep(0.002);
    }
    // An output on the texture with the archive identifier.
    void AddOutput(InstanceID texture, uint32_t archiveUID)
    {
        SubstanceOutputDesc output;
        output.texture = texture;
        // Widening before the shift keeps all the bits: 4294967295 becomes 0xFFFFFFFF00000000,
        // with the lower half left at 0.
        output.substanceTextureUID = uint64_t{archiveUID} << 32;
        data.outputs.push_back(output);
    }
    std::string Folder() { return GetCacheFolderName(data); }
    // This must be the same text the writer puts in the index, since tests compare the two as
    // strings.
    std::string PathOf(uint32_t uid) { return Folder() + "/" + std::to_string(uid) + ".cache"; }
    void ListInIndex(const std::vector<std::string>& paths)
    {
        std::vector<core::string> names;
        for (const std::string& path : paths)
            names.emplace_back(path.c_str());
        // The list given replaces the former one, so an empty list leaves an index that names no
        // file.
        WriteItemInfo(Folder().c_str(), names, 1);
    }
    std::vector<std::string> Index()
    {
        std::vector<core::string> names;
        ReadItemInfo(Folder().c_str(), nullptr, &names);
        std::vector<std::string> out;
        for (const core::string& name : names)
            out.emplace_back(name.c_str());
        return out;
    }
    bool Read()
    {
        // The set is emptied for each read, but images is kept, because its entries own pixels
        // that the destructor has yet to free.
        readOutputs.clear();
        return ReadCachedOutputs(data, images, readOutputs);
    }

    ProceduralMaterialData data;
    // Keyed by texture, whereas readOutputs holds archive identifiers: after AddOutput(1, 10) a
    // good read fills images[1] and puts 10 in the set.
    SubstanceImageMap images;
    std::set<uint32_t> readOutputs;

private:
    TemporaryFolder m_Home;
};

TEST_F(SubstanceCacheTest, FolderAndFileNames)
{
    // Key bytes are printed in decimal with no padding or separator: 0, 10 and 200 give "010200",
    // and thirteen zero bytes add thirteen more digits.
    EXPECT_EQ(SubstanceCacheFolderDigits(data.cacheKey), "0102000000000000000");
    const uint8_t key[16] = {1, 255};
    EXPECT_EQ(SubstanceCacheFolderDigits(key).substr(0, 4), "1255");
    // The largest identifier must print as unsigned; a signed conversion would give -1.
    EXPECT_EQ(SubstanceCacheFileName(4294967295u), "4294967295.cache");
    const std::string folder = Folder();
    EXPECT_EQ(fs::path(folder).filename().string().substr(0, 6), "010200");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(SubstanceCacheTest, AWrittenFileHasTheTableLayoutAndReadsBack)
{
    AddOutput(77, 4294967295u);
    // A full chain for 4 x 4 RGBA32 is 64 + 16 + 4 = 84 bytes, for levels of 4 x 4, 2 x 2 and 1 x
    // 1.
    const std::vector<uint8_t> pixels = Pattern(4 * 4 * 4 + 2 * 2 * 4 + 4);
    SubstanceGeneratedImage image;
    image.pixels = SubstanceOnMalloc(pixels.size(), 16);
    std::memcpy(image.pixels, pixels.data(), pixels.size());
    // The last argument is the mip count, where 0 stands for the whole chain. The 0x33 is carried
    // along and must come back both in the header and after reading.
    image.packed = SubstanceGeneratedImage::Pack(4, 4, 0, 0x33, 0);
    SubstanceImageMap generated = {{77, image}};
    WriteCachedOutputs(data, generated, {});
    // Freeing the source before the read means the pixels compared later can come from nowhere but
    // the file.
    SubstanceFreeImage(image.pixels);
    EXPECT_TRUE(data.Has(kProceduralCacheWritten));

    const std::vector<uint8_t> bytes = ReadBytes(PathOf(4294967295u));
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11), (std::vector<uint8_t>{0x01, 0x0D, 0x00, 0xF0, 4, 0, 4, 0, 0, 0x33, 0}));
    uint32_t c = 0;
    uint32_t u = 0;
    std::memcpy(&c, &bytes[12], 4);
    std::memcpy(&u, &bytes[16], 4);
    EXPECT_EQ(u, pixels.size()) << "the whole chain for mip count 0";
    EXPECT_EQ(bytes.size(), c + 20u);
    std::vector<uint8_t> unpacked(u);
    ASSERT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(&bytes[20]), reinterpret_cast<char*>(unpacked.data()), static_cast<int>(c),
                                  static_cast<int>(u)),
              static_cast<int>(u));
    EXPECT_EQ(unpacked, pixels);
    EXPECT_EQ(Index(), (std::vector<std::string>{PathOf(4294967295u)}));

    EXPECT_TRUE(Read());
    ASSERT_EQ(images.count(77), 1u);
    EXPECT_EQ(images[77].packed, SubstanceGeneratedImage::Pack(4, 4, 0, 0x33, 0));
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(images[77].pixels), static_cast<uint8_t*>(images[77].pixels) + u), pixels);
    EXPECT_EQ(readOutputs, (std::set<uint32_t>{4294967295u}));
}

TEST_F(SubstanceCacheTest, HandLaidFilesReadAndBadOnesAreDeletedWithoutAnEntry)
{
    AddOutput(1, 10);
    AddOutput(2, 11);
    AddOutput(3, 12);
    const std::vector<uint8_t> rgba = Pattern(2 * 2 * 4);
    WriteBytes(PathOf(10), LayOutFile(2, 2, 0, 1, rgba));
    std::vector<uint8_t> longer = LayOutFile(2, 2, 0, 1, rgba);
    // The file must end exactly where the block does, at 20 + c, so one extra byte is enough to
    // refuse it.
    longer.push_back(0);
    WriteBytes(PathOf(11), longer);
    // DXT1 at 4 x 4, one level: 8 bytes.
    WriteBytes(PathOf(12), LayOutFile(4, 4, 1, 1, Pattern(8)));
    ListInIndex({PathOf(10), PathOf(11), PathOf(12)});

    // One bad file makes the whole read report false, yet the good outputs are still delivered and
    // named in readOutputs, so a caller has to look at the set to learn what is left to compute.
    EXPECT_FALSE(Read()) << "one of three failed";
    EXPECT_EQ(readOutputs, (std::set<uint32_t>{10, 12}));
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(images.count(2), 0u) << "a failed read leaves no entry";
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(images[1].pixels), static_cast<uint8_t*>(images[1].pixels) + 16), rgba);
    EXPECT_FALSE(fs::exists(PathOf(11))) << "a file one byte longer is deleted";
    EXPECT_EQ(Index(), (std::vector<std::string>{PathOf(10), PathOf(12)}));
}

TEST_F(SubstanceCacheTest, SizesThatAreNotTheMipChainAndTruncationsAreRefused)
{
    AddOutput(1, 10);
    // These 16 bytes fill one 2 x 2 level. With a mip count of 2 the chain needs 16 + 4 = 20, so
    // the second file below is refused, while the fourth states 2^30 unpacked bytes for the same
    // 16.
    const std::vector<uint8_t> rgba = Pattern(2 * 2 * 4);
    // The header says 2 x 2 RGBA32 with one level (16 bytes) but 8 bytes follow.
    std::vector<std::vector<uint8_t>> bad = {LayOutFile(2, 2, 0, 1, Pattern(8)), LayOutFile(2, 2, 0, 2, rgba), LayOutFile(2, 2, 9, 1, rgba),
                                             LayOutFile(2, 2, 0, 1, rgba, 1u << 30)};
    const std::vector<uint8_t> good = LayOutFile(2, 2, 0, 1, rgba);
    // Cuts the good file at every length from 0 to one byte short, which covers an empty file, a
    // partial header and a partial block.
    for (size_t length = 0; length < good.size(); ++length)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    // Bytes 12 to 15 hold c, so this file claims an empty block although the block's bytes still
    // follow.
    std::vector<uint8_t> zeroC = good;
    std::memset(&zeroC[12], 0, 4);
    bad.push_back(zeroC);
    for (size_t i = 0; i < bad.size(); ++i)
    {
        // File and index are written anew in each round, because a refusal deletes both.
        WriteBytes(PathOf(10), bad[i]);
        ListInIndex({PathOf(10)});
        EXPECT_FALSE(Read()) << i;
        EXPECT_TRUE(images.empty()) << i;
        EXPECT_FALSE(fs::exists(PathOf(10))) << i;
        EXPECT_FALSE(fs::exists(Folder() + "/__info")) << "a folder left without files is deleted, " << i;
    }
}

TEST_F(SubstanceCacheTest, IndexPathsOutsideTheFolderAreNeitherReadNorDeleted)
{
    AddOutput(1, 10);
    const std::string outside = fs::path(Folder()).parent_path().string() + "/outside.cache";
    // This path starts with the folder's own name and then climbs out through "..", so comparing
    // prefixes alone would accept it. Both files are well formed, which leaves their place as the
    // ground for refusal.
    const std::string sneaky = Folder() + "/../sibling.cache";
    WriteBytes(outside, LayOutFile(2, 2, 0, 1, Pattern(16)));
    WriteBytes(fs::path(Folder()).parent_path().string() + "/sibling.cache", LayOutFile(2, 2, 0, 1, Pattern(16)));
    ListInIndex({outside, sneaky});
    EXPECT_FALSE(Read());
    EXPECT_TRUE(images.empty());
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(fs::path(Folder()).parent_path().string() + "/sibling.cache"));
    EXPECT_FALSE(IsPathInsideCacheFolder(sneaky, Folder()));
    // A "." step does not leave the folder, so the path still counts as inside once resolved.
    EXPECT_TRUE(IsPathInsideCacheFolder(Folder() + "/./10.cache", Folder()));
}

TEST_F(SubstanceCacheTest, AnEmptyIndexReadsNothing)
{
    AddOutput(1, 10);
    WriteBytes(PathOf(10), LayOutFile(2, 2, 0, 1, Pattern(16)));
    ListInIndex({});
    EXPECT_FALSE(Read());
    EXPECT_TRUE(fs::exists(PathOf(10))) << "nothing opened, nothing deleted";
    // The index now names a valid file, so this flag is what stops the read.
    data.Set(kProceduralInputsChangedInCacheMode);
    ListInIndex({PathOf(10)});
    EXPECT_FALSE(Read()) << "changed inputs stop the cache";
    EXPECT_TRUE(images.empty());
}

TEST_F(SubstanceCacheTest, NoRoomLeavesNoFileAndLogsNothing)
{
    GetCacheRegistry().AddCache("Tiny", 10);
    WaitForIndex();
    AddOutput(1, 10);
    SubstanceGeneratedImage image = MakeImage(4, 4, 3);
    SubstanceImageMap generated = {{1, image}};
    // Messages from setting up the extra cache must not count against the write.
    log.Clear();
    WriteCachedOutputs(data, generated, {});
    SubstanceFreeImage(image.pixels);
    EXPECT_FALSE(fs::exists(PathOf(10)));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(data.Has(kProceduralCacheWritten));
}
} // namespace substance_cache_tests

namespace substance_cache_tests
{
// A material in cache mode: its first generation computes and writes the
// cache; a material with the same key reads it and computes nothing.
TEST_F(SubstanceCacheTest, ALaterGenerationReadsTheCacheInsteadOfComputing)
{
    // Both calls build the same graph under the same key, so the second material looks in the
    // folder the first one wrote to.
    auto makeMaterial = [&](ProceduralTexture*& texture) {
        ProceduralMaterial* material = MakeMaterial();
        texture = MakeOutputTexture(material);
        const float violet[4] = {0.5f, 0, 1, 1};
        const SubstanceGraph graph = MakeSolidAssembly({10}, violet);
        ProceduralMaterialData& material_data = material->GetData();
        DescribeFromAssembly(material_data, graph, {texture->GetInstanceID()});
        material_data.outputs[0].alphaSourceIsGrayscale = false;
        material_data.loadingBehavior = kProceduralLoadingCache;
        std::memcpy(material_data.cacheKey, data.cacheKey, sizeof(data.cacheKey));
        material_data.MarkInputsDirty();
        material_data.Set(kProceduralRegenerateAll);
        SubstanceArchiveData* archive = MakeArchive(graph);
        material_data.SetArchiveData(archive);
        archive->Release();
        return material;
    };
    ProceduralTexture* firstTexture = nullptr;
    ProceduralMaterial* first = makeMaterial(firstTexture);
    first->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_TRUE(first->GetData().Has(kProceduralCacheWritten));
    ASSERT_TRUE(fs::exists(PathOf(10)));
    // Copied now, because the upload list is cleared before the second material runs.
    const std::vector<uint8_t> computed = device.uploads.back().bytes;

    ProceduralTexture* secondTexture = nullptr;
    ProceduralMaterial* second = makeMaterial(secondTexture);
    // Recording starts after the first material is done, so its own computing does not appear
    // among the lines.
    SubstanceKitSetRecording(true);
    device.uploads.clear();
    second->RebuildTextures();
    system->WaitForCompletion(nullptr);
    // rfind with position 0 matches only at the start of a line, so this tests for a prefix.
    for (const std::string& line : SubstanceKitTakeRecord())
        EXPECT_NE(line.rfind("substanceHandlePushOutputs(", 0), 0u) << "nothing computed: " << line;
    // Cached pixels take the same way to the device as computed ones: one upload, equal bytes, and
    // the generated state.
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, secondTexture->GetTextureID());
    EXPECT_EQ(device.uploads[0].bytes, computed);
    EXPECT_EQ(secondTexture->GetOutputDesc().uploadState, kSubstanceUploadGenerated);
}
} // namespace substance_cache_tests
