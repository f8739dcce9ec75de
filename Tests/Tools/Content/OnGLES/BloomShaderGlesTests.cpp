/*
 * Renders a synthetic image through the bloom shader on an OpenGL ES device and reads the frame
 * back. Source makes the image, RunChain sets the material's properties and blits through pooled
 * buffers into the back buffer, and the test then probes single pixels inside and outside the
 * squares. The chain runs once in low and once in high quality, which differ in the passes used
 * for growing back and compositing. Without an EGL display the test is skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The camera bloom's shader through the chain the bloom behaviour runs: a
// dark image with a white square and a grey one below the threshold's knee,
// prefiltered, halved three times, grown back and composited over itself.
namespace bloom_shader_gles_tests
{
constexpr int32_t kSize = 128;

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

class BloomShaderGles : public GlesBlitTargetsTest
{
protected:
    BloomShaderGles() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    Texture2D* Source()
    {
        Texture2D* texture = Keep(NewTestObject<Texture2D>());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1, -1));
        std::vector<ColorRGBA32> texels(kSize * kSize, ColorRGBA32(10, 10, 20, 255));
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
            {
                // The squares are 16 by 16: white covers x 24 to 39, grey x 88 to 103, both y 56
                // to 71. The 48 columns between them keep the white glow away from the grey
                // probes.
                if (x >= 24 && x < 40 && y >= 56 && y < 72)
                    texels[static_cast<size_t>(y * kSize + x)] = ColorRGBA32(255, 255, 255, 255);
                if (x >= 88 && x < 104 && y >= 56 && y < 72)
                    texels[static_cast<size_t>(y * kSize + x)] = ColorRGBA32(50, 50, 50, 255);
            }
        texture->SetPixels32(0, texels.data(), static_cast<int32_t>(texels.size()));
        texture->SetFilterMode(1);
        texture->Apply();
        return texture;
    }

    // The bloom behaviour's chain at full size: threshold 0.5 with knee 0.5,
    // three levels, intensity 1.5, into the back buffer.
    void RunChain(Material& bloom, Texture& source, bool highQuality)
    {
        // The knee comes to 0.25001. The small addend keeps it above zero for a threshold of 0,
        // where the curve would otherwise divide by zero.
        const float threshold = 0.5f, knee = threshold * 0.5f + 0.00001f;
        bloom.SetFloat(Name("_BloomThreshold"), threshold);
        // The values are about 0.25, 0.5 and 1. The first is threshold minus knee, the lower end
        // of the soft range; the grey square at 50 / 255, about 0.2, lies below it.
        bloom.SetVector(Name("_BloomCurve"), Vector4f(threshold - knee, 2.0f * knee, 0.25f / knee, 0.0f));
        bloom.SetFloat(Name("_BloomPrefilterOffset"), 0.0f);
        bloom.SetFloat(Name("_BloomSampleScale"), 1.0f);
        bloom.SetFloat(Name("_BloomIntensity"), 1.5f);
        RenderTexturePool& pool = *GetRenderTexturePool();
        const auto blit = [&](Texture* from, RenderTexture* to, int32_t pass) {
            BlitWithMaterial(GetGlobalPassContext(), from, to, 0, bloom, pass, kBlitSetRenderTarget | kBlitSetMainTexture, 0, Vector2f(1.0f, 1.0f),
                             Vector2f(0.0f, 0.0f));
        };
        RenderTexture* prefiltered = pool.GetTempBuffer(kSize, kSize, 0, 0, 0, 0, 1, 0);
        blit(&source, prefiltered, 1);
        std::vector<RenderTexture*> down;
        RenderTexture* last = prefiltered;
        // The buffers shrink from 128 to 64, 32 and 16. The first step has a pass of its own, the
        // later ones share another.
        for (int32_t level = 0; level < 3; ++level)
        {
            down.push_back(pool.GetTempBuffer(last->GetWidth() / 2, last->GetHeight() / 2, 0, 0, 0, 0, 1, 0));
            blit(last, down.back(), level == 0 ? 3 : 4);
            last = down.back();
        }
        std::vector<RenderTexture*> up;
        // Starts at level 1 because last already holds the smallest buffer, level 2. Each step
        // draws last into a new buffer the size of down[level], with down[level] bound as the
        // base: 16 to 32, then 32 to 64.
        for (int32_t level = 1; level >= 0; --level)
        {
            bloom.SetTexture(Name("_BloomBaseTexture"), down[static_cast<size_t>(level)]);
            up.push_back(pool.GetTempBuffer(down[static_cast<size_t>(level)]->GetWidth(), down[static_cast<size_t>(level)]->GetHeight(), 0, 0, 0, 0, 1, 0));
            blit(last, up.back(), highQuality ? 6 : 5);
            last = up.back();
        }
        bloom.SetTexture(Name("_BloomBaseTexture"), &source);
        blit(last, nullptr, highQuality ? 8 : 7);
        // Released only after the final blit, since later steps read the buffers of earlier ones.
        // Returned sooner, a buffer could be handed out again while still needed.
        for (RenderTexture* texture : down)
            pool.ReleaseTempBuffer(texture);
        for (RenderTexture* texture : up)
            pool.ReleaseTempBuffer(texture);
        pool.ReleaseTempBuffer(prefiltered);
    }
};

TEST_F(BloomShaderGles, OnlyTheBrightSquareGlowsAndTheHighQualityFrameMatchesItsKeptImage)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* shader = ReadContentShader("Bloom.json");
    ASSERT_NE(shader, nullptr);
    ASSERT_STREQ(shader->GetName(), "Hidden/Kestu/Bloom");
    ASSERT_TRUE(shader->IsSupported());
    Material* bloom = Keep(Material::CreateMaterial(shader, 0));
    // RunChain uses pass indices up to 8, so the shader must have nine passes.
    ASSERT_EQ(bloom->GetPassCount(), 9);
    Texture2D* source = Source();
    for (bool highQuality : {false, true})
    {
        SCOPED_TRACE(highQuality ? "high quality" : "low quality");
        RunChain(*bloom, *source, highQuality);
        const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
        // Four bytes per pixel, red first: (44, 64) is at (64 * 128 + 44) * 4 = 32944.
        const auto red = [&](int32_t x, int32_t y) { return static_cast<int>(frame[static_cast<size_t>((y * kSize + x) * 4)]); };
        // Beside the white square the image brightens; beside the grey one,
        // below the threshold, it keeps the background's 10.
        EXPECT_GT(red(44, 64), 10 + 40) << "glow right of the white square";
        EXPECT_GT(red(32, 76), 10 + 40) << "glow above it";
        // x 108 is five columns past the grey square's last one, as 44 is past the white square's,
        // so the two probes differ only in the square beside them.
        EXPECT_NEAR(red(108, 64), 10, 2) << "no glow beside the grey square";
        EXPECT_NEAR(red(96, 64), 50, 2) << "the grey square, below the knee, as it was";
        EXPECT_NEAR(red(2, 2), 10, 2) << "far corners untouched";
        if (highQuality)
            EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Tools/Content/OnGLES/Golden/BloomChain.png", "BloomChain", kSize,
                                           kSize, frame));
    }
}
} // namespace bloom_shader_gles_tests
