/*
 * Checks how temporary render textures are handed out, taken back, matched and aged. A test asks
 * the pool for a texture by description or by the short argument forms, gives it back, and then
 * looks at whether the next request gets the same object. A texture is either in use or free, and
 * only a free one may be handed out again or collected by age. The device's recorded calls show
 * what happens to the surfaces around each use, and instance IDs show which textures still exist.
 */
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"

namespace
{
class RenderTexturePoolTest : public RenderTextureTest
{
protected:
    // Runs before the base destructor, so the pool's textures are destroyed while the device and
    // the surface map are still installed.
    ~RenderTexturePoolTest() override { pool.ReleaseAll(); }

    // Looks the object up by ID because a pointer kept from before a collection may dangle.
    static bool Alive(InstanceID id) { return Object::IDToPointer(id) != nullptr; }

    // Takes the description by value because the pool writes the resolved size back into its
    // argument. The copy absorbs that and lets callers pass temporaries.
    RenderTexture* Get(RenderTextureDescriptor desc) { return pool.GetTempBufferWithDesc(desc); }

    RenderTexturePool pool;
};
} // namespace

TEST_F(RenderTexturePoolTest, AReleasedTextureServesTheNextEqualRequest)
{
    RenderTexture* first = Get(Desc(256, 256));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 256x256");
    EXPECT_EQ(first->GetHideFlags(), 61);
    EXPECT_TRUE(first->IsCreated()) << "made at once unless asked to wait";
    pool.ReleaseTempBuffer(first);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_TRUE(first->IsCreated()) << "a free texture keeps its surfaces";
    // Dirties a setting on the free texture, so that the reset on the next request can be seen.
    first->SetFilterMode(kTexFilterPoint);
    EXPECT_EQ(Get(Desc(256, 256)), first);
    EXPECT_EQ(first->GetSettings().m_FilterMode, kTexFilterBilinear) << "settings are reset for the next user";
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_EQ(pool.GetCreatedCount(), 1);
    // The only texture is in use again, so an equal request has to create one, and the number in
    // the name goes up to 2.
    RenderTexture* second = Get(Desc(256, 256));
    EXPECT_NE(second, first) << "an in-use texture is not given out twice";
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 256x256");
}

