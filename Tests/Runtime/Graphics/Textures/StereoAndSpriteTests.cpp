// The stereo eye textures from the temporary pool, and the sprite mask,
// vertex colour and sprite UV helpers.
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/SpriteRenderFunctions.h"
#include "Runtime/Graphics/Textures/StereoRenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// The constructor makes the pool and the destructor destroys it, so a test starts with no pooled
// textures and may compare the pool's counts with absolute numbers. A pair declared in a test body
// is destroyed before the fixture, so its destructor still finds the pool when it gives textures
// back.
class StereoAndSpriteTest : public RenderTextureTest
{
protected:
    StereoAndSpriteTest() { CreateRenderTexturePool(); }
    ~StereoAndSpriteTest() override { DestroyRenderTexturePool(); }
};

TEST_F(StereoAndSpriteTest, MonoPairHasOneTextureForBothEyes)
{
    StereoRenderTexture pair;
    EXPECT_TRUE(pair.IsNull());
    RenderTextureDescriptor desc = Desc(64, 64);
    // With vrUsage 0 a single texture is taken: the right one stays null, and eye 1 falls back to
    // the left texture instead of answering null.
    desc.vrUsage = 0;
    pair.Allocate(desc);
    ASSERT_FALSE(pair.IsNull());
    EXPECT_EQ(pair.GetRight(), nullptr);
    EXPECT_EQ(pair.GetEyeTexture(0), pair.GetLeft());
    EXPECT_EQ(pair.GetEyeTexture(1), pair.GetLeft());
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 1u);
    // Release hands the texture back to the pool without destroying it, so the in-use count drops
    // from 1 to 0 while the free count rises to 1.
    pair.Release();
    EXPECT_TRUE(pair.IsNull());
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 0u);
    EXPECT_EQ(GetRenderTexturePool()->GetFreeCount(), 1u);
}

TEST_F(StereoAndSpriteTest, StereoModeOneGivesEachEyeItsTexture)
{
    StereoRenderTexture pair;
    RenderTextureDescriptor desc = Desc(64, 64);
    desc.vrUsage = 1;
    pair.Allocate(desc);
    ASSERT_NE(pair.GetRight(), nullptr);
    EXPECT_NE(pair.GetRight(), pair.GetLeft());
    EXPECT_EQ(pair.GetEyeTexture(1), pair.GetRight());
    EXPECT_EQ(pair.GetEyeTexture(0), pair.GetLeft());
    RenderTexture* left = pair.GetLeft();
    // A second Allocate without a Release in between is refused with a message. The unchanged left
    // pointer and the in-use count of 2 show that nothing was replaced and no further texture was
    // taken.
    pair.Allocate(desc);
    EXPECT_EQ(Logged("StereoRenderTexture already allocated."), 1u);
    EXPECT_EQ(pair.GetLeft(), left) << "the pair keeps its textures";
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 2u);
}

TEST_F(StereoAndSpriteTest, ReleasingAnEmptyPairLogsOnlyThroughTheInternalRelease)
{
    StereoRenderTexture pair;
    pair.Release();
    EXPECT_TRUE(log.Entries().empty());
    // Unlike Release, which is silent on an empty pair, ReleaseInternal reports it, so a caller
    // has to know that the pair holds textures.
    pair.ReleaseInternal();
    EXPECT_EQ(Logged("Can't release a temp StereoRenderTexture that is not allocated."), 1u);
    {
        // The inner block ends the pair's life before the count is read; no explicit Release is
        // made.
        StereoRenderTexture scoped;
        scoped.Allocate(Desc(32, 32));
    }
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 0u) << "the destructor gives the textures back";
}

