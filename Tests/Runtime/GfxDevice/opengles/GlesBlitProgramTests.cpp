/*
 * Draws textures through GlesBlitProgram into a framebuffer and compares the pixels read back with
 * values worked out by hand. The main fixture builds a device state over a GL layer, a recording
 * device over that state, and textures registered under ids, then takes them down in reverse.
 * Create fixes the alpha mode and sRGB conversion, and Blit or BlitToRect then draws. Shader text
 * and the compile failure are checked without a real context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesTextureName.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesFakeTest.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// Needs a real context. The device holds a reference to the state, and the state one to the layer,
// so the order of creation and destruction matters.
class GlesBlitProgramTest : public GlesContextTest
{
protected:
    explicit GlesBlitProgramTest(int32_t level = 4) : GlesContextTest(level) {}

    void SetUp() override
    {
        GlesContextTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this function by itself.
        // Returning here leaves state null, which TearDown takes as the sign that nothing was
        // built.
        if (IsSkipped() || HasFatalFailure())
            return;
        TextureIdMap::Initialize();
        state.reset(new DeviceStateGLES(layer));
        SetCurrentDeviceStateGLES(state.get());
        state->ResetStateObjects(contexts);
        device.reset(new GlesStateTestDevice(*state));
    }
    void TearDown() override
    {
        if (state != nullptr)
        {
            // GL objects go first, while the context still exists; the base TearDown comes last.
            blit.Destroy();
            for (GlesTextureName& texture : m_Textures)
                layer.GetEntryPoints().glDeleteTextures(1, &texture.name);
            // The device refers to the state, so it has to go before it.
            device.reset();
            state.reset();
            TextureIdMap::Destroy();
        }
        GlesContextTest::TearDown();
    }

    // A texture of the id, nearest filtering, from RGBA8 or RGBA32F texels.
    TextureID CreateTexture(int32_t width, int32_t height, const void* texels, bool floats = false)
    {
        const GlesEntryPoints& api = layer.GetEntryPoints();
        GlesTextureName texture{0, GL_TEXTURE_2D};
        api.glGenTextures(1, &texture.name);
        // Binds through the layer, not the raw entry point, so the layer's record of bound
        // textures stays true.
        layer.BindTexture(0, texture.name, GL_TEXTURE_2D);
        api.glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE,
                         texels);
        // Nearest filtering gives back texels unblended, which the exact comparisons need. It also
        // does without mipmaps, which the default minifying filter would require.
        api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_Textures.push_back(texture);
        const TextureID id = CreateTextureID();
        // The id map gets the address of the stored element, so that element must stay where it is
        // until TearDown.
        TextureIdMap::UpdateTexture(id, &m_Textures.back());
        return id;
    }

    std::unique_ptr<DeviceStateGLES> state;
    std::unique_ptr<GlesStateTestDevice> device;
    GlesBlitProgram blit;

private:
    // A deque because push_back leaves existing elements in place; a growing vector would move
    // them and leave the id map with dangling pointers.
    std::deque<GlesTextureName> m_Textures;
};

TEST_F(GlesBlitProgramTest, ACopyIntoAFramebufferReadsBackAsTheSource)
{
    // 64 bytes. The step of 7 is odd, so the values are all different even after wrapping at 256,
    // and a flipped or shifted copy cannot match.
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 7 + 3);
    const TextureID texture = CreateTexture(4, 4, texels.data());
    CreateColorTarget(4, 4);
    device->SetViewport(RectInt{0, 0, 4, 4});

    // Alpha mode 1 keeps the source alpha and false leaves out the sRGB conversion, so the output
    // should equal the input byte for byte.
    ASSERT_TRUE(blit.Create(*device, 1, false));
    blit.Blit(*device, texture);
    EXPECT_EQ(ReadPixels(0, 0, 4, 4), texels);
    EXPECT_TRUE(layer.CheckError("blit", "", 0));
    EXPECT_TRUE(state->transformDirty) << "the program application marks the device state";
    EXPECT_EQ(device->LogOf({"SetBlendState", "SetDepthState", "SetStencilState", "SetRasterState"}).size(), 4u);

    // The new arguments are ignored. Had they taken effect, alpha would read 255 throughout and
    // the colours would be converted.
    ASSERT_TRUE(blit.Create(*device, 0, true)) << "a second Create keeps the program";
    blit.Blit(*device, texture);
    EXPECT_EQ(ReadPixels(0, 0, 4, 4), texels) << "still alpha mode 1 without conversion";
}

TEST_F(GlesBlitProgramTest, BlitToRectCopiesTheSourceRectangleIntoTheDestination)
{
    // Texel (x, y) holds (x, y, 0, 255).
    std::vector<uint8_t> texels(256 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
        {
            uint8_t* texel = &texels[(static_cast<size_t>(y) * 256 + static_cast<size_t>(x)) * 4];
            texel[0] = static_cast<uint8_t>(x);
            texel[1] = static_cast<uint8_t>(y);
            texel[2] = 0;
            texel[3] = 255;
        }
    const TextureID texture = CreateTexture(256, 128, texels.data());
    CreateColorTarget(160, 80);
    const float black[4] = {0, 0, 0, 0};
    // Alpha 0 marks untouched pixels, since every source texel has alpha 255.
    layer.Clear(GL_COLOR_BUFFER_BIT, black, false, 0, 1.0f);
    device->SetViewport(RectInt{0, 0, 160, 80});
    // This small scissor lies wholly outside the destination at (16, 8). The blit shows up only if
    // scissoring is off while it draws, and the checks at the end see that it is back on.
    device->SetScissorRect(RectInt{1, 2, 3, 4});
    ASSERT_TRUE(blit.Create(*device, 1, false));

    // (64, 32, 128, 64) of 256 x 128 is uvOffsetAndScale (0.25, 0.25, 0.5, 0.5).
    blit.BlitToRect(*device, 256, 128, texture, 64, 32, 128, 64, RectInt{16, 8, 128, 64});
    const std::vector<uint8_t> pixels = ReadPixels(0, 0, 160, 80);
    const auto at = [&pixels](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 160 + static_cast<size_t>(x)) * 4];
        return std::vector<uint8_t>(p, p + 4);
    };
    // Source and destination are both 128 by 64, so the copy is one to one: (16 + i, 8 + j) gets
    // texel (64 + i, 32 + j). The last pixel has i = 127 and j = 63, which gives (191, 95).
    EXPECT_EQ(at(16, 8), (std::vector<uint8_t>{64, 32, 0, 255}));
    EXPECT_EQ(at(143, 71), (std::vector<uint8_t>{191, 95, 0, 255}));
    EXPECT_EQ(at(80, 40), (std::vector<uint8_t>{128, 64, 0, 255}));
    EXPECT_EQ(at(15, 8), (std::vector<uint8_t>{0, 0, 0, 0})) << "nothing outside the destination";
    // One past the last column and row, as (15, 8) is one before the first column.
    EXPECT_EQ(at(144, 72), (std::vector<uint8_t>{0, 0, 0, 0}));

    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 160, 80})) << "the viewport is put back";
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{1, 2, 3, 4}));
}

TEST_F(GlesBlitProgramTest, LinearToSRGBHasALinearToeAndAPowerCurve)
{
    // Float texels are needed for the toe: in 8 bits 0.003 would round to 1/255, about 0.0039,
    // which is already on the power curve.
    const float texel[4] = {0.003f, 0.5f, 1.0f, 0.25f};
    const TextureID texture = CreateTexture(1, 1, texel, true);
    CreateColorTarget(1, 1);
    device->SetViewport(RectInt{0, 0, 1, 1});
    ASSERT_TRUE(blit.Create(*device, 0, true));
    blit.Blit(*device, texture);
    const std::vector<uint8_t> pixel = ReadPixels(0, 0, 1, 1);
    // 255 * 0.003 * 12.92 is about 9.9, so 10 is expected. The tolerance of 1 allows for rounding
    // in the driver.
    EXPECT_NEAR(pixel[0], std::lround(255 * 0.003 * 12.92), 1) << "linear below 0.00313";
    // 0.5 to the power 0.41666 is about 0.749, which gives 0.735 after scale and offset, and so
    // 188.
    EXPECT_NEAR(pixel[1], std::lround(255 * (std::pow(0.5, 0.41666) * 1.055 - 0.055)), 1);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[3], 255) << "alpha mode 0 writes 1";
}

// The level's prelude compiles and draws on the matching context flavour.
class GlesBlitProgramLevelTest : public GlesBlitProgramTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    // GetParam can be used this early because the parameter is set before the fixture is
    // constructed.
    GlesBlitProgramLevelTest() : GlesBlitProgramTest(GetParam()) {}
};

TEST_P(GlesBlitProgramLevelTest, CopiesAtEveryLevelFlavour)
{
    std::vector<uint8_t> texels(2 * 2 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(200 - i * 9);
    const TextureID texture = CreateTexture(2, 2, texels.data());
    CreateColorTarget(2, 2);
    device->SetViewport(RectInt{0, 0, 2, 2});
    ASSERT_TRUE(blit.Create(*device, 1, false));
    blit.Blit(*device, texture);
    EXPECT_EQ(ReadPixels(0, 0, 2, 2), texels);
    EXPECT_TRUE(layer.CheckError("blit", "", 0));
}
// Level 1 uses the attribute-style prelude and level 12 the #version 150 one. The fixture's
// default level 4 is covered by the tests above.
INSTANTIATE_TEST_SUITE_P(Levels, GlesBlitProgramLevelTest, ::testing::Values(1, 12));

TEST(GlesBlitProgramSources, PreludesFollowTheLevel)
{
    const core::string es2 = GlesBlitProgram::BuildVertexSource(1);
    // Comparing find with 0 means the source starts with this text. A #version line must come
    // first in a shader, so nothing may precede it in the other two.
    EXPECT_EQ(es2.find("\n#define ATTRIBUTE_IN attribute\n"), 0u) << "the first line is empty";
    EXPECT_EQ(GlesBlitProgram::BuildVertexSource(2).find("#version 300 es\n"), 0u);
    EXPECT_EQ(GlesBlitProgram::BuildVertexSource(12).find("#version 150\n"), 0u);

    struct Case
    {
        int32_t alphaMode;
        bool sRGB;
        const char* output;
    } const cases[] = {
        {0, false, "FRAG_COLOR = vec4(c.rgb, 1.0);"},
        {1, false, "FRAG_COLOR = c;"},
        {0, true, "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);"},
        {1, true, "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"},
    };
    for (const Case& c : cases)
    {
        const core::string source = GlesBlitProgram::BuildFragmentSource(2, c.alphaMode, c.sRGB);
        EXPECT_NE(source.find(c.output), core::string::npos) << c.output;
        // Compared with the flag itself, so this checks both ways: the function is there with
        // conversion and absent without it.
        EXPECT_EQ(source.find("vec3 LinearToSRGB(vec3 c)") != core::string::npos, c.sRGB);
    }
}

using GlesBlitProgramFakeTest = GlesFakeTest;

TEST_F(GlesBlitProgramFakeTest, AStageThatFailsToCompileFailsCreate)
{
    gl.integers = {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}};
    // The compile error is the one fault set up here, so Create has to fail at a shader stage.
    gl.shaderLog = "0:1: error";
    Init(2);
    RecordingGfxDevice device;
    GlesBlitProgram blit;
    CapturedLog log;
    EXPECT_FALSE(blit.Create(device, 0, false));
    EXPECT_FALSE(blit.IsCreated());
    // State objects are created only after the stages have compiled, so a failed Create leaves
    // none behind to release.
    EXPECT_TRUE(device.LogOf({"CreateBlendState"}).empty()) << "nothing made after a failed stage";
}
} // namespace
