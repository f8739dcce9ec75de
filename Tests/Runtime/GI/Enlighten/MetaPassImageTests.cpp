/*
 * Checks the image steps that turn rendered meta pass texels into albedo for the lighting kit,
 * first on plain byte buffers and then through the runtime manager. The buffer tests cover
 * dilation within a chart, halving, and the two combined. The fixture writes a small system to
 * disk and describes it in a scene mapping; its tests load that mapping, hand over 8 x 8 albedo
 * images and look at the kit's command log, cluster albedo or solved output. Loading has to come
 * before a refresh, and a refresh before the system is issued.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/MetaPassImage.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/GIData/GIDataWriter.h"

namespace gi_meta_pass_image_tests
{
using Texel = std::array<uint8_t, 4>;

// 8 x 8 images as texel tables.
struct Image8
{
    // Four bytes per texel in R, G, B, A order, rows packed without padding. Zero alpha marks a
    // texel as not covered, so a new image is empty.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8 * 8 * 4, 0);
    void Set(int x, int y, Texel t) { std::memcpy(&bytes[(y * 8 + x) * 4], t.data(), 4); }
    Texel At(int x, int y) const
    {
        Texel t;
        std::memcpy(t.data(), &bytes[(y * 8 + x) * 4], 4);
        return t;
    }
};

TEST(GIMetaPassImage, DilationFillsEmptyTexelsFromTheirOwnChartOnly)
{
    Image8 image;
    // Chart 1 on the left half, chart 2 on the right; two covered texels in chart 1.
    std::vector<int32_t> charts(64);
    // Columns 0 to 3 get chart 1 and columns 4 to 7 chart 2, so the chart border runs between x =
    // 3 and x = 4.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            charts[y * 8 + x] = x < 4 ? 1 : 2;
    ChartMap map{charts.data(), 8, 8};
    image.Set(2, 2, {255, 0, 0, 255});
    // 51 / 255 is 0.2, which makes this texel count a fifth as much as its opaque neighbour. The
    // exact results for (2, 3), about 212.5 and 42.5, are expected cut down to 212 and 42.
    image.Set(3, 2, {0, 0, 255, 51}); // alpha 0.2
    Image8 out;
    DilateMetaImage(image.bytes.data(), out.bytes.data(), 8, 8, &map);
    // Covered texels stay.
    EXPECT_EQ(out.At(2, 2), (Texel{255, 0, 0, 255}));
    // (2, 3) sees both: r = (1 x 1) / 1.2 x 255, b = (0.2 x 1) / 1.2 x 255, alpha (1.2 / 2) x 255.
    EXPECT_EQ(out.At(2, 3), (Texel{212, 0, 42, 153}));
    // (4, 2) neighbours (3, 2) but lies in chart 2: nothing of chart 1 reaches it.
    EXPECT_EQ(out.At(4, 2), (Texel{0, 0, 0, 0}));
    // Far from any covered texel: unchanged.
    EXPECT_EQ(out.At(0, 7), (Texel{0, 0, 0, 0}));
    // A corner texel takes its 2 x 2 block: (0, 0) from (1, 1).
    Image8 corner;
    corner.Set(1, 1, {100, 200, 50, 255});
    // Without a chart map the dilation is not limited by charts.
    DilateMetaImage(corner.bytes.data(), out.bytes.data(), 8, 8, nullptr);
    EXPECT_EQ(out.At(0, 0), (Texel{100, 200, 50, 255}));
    // Two texels away from (1, 1), so one dilation does not reach it. The first call filled this
    // texel in the same buffer from (2, 2) and (3, 2), so the zero also shows that empty texels
    // are written and not skipped.
    EXPECT_EQ(out.At(3, 3), (Texel{0, 0, 0, 0}));
}

TEST(GIMetaPassImage, HalvingAveragesEachTwoByTwoBlockWithAShift)
{
    Image8 image;
    image.Set(0, 0, {1, 2, 3, 4});
    image.Set(1, 0, {1, 2, 3, 4});
    image.Set(0, 1, {1, 2, 3, 4});
    image.Set(1, 1, {2, 2, 3, 4}); // r sums to 5: 5 >> 2 = 1
    // Two opaque white texels and two empty ones share the last block: (255 + 255) >> 2 = 127.
    image.Set(6, 6, {255, 255, 255, 255});
    image.Set(7, 7, {255, 255, 255, 255});
    // Works in place: the 4 x 4 result is packed at the start of the same buffer, which is why the
    // reader below steps 4 texels per row and not 8.
    HalveMetaImage(image.bytes.data(), 8, 8);
    auto half = [&](int x, int y) {
        Texel t;
        std::memcpy(t.data(), &image.bytes[(y * 4 + x) * 4], 4);
        return t;
    };
    EXPECT_EQ(half(0, 0), (Texel{1, 2, 3, 4}));
    EXPECT_EQ(half(3, 3), (Texel{127, 127, 127, 127}));
    // Byte 4 held source texel (1, 0) before the call, so a zero here also proves that the packed
    // result replaced it.
    EXPECT_EQ(half(1, 0), (Texel{0, 0, 0, 0}));
}

TEST(GIMetaPassImage, PostProcessingDilatesThenHalvesAndRefusesAShortChartMap)
{
    Image8 image;
    image.Set(0, 0, {200, 100, 0, 255});
    // 4 x 4 texels of 4 bytes. The 0xEE filling tells a byte that was written as zero from one
    // that was left alone.
    std::vector<uint8_t> output(16 * 4, 0xEE);
    // The order matters: halving first would average one covered texel with three empty ones and
    // give 200 >> 2 = 50 for red, while dilating first fills the block and keeps 200.
    ASSERT_TRUE(PostProcessMetaImage(image.bytes.data(), 8, 8, 1, 1, nullptr, output.data()));
    // The 2 x 2 block at the corner is all filled by the dilation.
    EXPECT_EQ(output[0], 200);
    EXPECT_EQ(output[3], 255);
    // Texel (1, 0) of the half image: (2..3, 0..1), of which (2, 0) and (2, 1) got nothing.
    EXPECT_EQ(output[4 + 3], 0);
    // The very last byte has lost its 0xEE, so the output is written to its end even where the
    // image is empty.
    EXPECT_EQ(output[16 * 4 - 1], 0);
    // 16 chart entries cannot cover the 64 texels of the image. The call has to refuse before it
    // writes, so the output keeps every 0xEE.
    std::vector<int32_t> small(16, 1);
    ChartMap shortMap{small.data(), 4, 4};
    std::vector<uint8_t> untouched(16 * 4, 0xEE);
    EXPECT_FALSE(PostProcessMetaImage(image.bytes.data(), 8, 8, 1, 1, &shortMap, untouched.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(16 * 4, 0xEE));
}

// A 4 x 4 system on disk whose albedo images are 8 x 8.
class GIAlbedoRefresh : public FileSystemFixture
{
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        log.SetSuppressConsole(true);
        folder = PathOf("Levels/GI/Meta");
        CreateDirectoryIfMissing(folder.c_str(), true);
        float origin[] = {0, 0, 0}, u[] = {1, 0, 0}, v[] = {0, 0, 1}, n[] = {0, 1, 0};
        // Sixteen different bytes, 0x20 to 0x2F, give a hash that differs from the default Hash128
        // used below as an unknown system.
        for (int i = 0; i < 16; ++i)
            system.bytes[i] = static_cast<uint8_t>(0x20 + i);
        source = GIDataWriter::MakePlaneSystem(system, 4, 4, origin, u, v, n, 2, 2, 0.5f, 0.5f);
        ASSERT_TRUE(GIDataWriter::WriteSystem(folder, source));
        EnlightenSystemInformation info;
        info.inputSystemHash = system;
        info.radiositySystemHash = system;
        // The system and its atlas are pushed as a pair, so both sit at index 0. The emission test
        // refers to that index through systemId.
        mapping.m_Systems.push_back(info);
        mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
        mapping.m_SystemAtlases.back().atlasSize = 8;
    }
    // Takes the commands recorded for the kit. Calling it just before the step under test drops
    // what loading recorded.
    std::vector<std::string> KitLog() { return runtime.GetUpdateManager()->TakeLog(); }

    Hash128 system;
    GIDataWriter::SystemSource source;
    std::string folder;
    EnlightenSceneMapping mapping;
    CapturedLog log;
    EnlightenRuntimeManager runtime{1, true};
};

TEST_F(GIAlbedoRefresh, ARefreshedSystemSendsItsSampledAlbedoWhenIssued)
{
    runtime.LoadGIData(folder.c_str(), mapping);
    Image8 albedo;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            albedo.Set(x, y, {255, 128, 0, 255});
    ASSERT_TRUE(runtime.RefreshSystemAlbedo(system, albedo.bytes.data(), nullptr));
    KitLog();
    ASSERT_TRUE(runtime.IssueAlbedoUpdate(system));
    // Hides the fixture's CapturedLog of the same name: these lines are kit commands, not console
    // messages.
    std::vector<std::string> log = KitLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("SetMaterialAlbedo ", 0), 0u);
    EXPECT_EQ(log[1].rfind("SetMaterialEmission ", 0), 0u) << "with the emission sampled beside it";
    Enlighten::CpuSystem* kit = runtime.GetUpdateManager()->FindSystem(ToKitId(system));
    ASSERT_NE(kit, nullptr);
    ASSERT_GE(kit->ClusterAlbedo().size(), 3u);
    // Bytes become floats by a plain division by 255, with no gamma step: 255 gives 1 and 128
    // gives about 0.502.
    EXPECT_FLOAT_EQ(kit->ClusterAlbedo()[0], 1.0f);
    EXPECT_NEAR(kit->ClusterAlbedo()[1], 128.0f / 255.0f, 1e-6f);
    // A hash that no loaded system has is refused by the return value.
    EXPECT_FALSE(runtime.IssueAlbedoUpdate(Hash128()));
}

TEST_F(GIAlbedoRefresh, AChartMapSmallerThanTheImageIsReportedAndNothingIsRead)
{
    // A chart map of the system's own 4 x 4 size: a quarter of the 8 x 8 image.
    std::string bytes(8 + 16 * 4, '\0');
    const int32_t four = 4;
    std::memcpy(&bytes[0], &four, 4);
    std::memcpy(&bytes[4], &four, 4);
    Write("Levels/GI/Meta/" + std::string(MakeGIFileName(system, "ecm").c_str()), bytes);
    runtime.LoadGIData(folder.c_str(), mapping);
    Image8 albedo;
    albedo.Set(7, 7, {9, 9, 9, 255});
    EXPECT_FALSE(runtime.RefreshSystemAlbedo(system, albedo.bytes.data(), nullptr));
    EXPECT_EQ(log.CountContaining("GI: the chart map of system " + std::string(Hash128ToString(system.bytes).c_str())), 1u);
}
} // namespace gi_meta_pass_image_tests

namespace gi_meta_pass_image_tests
{
TEST_F(GIAlbedoRefresh, WithoutAGraphicsDeviceAlbedoIsNotRenderedAndTheErrorSaysWhy)
{
    GIRuntimeSettings settings;
    // Has to be set before the load, since the test relies on the load filling the render queue.
    settings.enableRealtimeLightmaps = true;
    runtime.SetSettings(settings);
    runtime.LoadGIData(folder.c_str(), mapping);
    // Queued when added and again by the load's request for all.
    const size_t queued = runtime.GetAlbedoRenderQueue().size();
    ASSERT_GE(queued, 1u);
    KitLog();
    runtime.Update();
    // One error for each queued entry. The queue is emptied although nothing could be rendered, so
    // the next update does not repeat the errors for these entries.
    EXPECT_EQ(log.CountContaining("Error: Global Illumination requires a graphics device to render albedo."), queued);
    EXPECT_TRUE(runtime.GetAlbedoRenderQueue().empty());
    // Nothing rendered, nothing issued.
    std::vector<std::string> kit = KitLog();
    EXPECT_EQ(std::count_if(kit.begin(), kit.end(), [](const std::string& line) { return line.rfind("SetMaterialAlbedo", 0) == 0; }), 0);
    EXPECT_EQ(runtime.GetAlbedoUpdateCounter(), 0);
}
} // namespace gi_meta_pass_image_tests

namespace gi_meta_pass_image_tests
{
// A renderer of the scene mapping, known to the runtime by its instance ID alone.
class MappedRenderer : public BaseRenderer
{
public:
    // Carries nothing but the ID: it has no materials and no scene state, so a match with the
    // mapping can come from the ID alone.
    explicit MappedRenderer(InstanceID id) : BaseRenderer(0), m_ID(id) {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    void RefreshSceneState() override {}
    InstanceID GetRendererInstanceID() const override { return m_ID; }

private:
    InstanceID m_ID;
};

// The real kit solving the 4 x 4 plane, whose left half is one renderer:
// each texel gathers from its own cluster, so what that half's clusters emit
// lights the left texels alone.
TEST_F(GIAlbedoRefresh, AnimatedEmissionLightsTheRenderersTexelsAtTheNextUpdate)
{
    constexpr InstanceID kLeftHalf = InstanceID(4242);
    EnlightenRendererInformation left;
    left.renderer.SetInstanceID(kLeftHalf);
    left.systemId = 0;
    // Scale (0.5, 1) with no offset covers the left half of the system, which is columns 0 and 1
    // of 4.
    left.dynamicLightmapSTInSystem = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
    mapping.m_Renderers.push_back(left);
    mapping.m_Systems[0].rendererSize = 1;
    // Runs after the renderer was added, so that the index built from m_Renderers includes it.
    mapping.RebuildRendererIndex();
    EnlightenRuntimeManager solving{1};
    GIRuntimeSettings settings;
    settings.enableRealtimeLightmaps = true;
    solving.SetSettings(settings);
    solving.LoadGIData(folder.c_str(), mapping);
    Image8 albedo;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            albedo.Set(x, y, {128, 128, 128, 255});
    ASSERT_TRUE(solving.RefreshSystemAlbedo(system, albedo.bytes.data(), nullptr));
    // The test queues the system itself here, whereas SetRendererEmission further down does so on
    // its own.
    solving.AlbedoIssueQueue().push_back(system);
    // The kit takes no update while it still runs commands.
    const auto solve = [&] {
        solving.GetUpdateManager()->FlushAndWait();
        solving.Update();
        solving.GetUpdateManager()->FlushAndWait();
        Enlighten::CpuSystem* kit = solving.GetUpdateManager()->FindSystem(ToKitId(system));
        return kit != nullptr ? kit->Output() : std::vector<float>();
    };
    const std::vector<float> before = solve();
    // Four floats for each of the 4 x 4 texels, 64 in all.
    ASSERT_EQ(before.size(), 4u * 4 * 4);

    MappedRenderer renderer(kLeftHalf), unmapped(InstanceID(99));
    EXPECT_FALSE(solving.SetRendererEmission(&unmapped, {1, 0, 0, 1}));
    ASSERT_TRUE(solving.SetRendererEmission(&renderer, {1, 0, 0, 1}));
    // Exactly one entry: the solve above consumed the earlier one, and the refused renderer added
    // none.
    ASSERT_EQ(solving.AlbedoIssueQueue().size(), 1u) << "the system is issued at the next update";
    const std::vector<float> after = solve();
    ASSERT_EQ(after.size(), before.size());
    // Hides the namespace's byte Texel within this test. The first two samples lie in the left
    // half, the last two in the right.
    struct Texel
    {
        int x, y;
        float extraRed;
    } texels[] = {{0, 0, 0.5f}, {1, 3, 0.5f}, {2, 0, 0.0f}, {3, 3, 0.0f}};
    for (const Texel& t : texels)
    {
        // Texel (1, 3) starts at float (3 x 4 + 1) x 4 = 52. Comparing with the earlier solve
        // cancels whatever light was there before the emission.
        const size_t at = (static_cast<size_t>(t.y) * 4 + t.x) * 4;
        EXPECT_NEAR(after[at] - before[at], t.extraRed, 1e-5f) << t.x << "," << t.y << ": linear red 1 times the link weight 0.5";
        EXPECT_FLOAT_EQ(after[at + 1], before[at + 1]) << t.x << "," << t.y;
        EXPECT_FLOAT_EQ(after[at + 2], before[at + 2]) << t.x << "," << t.y;
    }
    // A refresh from the meta pass keeps the animated colour.
    ASSERT_TRUE(solving.RefreshSystemAlbedo(system, albedo.bytes.data(), nullptr));
    solving.AlbedoIssueQueue().push_back(system);
    // The albedo image is the same as at first, so a refresh that dropped the emission would bring
    // the difference back to 0.
    const std::vector<float> refreshed = solve();
    EXPECT_NEAR(refreshed[0] - before[0], 0.5f, 1e-5f);
}
}
