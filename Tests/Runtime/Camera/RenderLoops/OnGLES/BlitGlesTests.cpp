#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"

// The copy shaders of a blit on Mesa's OpenGL ES: the plain copy fills the
// back buffer with its source; the depth and texture-array copies, one
// source with other defines, build for the device too.
namespace
{
constexpr int32_t kBlitTargetSize = 16;

class BlitGles : public GlesContentTest
{
protected:
    BlitGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kBlitTargetSize, kBlitTargetSize) {}

    void SetUp() override
    {
        GlesContentTest::SetUp();
        if (Ready())
            device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    }
};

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
