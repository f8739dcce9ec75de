#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/CubemapFilters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The cube filters' shaders on Mesa's OpenGL ES: a cube whose +X face is
// white and the others black, blurred down its whole mip chain and remapped,
// ends in a 1x1 level whose six faces are alike.
namespace cubemap_filters_gles
{
constexpr int32_t kCubeSize = 32;
constexpr int32_t kLastLevel = 5; // 32, 16, 8, 4, 2, 1

class CubemapFiltersGles : public GlesBlitTargetsTest
{
protected:
    CubemapFiltersGles() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, 16, 16) {}

    RenderTexture* MakeCube()
    {
        RenderTexture* cube = Keep(NewTestObject<RenderTexture>());
        cube->Reset();
        RenderTextureDescriptor desc;
        desc.width = kCubeSize;
        desc.height = kCubeSize;
        desc.depthFormat = 0;
        desc.dimension = 4;
        desc.flags = kRTFlagMipMap;
        cube->SetRenderTextureDesc(desc);
        cube->AwakeAfterLoad(4);
        EXPECT_TRUE(cube->Create());
        return cube;
    }
    // The filters keep their materials for the process: these go with the test.
    static void DestroyFilterMaterials(std::initializer_list<const Shader*> shaders)
    {
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(&NativeType::Material, materials);
        for (Object* object : materials)
            if (std::find(shaders.begin(), shaders.end(), static_cast<Material*>(object)->GetShader()) != shaders.end())
                Object::DestroyObjectImmediately(object);
    }
    // Every level of every face black, then level 0 of +X white.
    void Fill(RenderTexture& cube)
    {
        for (int32_t level = 0; level <= kLastLevel; ++level)
        {
            for (int32_t face = 0; face < 6; ++face)
            {
                RenderTexture::SetActive(&cube, level, face, 0, 0);
                const float v = level == 0 && face == 0 ? 1.0f : 0.0f;
                device->Clear(kGfxClearColor, ColorRGBAf(v, v, v, 1.0f), 1.0f, 0);
            }
        }
    }
};

TEST_F(CubemapFiltersGles, TheLastLevelOfABlurredCubeIsAlikeOnEveryFace)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    Shader* blur = MapContentShader("Internal-CubeBlur.json");
    Shader* copy = MapContentShader("Internal-CubeCopy.json");
    ASSERT_NE(blur, nullptr);
    ASSERT_NE(copy, nullptr);
    if (!GetGraphicsCaps().hasRenderToCubemap || !GetGraphicsCaps().hasMipmappedRenderTextures)
        GTEST_SKIP() << "no mipmapped cube render textures";
    RenderTexture* target = MakeCube();
    RenderTexture* scratch = MakeCube();
    Fill(*target);
    Fill(*scratch);
    ASSERT_EQ(ConvolveCubemapMips(target, scratch, 0, 0x3F, 1, -1, true), 1);

    std::vector<int> red;
    std::string faces;
    for (int32_t face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(target, kLastLevel, face, 0, 0);
        const std::vector<uint8_t> pixel = ReadTarget(1, 1);
        ASSERT_EQ(pixel.size(), 4u);
        red.push_back(pixel[0]);
        faces += " " + std::to_string(pixel[0]) + "/" + std::to_string(pixel[1]) + "/" + std::to_string(pixel[2]);
        EXPECT_EQ(pixel[0], pixel[1]);
        EXPECT_EQ(pixel[0], pixel[2]);
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    const auto [low, high] = std::minmax_element(red.begin(), red.end());
    // Light from one face of six spreads to about a sixth everywhere.
    EXPECT_LE(*high - *low, 16) << "faces +X, -X, +Y, -Y, +Z, -Z:" << faces;
    // A sixth of the sphere white: about 255 / 6 everywhere.
    EXPECT_GT(*low, 30) << "the white face reached every face:" << faces;
    EXPECT_LT(*high, 55) << faces;
    DestroyFilterMaterials({blur, copy});
}
} // namespace cubemap_filters_gles