TEST_F(StereoAndSpriteTest, SpriteMaskStencilStatesForTheThreeInteractions)
{
    struct Case
    {
        int32_t interaction;
        uint8_t enable, writeMask, compare;
    };
    // Interaction 0 switches the stencil off. 1 and 2 switch it on with write mask 0, so drawing
    // tests the mask without changing it. With reference 1, LEqual passes where the stored value
    // is at least 1 and Greater where it is 0.
    const Case cases[] = {{0, 0, 0xFF, kFuncAlways}, {1, 1, 0, kFuncLEqual}, {2, 1, 0, kFuncGreater}};
    for (const Case& c : cases)
    {
        const DeviceStencilState* state = CreateSpriteMaskStencilState(device, c.interaction);
        ASSERT_NE(state, nullptr) << c.interaction;
        const GfxStencilState& s = state->sourceState;
        EXPECT_EQ(s.stencilEnable, c.enable) << c.interaction;
        EXPECT_EQ(s.readMask, 0xFF);
        EXPECT_EQ(s.writeMask, c.writeMask);
        EXPECT_EQ(s.stencilFuncFront, c.compare);
        EXPECT_EQ(s.stencilFuncBack, c.compare);
        for (uint8_t operation : {s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpBack, s.stencilFailOpBack,
                                  s.stencilZFailOpBack})
            EXPECT_EQ(operation, kStencilOpKeep);
    }
    // The loop above has created device states, so the log is emptied first; it then shows that
    // the two refused values reach the device with no call at all.
    device.ClearLog();
    EXPECT_EQ(CreateSpriteMaskStencilState(device, 3), nullptr);
    EXPECT_EQ(CreateSpriteMaskStencilState(device, -1), nullptr);
    EXPECT_TRUE(device.GetLog().empty());
    const DeviceStencilState* inside = CreateSpriteMaskStencilState(device, 1);
    // The reference value travels with the set call and not in the state, so the recorded
    // arguments are searched for the 1.
    SetStencilStateRefOne(device, inside);
    ASSERT_EQ(Calls("SetStencilState").size(), 1u);
    EXPECT_NE(Calls("SetStencilState")[0].find(", 1"), std::string::npos);
}

TEST_F(StereoAndSpriteTest, VertexColoursAreMadeLinearInLinearProjects)
{
    const ColorRGBAf half(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(ConvertColorToActiveSpace32(half), ColorRGBA32(128, 128, 128, 128)) << "no player settings: gamma";
    // Only the colour channels are converted: alpha is 0.5 x 255 + 0.5, which packs to 128 in both
    // spaces.
    SetColorSpace(1);
    // 0.5 in linear space is about 0.214: 0.214 x 255 + 0.5 packs to 55.
    EXPECT_EQ(ConvertColorToActiveSpace32(half), ColorRGBA32(55, 55, 55, 128));
    // 0 and 1 are fixed points of the conversion, and the 2.0 is clamped to 255 and does not wrap.
    EXPECT_EQ(ConvertColorToActiveSpace32(ColorRGBAf(1.0f, 0.0f, 2.0f, 1.0f)), ColorRGBA32(255, 0, 255, 255));
    SetColorSpace(0);
    EXPECT_EQ(ConvertColorToActiveSpace32(half), ColorRGBA32(128, 128, 128, 128));
}

TEST_F(StereoAndSpriteTest, SpriteMeshUVsFollowTheTransformAndFlips)
{
    Texture2D* texture = NewTestObject<Texture2D>();
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, -1));
    SpriteMeshUVParams params = {};
    params.factorX = 0.5f;
    params.factorY = 0.5f;
    params.sizeX = 64.0f;
    params.sizeY = 32.0f;
    params.scaleX = 1.0f;
    params.offsetX = 32.0f;
    params.scaleY = 1.0f;
    params.offsetY = 16.0f;
    params.scale = 2.0f;
    // Two x, y pairs; the count passed below is in vertices, not in floats.
    const float positions[] = {16.0f, 8.0f, -32.0f, -16.0f};
    float uvs[4] = {};
    // Each coordinate is (position x scale + offset) x 2 / texture size. The first vertex gives
    // (16 + 32) x 2 / 64 = 1.5 and (8 + 16) x 2 / 32 = 1.5; the second lands on 0 because its
    // position cancels the offset.
    GenerateSpriteMeshUVs(uvs, positions, 2, *texture, params);
    EXPECT_FLOAT_EQ(uvs[0], 2.0f * 48.0f / 64.0f);
    EXPECT_FLOAT_EQ(uvs[1], 2.0f * 24.0f / 32.0f);
    EXPECT_FLOAT_EQ(uvs[2], 0.0f);
    EXPECT_FLOAT_EQ(uvs[3], 0.0f);
    // The edges are 0 here: a flipped coordinate is the mirror through 0.
    params.flipMode = 3;
    // Mode 3 mirrors both axes, so 1.5 becomes -1.5 in x and in y.
    GenerateSpriteMeshUVs(uvs, positions, 2, *texture, params);
    EXPECT_FLOAT_EQ(uvs[0], -1.5f);
    EXPECT_FLOAT_EQ(uvs[1], -1.5f);
    params.flipMode = 4;
    // The sevens are sentinels: with flip mode 4 the function returns without writing its output.
    float untouched[2] = {7.0f, 7.0f};
    GenerateSpriteMeshUVs(untouched, positions, 1, *texture, params);
    EXPECT_EQ(untouched[0], 7.0f);
    Object::DestroyObjectImmediately(texture);
}
} // namespace
