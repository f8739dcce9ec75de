#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Image.h"
#include "Tests/Runtime/UI/OnGLES/CanvasGlesTest.h"
#include "Tests/Scripts/UI/Core/MaskingTest.h"
#include "Tests/Support/Images/GoldenImage.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

// The translated masks on Mesa's OpenGL ES: the scripted world of the
// masking cases inside the device test, its canvas an overlay of the frame.
namespace
{
constexpr int32_t kSize = 64;

class MaskWorld : public MaskingTest
{
public:
    void TestBody() override {}
    using MaskingTest::AddGraphic;
    using MaskingTest::AddGraphicObject;
    using MaskingTest::AddMask;
    using MaskingTest::MakeUIObject;
    using MaskingTest::RendererOf;
    using MaskingTest::SetUp;
    using MaskingTest::TearDown;
    using MaskingTest::canvas;
    using MaskingTest::canvasObject;
};

class MasksOnGles : public CanvasGlesTest
{
protected:
    MasksOnGles() : CanvasGlesTest(kSize, kSize) {}
    void SetUp() override
    {
        CanvasGlesTest::SetUp();
        if (!Ready())
            return;
        world = std::make_unique<MaskWorld>();
        world->SetUp();
        world->canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
        // The engine's white texture is a built-in resource the test world
        // lacks: the graphics draw with one of the device's own.
        Texture2D* white = FlatTexture(ColorRGBA32(255, 255, 255, 255));
        StaticsOf<Graphic_t>().s_WhiteTexture = static_cast<Texture2D_t*>(GetOrCreateScriptingWrapper(white));
    }
    void TearDown() override
    {
        if (world != nullptr)
        {
            StaticStorageOf<Graphic_t>().s_WhiteTexture = nullptr;
            world->TearDown();
            world.reset();
        }
        CanvasGlesTest::TearDown();
    }


    std::vector<uint8_t> Draw()
    {
        ::UI::CanvasManager& manager = *::UI::GetCanvasManagerPtr();
        manager.SizeRootCanvases();
        Canvas_ForceUpdateCanvases();
        manager.UpdateCanvases();
        ::UI::EndCanvasGeometryJob(world->canvas->GetBatchData());
        device->SetViewport({0, 0, kSize, kSize});
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        manager.DrawOverlays(0);
        return ReadTarget(kSize, kSize);
    }

    std::unique_ptr<MaskWorld> world;
};

// A red image with a mask, a square in the middle, and a half-transparent
// green image over the whole canvas below it: green on red inside the
// square, the clear colour everywhere else.
TEST_F(MasksOnGles, AnImageUnderAMaskDrawsOnlyWhereTheMaskDrew)
{
    if (!Ready())
        return;
    Shader* shader = ReadContentShader("UI-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Keep(Material::CreateMaterial(shader, 0));

    VurdelClass* imageClass = vurdel::ClassOf<Image_t>();
    GameObject& maskObject = world->MakeUIObject("mask", world->canvasObject, Rectf(-16, -16, 32, 32));
    MaskAwareGraphic_t* maskGraphic = world->AddGraphic(maskObject, material, imageClass);
    Graphic_set_color(maskGraphic, Color_t{1, 0, 0, 1});
    world->AddMask(maskObject);
    // From the mask's centre (16, 16) out to the whole canvas.
    MaskAwareGraphic_t* image = world->AddGraphicObject("image", maskObject, material, Rectf(-48, -48, kSize, kSize), imageClass);
    Graphic_set_color(image, Color_t{0, 1, 0, 0.5f});

    const std::vector<uint8_t> frame = Draw();
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Scripts/UI/Core/Golden/ImageUnderMask.png", "ImageUnderMask", kSize, kSize,
                                   frame));
    const auto pixel = [&frame](int32_t x, int32_t y) { return &frame[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4]; };
    EXPECT_NEAR(pixel(32, 32)[0], 128, 2) << "the mask's red, half covered";
    EXPECT_NEAR(pixel(32, 32)[1], 128, 2) << "the image's green";
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{60, 32}, std::pair{32, 60}})
    {
        EXPECT_EQ(pixel(x, y)[0], 0) << x << "," << y;
        EXPECT_EQ(pixel(x, y)[1], 0) << x << "," << y << ": the image is held back outside the mask";
    }
}
}
