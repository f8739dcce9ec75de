/*
 * Draws overlay canvases on a real device and reads the pixels back. Each case loads a shader,
 * makes a canvas with images under it, then runs the same sequence: size the root canvases, update
 * the canvas, end its geometry job, clear the target and draw the overlays. This order is needed
 * because each step uses the result of the one before. The canvas is as large as the 64 pixel
 * target and its origin lies at the centre, so a quad coordinate plus 32 is the pixel it lands on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Tests/Runtime/UI/CanvasQuadMesh.h"
#include "Tests/Runtime/UI/OnGLES/CanvasGlesTest.h"
#include "Tests/Support/Images/GoldenImage.h"

// An overlay canvas on Mesa's OpenGL ES, drawn with the game's default
// canvas shader: images of two tinted materials side by side, one of them
// also darkened by its renderer's colour.
namespace
{
constexpr int32_t kSize = 64;

class CanvasGles : public CanvasGlesTest
{
protected:
    CanvasGles() : CanvasGlesTest(kSize, kSize) {}

    Material* TintedMaterial(Shader* shader, const ColorRGBAf& tint)
    {
        Material* material = Keep(Material::CreateMaterial(shader, 0));
        material->SetColor(FastPropertyName::FromName("_Color"), tint);
        return material;
    }
    UI::CanvasRenderer& MakeImage(const char* name, GameObject& parent, const Rectf& rect, Material* material, Texture* texture)
    {
        GameObject& gameObject = MakeObject(name, &parent);
        UI::CanvasRenderer& renderer = *static_cast<UI::CanvasRenderer*>(AddComponent(gameObject, UI::CanvasRenderer::GetTypeRecordStatic()));
        SharedMeshData* mesh = MakeQuadMeshData(rect);
        // The bounds are passed separately from the mesh, so they are worked out from the same
        // rectangle.
        renderer.SetMeshData(mesh, MinMaxAABB(Vector3f(rect.x, rect.y, 0.0f), Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f)), "Quad");
        // The renderer holds the mesh by now, so the creating reference can go.
        mesh->Release();
        // The count comes first: SetMaterial refuses an index outside the list.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material->GetInstanceID(), 0);
        renderer.SetTexture(texture);
        return renderer;
    }
};

TEST_F(CanvasGles, ThreeImagesOfTwoMaterialsDrawInTwoCallsAndMatchTheirKeptImage)
{
    Shader* shader = ReadContentShader("UI-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_STREQ(shader->GetName(), "UI/Default");
    Material* red = TintedMaterial(shader, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    Material* green = TintedMaterial(shader, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    Texture2D* white = FlatTexture(ColorRGBA32(255, 255, 255, 255));

    GameObject& root = MakeObject("Canvas", nullptr);
    UI::Canvas& canvas = *static_cast<UI::Canvas*>(AddComponent(root, UI::Canvas::GetTypeRecordStatic()));
    canvas.SetRenderMode(UI::kRenderModeScreenOverlay);
    // Around the canvas's centre: red, green, then red again at half brightness.
    MakeImage("Left", root, Rectf(-28, -20, 16, 40), red, white);
    // In pixels the images cover x from 4 to 20, 24 to 40 and 44 to 60, and y from 12 to 52, so
    // gaps of 4 pixels keep them apart.
    MakeImage("Middle", root, Rectf(-8, -20, 16, 40), green, white);
    MakeImage("Right", root, Rectf(12, -20, 16, 40), red, white).SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));

    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    manager.SizeRootCanvases();
    UI::UpdateCanvas(canvas);
    // The geometry job has to be finished before DrawOverlays uses the batches.
    UI::EndCanvasGeometryJob(canvas.GetBatchData());

    device->SetViewport({0, 0, kSize, kSize});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The counter may already hold earlier draws, so only the difference across DrawOverlays is
    // checked.
    const int32_t callsBefore = device->GetFrameStats().GetDrawStats().draws.calls;
    manager.DrawOverlays(0);
    // The images overlap nothing: the two red ones share one draw.
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().draws.calls - callsBefore, 2);

    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/UI/OnGLES/Golden/ThreeImages.png", "CanvasThreeImages", kSize,
                                   kSize, frame));
    // Four bytes per pixel, row after row: pixel (12, 32) starts at byte (32 * 64 + 12) * 4 =
    // 8240.
    const auto pixel = [&frame](int32_t x, int32_t y) { return &frame[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4]; };
    // x = 12, 32 and 52 are the middle columns of the left, middle and right images.
    EXPECT_EQ(pixel(12, 32)[0], 255);
    EXPECT_EQ(pixel(12, 32)[1], 0);
    EXPECT_EQ(pixel(32, 32)[1], 255);
    // Half of 255 is 127.5, and the tolerance of 2 allows for rounding on the way through the
    // shader.
    EXPECT_NEAR(pixel(52, 32)[0], 128, 2);
    // Row 4 lies outside the images, which start at row 12.
    EXPECT_EQ(pixel(32, 4)[0], 0) << "below the images the clear colour stays";
}
} // namespace

namespace
{
// The separate-alpha shader takes the alpha from the red channel of the
// renderer's alpha texture: half alpha over black gives half of white.
TEST_F(CanvasGles, TheSeparateAlphaShaderReadsAlphaFromTheAlphaTexture)
{
    Shader* shader = ReadContentShader("UI-DefaultETC1.json");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_STREQ(shader->GetName(), "UI/DefaultETC1");
    Material* white = TintedMaterial(shader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    GameObject& root = MakeObject("Canvas", nullptr);
    UI::Canvas& canvas = *static_cast<UI::Canvas*>(AddComponent(root, UI::Canvas::GetTypeRecordStatic()));
    canvas.SetRenderMode(UI::kRenderModeScreenOverlay);
    UI::CanvasRenderer& image =
        MakeImage("Image", root, Rectf(-16, -16, 32, 32), white, FlatTexture(ColorRGBA32(255, 255, 255, 255)));
    // The texture's own alpha is 255 and its red 128, so a shader that read the wrong channel
    // would give full white, not about 128.
    image.SetAlphaTexture(static_cast<int32_t>(FlatTexture(ColorRGBA32(128, 0, 0, 255))->GetTextureID()));

    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    manager.SizeRootCanvases();
    UI::UpdateCanvas(canvas);
    UI::EndCanvasGeometryJob(canvas.GetBatchData());
    device->SetViewport({0, 0, kSize, kSize});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    manager.DrawOverlays(0);

    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    // The pixel at (32, 32), inside the image, which covers 16 to 48 on both axes.
    const uint8_t* centre = &frame[(static_cast<size_t>(kSize / 2) * kSize + kSize / 2) * 4];
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(centre[c], 128, 2) << "channel " << c;
    // The first byte is the red of the corner pixel (0, 0), which the image does not reach.
    EXPECT_EQ(frame[0], 0) << "outside the image the clear colour stays";
}
} // namespace

namespace
{
// Overlays are drawn with no camera before them as well, so nobody may have
// cleared the depth buffer, and the shell resets the device's state between
// frames: the overlay passes its depth test whatever the buffer holds.
TEST_F(CanvasGles, AnOverlayDrawnRightAfterAStateResetShowsOverAnyDepth)
{
    Shader* shader = ReadContentShader("UI-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    Material* white = TintedMaterial(shader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    GameObject& root = MakeObject("Canvas", nullptr);
    UI::Canvas& canvas = *static_cast<UI::Canvas*>(AddComponent(root, UI::Canvas::GetTypeRecordStatic()));
    canvas.SetRenderMode(UI::kRenderModeScreenOverlay);
    MakeImage("Image", root, Rectf(-16, -16, 32, 32), white, FlatTexture(ColorRGBA32(255, 255, 255, 255)));
    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    manager.SizeRootCanvases();
    UI::UpdateCanvas(canvas);
    UI::EndCanvasGeometryJob(canvas.GetBatchData());

    // Both ends of the depth range and its middle, so the result cannot depend on which way the
    // depth comparison runs.
    for (const float depth : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(depth);
        device->SetViewport({0, 0, kSize, kSize});
        // The colour is cleared in each round too, so white pixels from the round before cannot
        // make this one pass.
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), depth, 0);
        // Comes after the clear and right before the draw, so the overlay has to set all the state
        // it needs itself.
        device->InvalidateState();
        manager.DrawOverlays(0);
        const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
        const uint8_t* centre = &frame[(static_cast<size_t>(kSize / 2) * kSize + kSize / 2) * 4];
        EXPECT_EQ(centre[0], 255);
        EXPECT_EQ(centre[1], 255);
        EXPECT_EQ(frame[0], 0) << "outside the image the clear colour stays";
    }
}
} // namespace
