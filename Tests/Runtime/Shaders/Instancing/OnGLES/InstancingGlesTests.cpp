/*
 * Renders the sprite scene into a 64 by 64 target and reads the pixels back, checking that
 * instanced batches produce the same image as separate draws. The fixture sets up the device,
 * scene and camera and begins the frame. Tests fill the scene with SetSprites and call Frame once
 * per route, each call clearing the target first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/Shaders/Instancing/OnGLES/InstancedSpriteScene.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr int32_t kSize = 64;

class InstancingGles : public GlesDeviceTest
{
protected:
    InstancingGles() : GlesDeviceTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the device is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterGlslGpuProgramsGLES();
        std::string error;
        ASSERT_TRUE(m_Scene.Make(*device, m_Folder.Path(), error)) << error;
        device->DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
        device->BeginFrame();
        Matrix4x4f projection;
        // One world unit equals one pixel, which lets the tests state sprite positions as pixel
        // coordinates.
        projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetViewport({0, 0, kSize, kSize});
    }
    void TearDown() override
    {
        if (device != nullptr && m_Scene.vertices != nullptr)
            device->EndFrame();
        // The scene deletes its buffers through the device, so this comes before the base
        // TearDown.
        if (device != nullptr)
            m_Scene.Destroy(*device);
        Shader::DestroyDefaultRuntimeShader();
        GlesDeviceTest::TearDown();
    }

    std::vector<uint8_t> Frame(bool instanced)
    {
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        if (instanced)
            m_Scene.DrawInstanced(*device);
        else
            m_Scene.DrawOneEach(*device);
        return ReadTarget(kSize, kSize);
    }
    static std::vector<uint8_t> Pixel(const std::vector<uint8_t>& frame, int32_t x, int32_t y)
    {
        // Four bytes a pixel, rows packed without gaps: pixel (8, 8) starts at (8 * 64 + 8) * 4 =
        // 2080.
        const size_t at = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return std::vector<uint8_t>(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    }

    TemporaryFolder m_Folder;
    InstancedSpriteScene m_Scene;
};

TEST_F(InstancingGles, InstancedSpritesLandWhereTheirOwnDrawsWouldWithTheirColours)
{
    m_Scene.SetSprites({{8, 8, 8, ColorRGBAf(1, 0, 0, 1), false},
                        {40, 8, 8, ColorRGBAf(0, 1, 0, 1), true},
                        {24, 40, 16, ColorRGBAf(0, 0, 1, 1), false}});
    const std::vector<uint8_t> instanced = Frame(true);
    EXPECT_EQ(m_Scene.instancedDraws, 1);
    EXPECT_EQ(Pixel(instanced, 8, 8), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(instanced, 40, 8), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(instanced, 24, 40), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Lies between the sprites: the lower ones end at y 12 and the upper one starts at y 32, so
    // the clear colour shows.
    EXPECT_EQ(Pixel(instanced, 24, 20), (std::vector<uint8_t>{0, 0, 0, 255}));
    const std::vector<uint8_t> single = Frame(false);
    EXPECT_EQ(single, instanced);
}

TEST_F(InstancingGles, MoreNodesThanABatchHoldsDrawInSeveralBatchesAlike)
{
    // 300 one-pixel-apart squares in rows: three batches of 128, 128 and 44.
    std::vector<InstancedSpriteScene::Sprite> sprites;
    for (int i = 0; i < 300; ++i)
    {
        // Twenty columns and fifteen rows keep the squares inside the target; the last centre is x
        // 2 + 19 * 3 = 59, y 2 + 14 * 4 = 58.
        const float x = 2.0f + static_cast<float>((i % 20) * 3);
        const float y = 2.0f + static_cast<float>((i / 20) * 4);
        sprites.push_back({x, y, 2, ColorRGBAf(static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f, 1, 1), false});
    }
    m_Scene.SetSprites(sprites);
    const std::vector<uint8_t> instanced = Frame(true);
    // One set-up call serves the three batches, since the nodes share a mesh.
    EXPECT_EQ(m_Scene.instancedDraws, 1);
    const std::vector<uint8_t> single = Frame(false);
    int lit = 0;
    // Starts at byte 2, the blue channel, which is full in every sprite and 0 in the background.
    // Each 2 by 2 square adds four pixels, and an overlap or a lost instance would change the sum.
    for (size_t i = 2; i < instanced.size(); i += 4)
        lit += instanced[i] == 255 ? 1 : 0;
    EXPECT_EQ(lit, 300 * 4);
    EXPECT_EQ(single, instanced);
}
}