TEST_F(RenderTexturePoolTest, SizesBelowOneComeFromTheCurrentCamera)
{
    EXPECT_EQ(Get(Desc(0, 0)), nullptr) << "no camera";
    SetCurrentCamera(RectInt{0, 0, 1024, 768});
    struct Case
    {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    // A negative side divides the camera's: -2 gives 1024 / 2 = 512 and 768 / 2 = 384. Once one
    // side is below 1 both come from the camera, and a positive side then means its full size. So
    // 512x0 becomes 1024x768, and -4x100 becomes 256x768.
    for (const Case& c : {Case{0, 0, 1024, 768}, Case{-2, -2, 512, 384}, Case{512, 0, 1024, 768}, Case{-4, 100, 256, 768}})
    {
        // Calls the pool directly, since Get would hide the written-back size in its copy.
        RenderTextureDescriptor desc = Desc(c.width, c.height);
        RenderTexture* texture = pool.GetTempBufferWithDesc(desc);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(desc.width, c.expectedWidth) << "the resolved size is written back";
    }
    EXPECT_EQ(Get(Desc(0, 0, 4)), nullptr) << "a cube takes no camera size";
}

// The three refusals are a sample count of 0, a cube that is not square and a cube whose side is
// not a power of two. Callers see only the null, and the created count stays 0.
TEST_F(RenderTexturePoolTest, RequestsThatCannotBeServedGiveNullSilently)
{
    RenderTextureDescriptor noSamples = Desc(64, 64);
    noSamples.antiAliasing = 0;
    EXPECT_EQ(Get(noSamples), nullptr);
    EXPECT_EQ(Get(Desc(64, 32, 4)), nullptr);
    EXPECT_EQ(Get(Desc(48, 48, 4)), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(pool.GetCreatedCount(), 0);
}

TEST_F(RenderTexturePoolTest, AFreeTextureDiesInTheSixteenthAgeingPass)
{
    RenderTexture* texture = Get(Desc(32, 32));
    // Read now, because the texture is gone by the time of the last check.
    const InstanceID id = texture->GetInstanceID();
    pool.ReleaseTempBuffer(texture);
    for (int pass = 1; pass <= 15; ++pass)
    {
        pool.GarbageCollect(kRenderTexturePoolMaxAge);
        ASSERT_TRUE(Alive(id)) << "pass " << pass;
    }
    pool.GarbageCollect(kRenderTexturePoolMaxAge);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

// An age limit of 0 collects every free texture in a single pass, while age never touches one in
// use. ReleaseAll makes no such difference and destroys those too.
TEST_F(RenderTexturePoolTest, ASceneLoadFreesEveryFreeTextureButNoneInUse)
{
    RenderTexture* kept = Get(Desc(32, 32));
    RenderTexture* freed = Get(Desc(64, 64));
    const InstanceID keptID = kept->GetInstanceID(), freedID = freed->GetInstanceID();
    pool.ReleaseTempBuffer(freed);
    pool.GarbageCollect(0);
    EXPECT_FALSE(Alive(freedID));
    EXPECT_TRUE(Alive(keptID));
    pool.ReleaseAll();
    EXPECT_FALSE(Alive(keptID));
    EXPECT_EQ(pool.GetInUseCount(), 0u);
}

// Four bad or repeated releases follow one good one at most: the second release of the same
// texture and the foreign texture are logged, while null passes silently, hence two messages. The
// free count of 1 shows that the texture was not listed twice, which would hand it to two users.
TEST_F(RenderTexturePoolTest, ReleasingWhatThePoolDidNotGiveLogsAndChangesNothing)
{
    RenderTexture* texture = Get(Desc(16, 16));
    pool.ReleaseTempBuffer(texture);
    pool.ReleaseTempBuffer(texture);
    pool.ReleaseTempBuffer(Make(Desc(16, 16)));
    pool.ReleaseTempBuffer(nullptr);
    EXPECT_EQ(Logged("Attempting to release RenderTexture that were not gotten as a temp buffer"), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST_F(RenderTexturePoolTest, MatchingIgnoresShadowModeAndMipFlagButNotSurfaceBits)
{
    RenderTexture* texture = Get(Desc(128, 128));
    pool.ReleaseTempBuffer(texture);
    RenderTextureDescriptor similar = Desc(128, 128);
    similar.shadowSamplingMode = 0;
    similar.flags |= kRTFlagMipMap;
    EXPECT_EQ(Get(similar), texture);
    // Freed again, so that the two requests below could take it if the matching let them. It is
    // still free at the end.
    pool.ReleaseTempBuffer(texture);
    RenderTextureDescriptor randomWrite = Desc(128, 128);
    randomWrite.flags |= kRTFlagRandomWrite;
    EXPECT_NE(Get(randomWrite), texture);
    RenderTextureDescriptor otherFormat = Desc(128, 128);
    otherFormat.colorFormat = 2;
    EXPECT_NE(Get(otherFormat), texture);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

// The fourth argument is the colour format and the sixth the read-write mode. Each request after
// the colour space changes differs from the first in at most one of them, so each refusal of sRGB
// has one cause.
TEST_F(RenderTexturePoolTest, SRGBStaysOnlyInLinearSpaceAndNotForTheHDRFormat)
{
    RenderTexture* gamma = pool.GetTempBuffer(64, 64, 0, 0, 0, 0, 1, 0);
    EXPECT_FALSE(gamma->GetSRGB());
    EXPECT_EQ(gamma->GetRenderTextureDesc().flags & kRTFlagSRGB, 0u);
    SetColorSpace(1);
    EXPECT_TRUE(pool.GetTempBuffer(64, 64, 0, 0, 0, 0, 1, 0)->GetSRGB());
    EXPECT_FALSE(pool.GetTempBuffer(64, 64, 0, 9, 0, 0, 1, 0)->GetSRGB()) << "the default HDR format is never sRGB";
    EXPECT_FALSE(pool.GetTempBuffer(64, 64, 0, 0, 0, 1, 1, 0)->GetSRGB()) << "read-write mode 1 is linear";
}

TEST_F(RenderTexturePoolTest, FlagsOfTheShortFormBuildTheDescription)
{
    // The fixture switches cube maps off, and a cube is asked for here.
    GetGraphicsCaps().hasRenderToCubemap = true;
    RenderTexture* cube = pool.GetTempBufferFromDescriptor(64, 64, 2, 0, 0x1 | 0x2 | 0x4 | 0x10, 1, 1, 1, 0);
    ASSERT_NE(cube, nullptr);
    const RenderTextureDescriptor desc = cube->GetRenderTextureDesc();
    EXPECT_EQ(desc.dimension, 4);
    EXPECT_EQ(desc.flags, kRTFlagRandomWrite | kRTFlagCreateLazily | kRTFlagDepthSurfaceFlag | kRTFlagGenerateMips | kRTFlagFlipWhenActive);
    EXPECT_FALSE(cube->IsCreated()) << "flag bit 1 asks for lazy creation";
    // The single bit 0x20 with a depth of 3 gives dimension 5, a 2D array.
    EXPECT_EQ(pool.GetTempBufferFromDescriptor(64, 64, 2, 0, 0x20, 3, 1, 1, 0)->GetDimension(), 5);
}

// Handing out calls the region hooks and giving back calls the plain ones, once for the colour
// surface #1 and once for the depth surface #2. The log is cleared between the phases so that each
// list holds one phase only.
TEST_F(RenderTexturePoolTest, SurfaceHooksBracketEachUseAndLazyReuseDiscards)
{
    RenderTexture* texture = Get(Desc(32, 32));
    const std::vector<std::string> hooks = {"ColorSurfaceRegionHook", "DepthSurfaceRegionHook", "ColorSurfaceHook", "DepthSurfaceHook",
                                            "DiscardContents"};
    EXPECT_EQ(device.LogOf({hooks[0].c_str(), hooks[1].c_str()}),
              (std::vector<std::string>{"ColorSurfaceRegionHook(#1, 0, 1, false, 1)", "DepthSurfaceRegionHook(#2, false, 0, 1, false, 1)"}));
    device.ClearLog();
    pool.ReleaseTempBuffer(texture);
    EXPECT_EQ(device.LogOf({hooks[2].c_str(), hooks[3].c_str()}),
              (std::vector<std::string>{"ColorSurfaceHook(#1, false)", "DepthSurfaceHook(#2, false)"}));
    device.ClearLog();
    RenderTextureDescriptor lazy = Desc(32, 32);
    // The lazy flag does not stop the match, so the request gets a texture that already has
    // surfaces. Their old contents are discarded instead.
    lazy.flags |= kRTFlagCreateLazily;
    EXPECT_EQ(Get(lazy), texture);
    EXPECT_EQ(Calls("DiscardContents"), (std::vector<std::string>{"#1", "#2"}));
}
