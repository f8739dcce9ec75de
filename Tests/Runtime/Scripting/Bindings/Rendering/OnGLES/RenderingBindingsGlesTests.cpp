/*
 * Runs the script-facing rendering calls on a real OpenGL ES device and checks the pixels and
 * colours that come out. The fixture brings up the device with a 16 by 16 target, then the script
 * engine's classes; a test skips itself when there is no display. The blit test sends a flat
 * colour through a script-made material into a pooled temporary and then gives the temporary back.
 * The bilinear test reads blended texels from a texture two texels wide. Native objects reach the
 * bindings through their script wrappers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/RenderTextureDescriptor.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
constexpr int32_t kTargetSize = 16;

class RenderingBindingsGles : public GlesBlitTargetsTest
{
protected:
    RenderingBindingsGles() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, kTargetSize, kTargetSize) {}

    void SetUp() override
    {
        // The base has to run first, because Ready() tells how its setup went. The early return
        // below ends only this function, so a test body must ask Ready() again before it touches
        // the device.
        GlesBlitTargetsTest::SetUp();
        if (!Ready())
            return;
        GetTestEngineImage();
        UseTestScriptingManager();
    }

    // A script's `new Material(shader)`.
    ScriptingObjectPtr NewScriptMaterial(Shader& shader)
    {
        // This makes only the managed object. The binding below creates the native material and
        // leaves its address in the object's cached pointer, from which it is picked up for Keep.
        ScriptingObjectPtr material = ScriptingObjectNew(vurdel_class_from_name(GetTestEngineImage().image, "KestuEngine", "Material"));
        MaterialBindings::Internal_CreateWithShader(material, GetOrCreateScriptingWrapper(&shader));
        if (Object* made = static_cast<Object*>(ScriptingObjectGetCachedPtr(material)))
            Keep(made);
        return material;
    }
};

TEST_F(RenderingBindingsGles, AScriptsBlitWithAMaterialFillsATemporaryWhichReleaseTemporaryHandsBackToThePool)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* shader = ReadContentShader("BlitCopy.json");
    ASSERT_NE(shader, nullptr);
    ScriptingObjectPtr material = NewScriptMaterial(*shader);
    ASSERT_NE(ScriptingObjectGetCachedPtr(material), nullptr);
    ScriptingObjectPtr source = GetOrCreateScriptingWrapper(FlatTexture(ColorRGBA32(200, 100, 50, 255)));

    RenderTextureDescriptor descriptor;
    descriptor.width = descriptor.height = kTargetSize;
    descriptor.depthFormat = 0;
    ScriptingObjectPtr temporary = RenderTextureBindings::INTERNAL_CALL_GetTemporary_Internal(&descriptor);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(RenderTextureBindings::Internal_GetWidth(temporary), kTargetSize);
    EXPECT_EQ(RenderTextureBindings::Internal_GetHeight(temporary), kTargetSize);
    RenderTexturePool& pool = *GetRenderTexturePool();
    // Taken after the temporary was handed out, so the count includes it and must be one lower
    // once it is released.
    const size_t inUse = pool.GetInUseCount();

    const Vector2f scale(1.0f, 1.0f), offset(0.0f, 0.0f);
    GraphicsBindings::INTERNAL_CALL_Internal_BlitMaterial(source, temporary, material, -1, true, &scale, &offset);
    // The blit leaves its destination as the active target, and the read below depends on that.
    ASSERT_EQ(RenderTexture::GetActive(0), ScriptingObjectGetCachedPtr(temporary));
    const std::vector<uint8_t> pixels = ReadTarget(kTargetSize, kTargetSize);
    // Four bytes for each of 16 * 16 pixels makes 1024.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kTargetSize * kTargetSize * 4));
    const uint8_t expected[4] = {200, 100, 50, 255};
    int32_t wrong = 0;
    // The remainder picks the channel: byte 5 is a green one, compared with 100, and passes from
    // 99 to 101. Counting the misses gives one failure message instead of up to 1024.
    for (size_t i = 0; i < pixels.size(); ++i)
        wrong += std::abs(static_cast<int>(pixels[i]) - expected[i % 4]) > 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " " << int(pixels[3]);

    // Unbinds the temporary first, so that it does not go back to the pool while it is still the
    // active target.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    RenderTextureBindings::ReleaseTemporary(temporary);
    EXPECT_EQ(pool.GetInUseCount(), inUse - 1);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    // The same request is served from the free list.
    EXPECT_EQ(RenderTextureBindings::INTERNAL_CALL_GetTemporary_Internal(&descriptor), temporary);
    RenderTextureBindings::ReleaseTemporary(nullptr);
}

TEST_F(RenderingBindingsGles, GetPixelBilinearBlendsTheNeighbouringTexelsOfLevelZero)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Texture2D* texture = Keep(static_cast<Texture2D*>(Object::CreateFromType(Texture2D::GetTypeRecordStatic(), kInstanceIDNone)));
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0, 1, -1));
    const ColorRGBA32 texels[2] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255)};
    texture->SetPixels32(0, texels, 2);
    // Wrap mode 1 clamps. At u = 0.9 the position is 0.9 * 2 = 1.8, and the right-hand neighbour
    // is again the blue texel; a repeating texture would mix in 0.8 of red.
    texture->SetWrapMode(1);
    texture->Apply();
    ScriptingObjectPtr managed = GetOrCreateScriptingWrapper(texture);
    struct Case
    {
        // For example, 0.375 * 2 = 0.75 lies three quarters of the way from texel 0 to texel 1,
        // giving 0.25 red and 0.75 blue.
        float u;
        ColorRGBAf expected;
    };
    // Texel i is sampled whole at u = i / width; the clamp holds the last
    // texel beyond it.
    for (const Case& c : {Case{0.0f, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f)}, Case{0.25f, ColorRGBAf(0.5f, 0.0f, 0.5f, 1.0f)},
                          Case{0.375f, ColorRGBAf(0.25f, 0.0f, 0.75f, 1.0f)}, Case{0.9f, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f)}})
    {
        // Starts at zero, alpha included, so a binding that writes nothing fails every case.
        ColorRGBAf color(0, 0, 0, 0);
        // The texture has a single row, so v has no influence on the result.
        Texture2DBindings::INTERNAL_CALL_GetPixelBilinear(managed, c.u, 0.5f, &color);
        EXPECT_NEAR(color.r, c.expected.r, 0.01f) << c.u;
        EXPECT_NEAR(color.g, c.expected.g, 0.01f) << c.u;
        EXPECT_NEAR(color.b, c.expected.b, 0.01f) << c.u;
        EXPECT_NEAR(color.a, c.expected.a, 0.01f) << c.u;
    }
}
}
