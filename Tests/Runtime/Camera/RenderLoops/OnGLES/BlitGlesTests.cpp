#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Camera/RenderLoops/ImageEffects.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The copy shaders of a blit on Mesa's OpenGL ES: the plain copy fills the
// back buffer with its source, also through a chain of the pool's
// temporaries; the depth and texture-array copies, one source with other
// defines, build for the device too.
namespace
{
constexpr int32_t kBlitTargetSize = 16;

class BlitGles : public GlesBlitTargetsTest
{
protected:
    BlitGles() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, kBlitTargetSize, kBlitTargetSize) {}
};

// A 4 x 4 source whose every texel differs, so that a mirror on either axis
// shows: red grows with the column, green with the row (row 0 first).
constexpr int32_t kChainSourceSize = 4;
ColorRGBA32 ChainSourceTexel(int32_t column, int32_t row)
{
    return ColorRGBA32(static_cast<uint8_t>(30 + 60 * column), static_cast<uint8_t>(30 + 60 * row), 90, 255);
}

// Pixels of the back buffer (bottom row first) that differ from the source
// scaled up to fill it; the first one is described.
int32_t PixelsUnlikeTheSource(const std::vector<uint8_t>& pixels, std::string& first)
{
    constexpr int32_t kScale = kBlitTargetSize / kChainSourceSize;
    int32_t wrong = 0;
    for (int32_t y = 0; y < kBlitTargetSize; ++y)
    {
        for (int32_t x = 0; x < kBlitTargetSize; ++x)
        {
            const ColorRGBA32 expected = ChainSourceTexel(x / kScale, y / kScale);
            const uint8_t* got = &pixels[(static_cast<size_t>(y) * kBlitTargetSize + x) * 4];
            const bool same = std::abs(got[0] - expected.r) <= 1 && std::abs(got[1] - expected.g) <= 1 && std::abs(got[2] - expected.b) <= 1;
            if (!same && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got[0]) + " " + std::to_string(got[1]) + " " +
                        std::to_string(got[2]) + ", wanted " + std::to_string(expected.r) + " " + std::to_string(expected.g) + " " +
                        std::to_string(expected.b);
        }
    }
    return wrong;
}

TEST_F(BlitGles, ThePlainCopyFillsTheBackBufferWithItsSource)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* shader = ReadContentShader("BlitCopy.json");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Material* copy = Keep(Material::CreateMaterial(shader, 0));
    Texture2D* source = FlatTexture(ColorRGBA32(200, 100, 50, 255));
    BlitWithMaterial(GetGlobalPassContext(), source, nullptr, 0, *copy, -1, kBlitSetRenderTarget | kBlitSetMainTexture, 0, Vector2f(1.0f, 1.0f),
                     Vector2f(0.0f, 0.0f));
    const std::vector<uint8_t> pixels = ReadTarget(kBlitTargetSize, kBlitTargetSize);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kBlitTargetSize * kBlitTargetSize * 4));
    const uint8_t expected[4] = {200, 100, 50, 255};
    int32_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        wrong += std::abs(static_cast<int>(pixels[i]) - expected[i % 4]) > 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " " << int(pixels[3]);
}

// The source reaches the back buffer the right way up through a chain of
// the pool's temporaries, with or without a camera's image-effect target
// drawn first (as a camera's frame is, before its filters), one to four
// blits, the temporaries reused from the chain before too. The device never
// turns its projection over, so no target is marked upside down and no blit
// flips.
TEST_F(BlitGles, AChainOfBlitsThroughTemporariesKeepsTheSourceUpright)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* shader = ReadContentShader("BlitCopy.json");
    ASSERT_NE(shader, nullptr);
    Material* copy = Keep(Material::CreateMaterial(shader, 0));
    Texture2D* source = Keep(NewTestObject<Texture2D>());
    source->Reset();
    ASSERT_TRUE(source->InitTexture(kChainSourceSize, kChainSourceSize, kTexFormatRGBA32, 0, 1, -1));
    std::vector<ColorRGBA32> texels;
    for (int32_t row = 0; row < kChainSourceSize; ++row)
    {
        for (int32_t column = 0; column < kChainSourceSize; ++column)
            texels.push_back(ChainSourceTexel(column, row));
    }
    source->SetPixels32(0, texels.data(), static_cast<int32_t>(texels.size()));
    source->SetFilterMode(0);
    source->Apply();

    RenderTexturePool& pool = *GetRenderTexturePool();
    const auto blit = [&](Texture* from, RenderTexture* to) {
        BlitWithMaterial(GetGlobalPassContext(), from, to, 0, *copy, -1, kBlitSetRenderTarget | kBlitSetMainTexture, 0, Vector2f(1.0f, 1.0f),
                         Vector2f(0.0f, 0.0f));
    };
    struct Case
    {
        bool cameraTargetFirst;
        int32_t temporaries;
    };
    for (const Case& c : {Case{false, 0}, Case{false, 1}, Case{false, 2}, Case{false, 2}, Case{false, 1}, Case{true, 0}, Case{true, 1}, Case{true, 2}})
    {
        std::vector<RenderTexture*> chain;
        for (int32_t i = 0; i < c.temporaries; ++i)
        {
            RenderTexture* temporary = pool.GetTempBuffer(kBlitTargetSize, kBlitTargetSize, 0, 0, 0, 0, 1, 0);
            ASSERT_NE(temporary, nullptr);
            chain.push_back(temporary);
        }
        if (c.cameraTargetFirst)
        {
            RenderTexture* like = pool.GetTempBuffer(kBlitTargetSize, kBlitTargetSize, 0, 0, 0, 0, 1, 0);
            ASSERT_NE(like, nullptr);
            RenderTexture* cameraTarget = GetImageEffectTemp(*like, false);
            pool.ReleaseTempBuffer(like);
            ASSERT_NE(cameraTarget, nullptr);
            chain.insert(chain.begin(), cameraTarget);
        }
        Texture* from = source;
        for (RenderTexture* temporary : chain)
        {
            blit(from, temporary);
            from = temporary;
        }
        blit(from, nullptr);
        for (RenderTexture* temporary : chain)
            pool.ReleaseTempBuffer(temporary);
        std::string first;
        EXPECT_EQ(PixelsUnlikeTheSource(ReadTarget(kBlitTargetSize, kBlitTargetSize), first), 0)
            << chain.size() + 1 << " blits, " << (c.cameraTargetFirst ? "a camera target and " : "") << c.temporaries << " temporaries; first wrong pixel "
            << first;
    }
}

TEST_F(BlitGles, TheDepthAndTextureArrayCopiesBuild)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    for (const char* file : {"BlitCopyDepth.json", "BlitCopyFromTexArray.json"})
    {
        Shader* shader = ReadContentShader(file);
        ASSERT_NE(shader, nullptr) << file;
        EXPECT_TRUE(shader->IsSupported()) << file;
    }
}
}
