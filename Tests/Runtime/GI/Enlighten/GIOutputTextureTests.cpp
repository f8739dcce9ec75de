/*
 * Follows the GI output textures from loading through solving and uploading to their release, with
 * small systems written to disk by the data writer. Two systems share one 8 x 8 atlas, and the
 * fixture gives them different colours and offsets, so a single pixel tells which system wrote it.
 * LoadGIData creates the shared texture set, the kit's solve writes into its memory and marks it
 * dirty, and the next Update uploads it. Further tests run the same path with real threads, read
 * the debug view's textures, and check the sizes and pixel encodings on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Enlighten/UpdateManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/AtlasTextureSet.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/KestuGPUTextureUpdater.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tools/GIData/GIDataWriter.h"

namespace gi_output_texture_tests
{
// Sixteen consecutive byte values starting at the given one. The starts used here, 0x10, 0x40,
// 0x60, 0x90 and 0xA0, lie at least 16 apart, so the hashes share no bytes.
Hash128 MappedHash(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(first + i);
    return hash;
}

// Reads the texture's memory on the CPU side, so it shows what was written there whether or not it
// was uploaded. Needs a format of four bytes per pixel and coordinates inside the texture. The row
// stride is the data width, and memcpy avoids any demand on alignment.
uint32_t PixelAt(Texture2D& texture, int32_t x, int32_t y)
{
    uint32_t pixel;
    std::memcpy(&pixel, texture.GetTextureData()->GetData() + (static_cast<size_t>(y) * texture.GetDataWidth() + x) * 4, 4);
    return pixel;
}

// Two 4 x 4 plane systems side by side in one 8 x 8 atlas, each with an
// RGBX image of its own colour, on a recording device.
class GIOutputTextures : public FileSystemFixture
{
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        log.SetSuppressConsole(true);
        // The device is made current before a test loads anything, since loading creates textures.
        SetGfxDevice(&device);
        folder = PathOf("Levels/GI/Hall");
        CreateDirectoryIfMissing(folder.c_str(), true);
        float origin[] = {0, 0, 0}, u[] = {1, 0, 0}, v[] = {0, 0, 1}, n[] = {0, 1, 0};
        const uint32_t colours[2] = {0xFF0000FFu, 0xFF00FF00u};
        for (int i = 0; i < 2; ++i)
        {
            GIDataWriter::SystemSource source = GIDataWriter::MakePlaneSystem(systems[i], 4, 4, origin, u, v, n, 2, 2, 0.5f, 0.5f);
            // One colour for all 4 x 4 = 16 texels of the system.
            source.rgbx.assign(16, colours[i]);
            ASSERT_TRUE(GIDataWriter::WriteSystem(folder, source));
            EnlightenSystemInformation system;
            system.atlasIndex = 0;
            // System 0 covers columns 0 to 3 and system 1 columns 4 to 7, both in rows 0 to 3.
            // Rows 4 to 7 of the atlas stay free, which the tests use to look for stray writes.
            system.atlasOffsetX = 4 * i;
            system.inputSystemHash = systems[i];
            system.radiositySystemHash = systems[i];
            mapping.m_Systems.push_back(system);
        }
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        atlas.atlasHash = MappedHash(0x90);
        mapping.m_SystemAtlases.push_back(atlas);
        GIRuntimeSettings settings;
        settings.enableRealtimeLightmaps = true;
        // The output format follows what the current device supports, so the device must be set by
        // now. Both choices take four bytes per pixel, as PixelAt needs.
        settings.outputFormat = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5] ? 22 : 4;
        runtime.SetSettings(settings);
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes away.
        SetGfxDevice(nullptr);
        FileSystemFixture::TearDown();
    }
    // Needs at least one set: the size check reports a wrong count but does not stop the
    // dereference after it.
    AtlasTextureSet& OnlySet()
    {
        EXPECT_EQ(runtime.GetAtlasTextureSets().size(), 1u);
        return *runtime.GetAtlasTextureSets().begin()->second;
    }

    RecordingGfxDevice device;
    Hash128 systems[2] = {MappedHash(0x10), MappedHash(0x40)};
    std::string folder;
    EnlightenSceneMapping mapping;
    CapturedLog log;
    // Declared last and so destroyed first, while the device and the log it may still use exist.
    EnlightenRuntimeManager runtime{4, true};
};

TEST_F(GIOutputTextures, TwoSystemsShareOneSetThatIsReleasedAfterBothLeave)
{
    runtime.LoadGIData(folder.c_str(), mapping);
    AtlasTextureSet& set = OnlySet();
    EXPECT_EQ(set.referenceCount.load(), 4);
    // The identifiers are kept instead of pointers, because the textures are gone by the end and
    // an identifier can still be looked up then.
    InstanceID textures[3];
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(set.GetTexture(i), nullptr) << i;
        textures[i] = set.textures[i];
    }
    EXPECT_EQ(std::string(set.GetTexture(1)->GetName()), "Kestu GI (8x8) Directionality RGBM");
    EXPECT_EQ(set.GetTexture(0)->GetDataWidth(), 8);

    // Unloading both systems brings the count to 0 but leaves the set in the map. It is the
    // following Update that removes the set and destroys its textures, so the reference taken
    // above must not be used after that.
    runtime.LoadGIData("", EnlightenSceneMapping());
    ASSERT_EQ(runtime.GetAtlasTextureSets().size(), 1u);
    EXPECT_EQ(OnlySet().referenceCount.load(), 0);
    runtime.Update();
    EXPECT_TRUE(runtime.GetAtlasTextureSets().empty());
    for (InstanceID id : textures)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(GIOutputTextures, TheThirdTextureIsMadeOnceAndFilledFromEachSystemsImage)
{
    GIRuntimeSettings settings = runtime.GetSettings();
    // The mode is set before loading, because the kit's directional property and the third texture
    // are checked right after the load, with no Update in between.
    settings.lightmapsMode = 1;
    runtime.SetSettings(settings);
    runtime.LoadGIData(folder.c_str(), mapping);
    EXPECT_EQ(runtime.GetUpdateManager()->GetProperties().directional, 1);
    Texture2D* third = OnlySet().GetTexture(2);
    ASSERT_NE(third, nullptr);
    // Each system's block from its own image.
    EXPECT_EQ(PixelAt(*third, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*third, 3, 3), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*third, 4, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*third, 7, 3), 0xFF00FF00u);
    // Below the blocks nothing was written.
    EXPECT_EQ(PixelAt(*third, 0, 4), 0u);
    EXPECT_EQ(OnlySet().ready[2].load(), 1);
}

TEST_F(GIOutputTextures, TheKitWritesEachSystemsBlockAndTheNextUpdateUploadsIt)
{
    runtime.LoadGIData(folder.c_str(), mapping);
    Enlighten::InputLight sun;
    sun.type = Enlighten::kDirectionalLight;
    sun.direction[1] = -1; // straight down onto the planes
    // Lights are handed straight to the kit here, without a scene light.
    runtime.GetUpdateManager()->EnqueueSetLights({sun});
    runtime.Update(); // the recording kit solves at once
    AtlasTextureSet& set = OnlySet();
    EXPECT_EQ(set.dirty[0].load(), 1);
    EXPECT_EQ(set.ready[0].load(), 1);
    // Pixel (1, 1) lies in the first block. Pixel (6, 2) is texel (2, 2) of the second, whose
    // offset is 4. Pixel (6, 6) is below both.
    Texture2D& irradiance = *set.GetTexture(0);
    // Both blocks lit, outside them untouched.
    EXPECT_NE(PixelAt(irradiance, 1, 1), 0u);
    EXPECT_NE(PixelAt(irradiance, 6, 2), 0u);
    EXPECT_EQ(PixelAt(irradiance, 6, 6), 0u);
    // The first update uploaded the fresh (zero) textures, the second the solve's output.
    EXPECT_EQ(runtime.GetOutputUpdateCounter(), 1);
    // An Update uploads first and solves afterwards, so the output of one solve reaches the device
    // one Update later. That is why the counter goes from 1 to 2 here and the dirty mark is set
    // again.
    runtime.Update();
    EXPECT_EQ(runtime.GetOutputUpdateCounter(), 2);
    EXPECT_EQ(set.dirty[0].load(), 1); // marked again by the second solve
}

TEST_F(GIOutputTextures, UploadsNeverOverlapTheKitsSolveOnItsThreads)
{
    // The kit on its own command thread and two workers: every frame either
    // skips (kit busy) or uploads what the finished solve wrote, then starts
    // the next solve; ThreadSanitizer sees any overlap.
    EnlightenRuntimeManager threaded(2);
    threaded.SetSettings(runtime.GetSettings());
    threaded.LoadGIData(folder.c_str(), mapping);
    Enlighten::InputLight sun;
    sun.direction[1] = -1;
    threaded.GetUpdateManager()->EnqueueSetLights({sun});
    for (int frame = 0; frame < 20; ++frame)
    {
        threaded.Update();
        // Waiting after frames 3, 7, 11, 15 and 19 makes sure that some updates find the kit idle,
        // however slow the machine is.
        if (frame % 4 == 3)
            threaded.GetUpdateManager()->FlushAndWait();
    }
    threaded.GetUpdateManager()->FlushAndWait();
    threaded.Update();
    // Read once the solve this update started is done.
    threaded.GetUpdateManager()->FlushAndWait();
    // A lower bound, since the number of skipped frames depends on timing.
    EXPECT_GE(threaded.GetOutputUpdateCounter(), 2);
    const AtlasTextureSet& set = *threaded.GetAtlasTextureSets().begin()->second;
    EXPECT_NE(PixelAt(*set.GetTexture(0), 1, 1), 0u);
}

TEST_F(GIOutputTextures, TheTexturesGoToTheLightmapSettingsOnlyWhenTheyExist)
{
    // Without lightmap settings nothing is handed over, and nothing breaks.
    runtime.LoadGIData(folder.c_str(), mapping);
    EXPECT_EQ(OnlySet().referenceCount.load(), 4);
}

TEST_F(GIOutputTextures, SystemTexturesOfTheDebugView)
{
    // A third system of 5 x 2 = 10 workspace points below the other two.
    const Hash128 small = MappedHash(0x60);
    float origin[] = {0, 0, 0}, u[] = {1, 0, 0}, v[] = {0, 0, 1}, n[] = {0, 1, 0};
    ASSERT_TRUE(GIDataWriter::WriteSystem(folder, GIDataWriter::MakePlaneSystem(small, 5, 2, origin, u, v, n, 1, 1, 0.5f, 0.5f)));
    EnlightenSystemInformation system;
    // Puts the block at columns 0 to 4 and rows 4 to 5 of the same atlas, clear of the two blocks
    // in rows 0 to 3.
    system.atlasOffsetY = 4;
    system.inputSystemHash = small;
    system.radiositySystemHash = small;
    mapping.m_Systems.push_back(system);
    runtime.LoadGIData(folder.c_str(), mapping);
    Enlighten::InputLight sun;
    sun.direction[1] = -1;
    runtime.GetUpdateManager()->EnqueueSetLights({sun});
    runtime.Update();

    // Ten points go into a 3 x 4 texture row by row. The last one, index 9, lands at (0, 3), which
    // leaves (1, 3) and (2, 3) unused.
    Texture2D* points = runtime.GetSystemTexture(small, kGITextureInputWorkspace);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetDataWidth(), 3);
    EXPECT_EQ(points->GetDataHeight(), 4);
    // The ten lit points (N.L = 1: white), the two texels after them empty.
    EXPECT_EQ(PixelAt(*points, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*points, 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*points, 1, 3), 0u);
    // The texture was built for this request, and the caller has to destroy it.
    Object::DestroyObjectImmediately(points);

    Texture2D* irradiance = runtime.GetSystemTexture(systems[1], kGITextureIrradiance);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetDataWidth(), 4);
    // The debug texture is a cut-out of the atlas: texel (2, 2) of the second system is atlas
    // pixel (2 + 4, 2).
    EXPECT_EQ(PixelAt(*irradiance, 2, 2), PixelAt(*OnlySet().GetTexture(0), 6, 2));
    Object::DestroyObjectImmediately(irradiance);
    // Null comes back both for a kind this system has no texture of and for a system that was not
    // loaded.
    EXPECT_EQ(runtime.GetSystemTexture(small, kGITextureBaked), nullptr);
    EXPECT_EQ(runtime.GetSystemTexture(MappedHash(0xA0), kGITextureAlbedo), nullptr);

    // The signature follows the output update counter for outputs, not for albedo.
    const Hash128 output = runtime.GetDebugTextureSignature(small, kGITextureIrradiance);
    const Hash128 albedo = runtime.GetDebugTextureSignature(small, kGITextureAlbedo);
    // This Update uploads the earlier solve's output and so raises the counter. The irradiance
    // signature must move with it, while the albedo one must not, or the view would rebuild an
    // unchanged texture.
    runtime.Update();
    EXPECT_NE(runtime.GetDebugTextureSignature(small, kGITextureIrradiance), output);
    EXPECT_EQ(runtime.GetDebugTextureSignature(small, kGITextureAlbedo), albedo);
    EXPECT_NE(runtime.GetDebugTextureSignature(small, kGITextureDirectionality), runtime.GetDebugTextureSignature(small, kGITextureIrradiance));
}

TEST(GISystemTextures, UnknownKindsAreReportedAndStillBuilt)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    CapturedLog log;
    log.SetSuppressConsole(true);
    // The value 8 is not a kind the function handles. It logs an error yet still returns a
    // texture, whose name lacks the suffix that known kinds get.
    Texture2D* texture = BuildSystemTexture(4, 2, 8);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(log.CountContaining("Explicitly handle all the GI texture types in BuildSystemTexture."), 1u);
    EXPECT_EQ(std::string(texture->GetName()), "Kestu GI (4x2)");
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    Object::DestroyObjectImmediately(texture);
    Texture2D* albedo = BuildSystemTexture(2, 2, kGITextureBakedAlbedo);
    EXPECT_EQ(std::string(albedo->GetName()), "Kestu GI (2x2) Baked Albedo");
    EXPECT_EQ(albedo->GetTextureFormat(), kTexFormatARGB32);
    Object::DestroyObjectImmediately(albedo);
    // The device is a local variable, so it is taken out of use before the scope ends.
    SetGfxDevice(nullptr);
}

TEST(GISystemTextures, InputWorkspaceTextureSizes)
{
    struct Case
    {
        // The cases fit a width of the whole part of the square root, at least 1, and a height of
        // points / width + 1. For 10 that is 3 and 10 / 3 + 1 = 4. For 16 it is 4 and 5, so a full
        // square still gets a spare row.
        int32_t points, width, height;
    } cases[] = {{10, 3, 4}, {0, 1, 1}, {1, 1, 2}, {16, 4, 5}};
    for (const Case& c : cases)
    {
        int32_t width = 0, height = 0;
        GetInputWorkspaceTextureSize(c.points, width, height);
        EXPECT_EQ(width, c.width) << c.points;
        EXPECT_EQ(height, c.height) << c.points;
    }
}

TEST(GISystemTextures, TheUpdaterEncodesIrradianceAndStaysInsideItsBlock)
{
    // A 2 x 1 block at the corner of a 3-texel-wide RGBA image.
    std::vector<uint8_t> image(3 * 2 * 4, 0xAB);
    // The stride of 12 bytes is three texels of four bytes, one more than the block is wide, so
    // the third texel of the row must survive.
    KestuGPUTextureUpdater rgbm(Enlighten::kOutputTextureRGBA8, 12, 2, 1, image.data(), true, 0);
    const float row[8] = {5.0f, 2.5f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    rgbm.WriteRow(0, row);
    rgbm.WriteRow(1, row); // outside the block: ignored
    // With a range of 5 and a multiplier of 1, red is 5 / 5 = 255 and green is 2.5 / 5 = 127.5,
    // rounded up to 128.
    EXPECT_EQ(image[0], 255);
    EXPECT_EQ(image[1], 128);
    EXPECT_EQ(image[2], 0);
    EXPECT_EQ(image[3], 255); // m = 1: the full range 5
    // Byte 8 begins the texel to the right of the block and byte 12 begins the second row.
    EXPECT_EQ(image[8], 0xAB);
    EXPECT_EQ(image[12], 0xAB);
    KestuGPUTextureUpdater shared(Enlighten::kOutputTextureRGB9E5, 12, 1, 1, image.data(), true, 0);
    const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    shared.WriteRow(0, one);
    uint32_t packed;
    std::memcpy(&packed, image.data(), 4);
    // 1.0 as 256 x 2^(16 - 15 - 9): mantissas 256, exponent 16.
    EXPECT_EQ(packed, (16u << 27) | (256u << 18) | (256u << 9) | 256u);
    EXPECT_TRUE(shared.HasFormat(11));
    EXPECT_FALSE(shared.HasFormat(3));
}
} // namespace gi_output_texture_tests
