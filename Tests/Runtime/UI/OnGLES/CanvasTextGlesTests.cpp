/*
 * Lays out a short text with DejaVu Sans, draws it through an overlay canvas on OpenGL ES and
 * checks the resulting pixels. The generator's vertices pass through MakeTextMeshData into a
 * canvas renderer, which also receives a material of the font shader and the font's atlas. The box
 * gathered while the mesh is built serves twice: as the renderer's bounds and as the region in
 * which lit pixels may lie. The canvas has to be sized, updated and its geometry job ended before
 * the overlay is drawn and read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"
#include "Tests/Runtime/TextRendering/TextTestSupport.h"
#include "Tests/Runtime/UI/OnGLES/CanvasGlesTest.h"
#include "Tests/Support/Images/GoldenImage.h"

// A canvas text end to end on Mesa's OpenGL ES: DejaVu Sans laid out by the
// text generator a script populates, its quads handed to a canvas renderer
// as the UI's text does, drawn with the font shader from the font's atlas.
namespace
{
// The fixture's target, the text extents, the viewport, the golden image and the pixel arithmetic
// all share this size, so changing it also calls for a new golden image.
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 32;

// The generator's quads as a mesh: four vertices and two triangles a glyph.
SharedMeshData* MakeTextMeshData(const dynamic_array<UIVertex>& vertices, MinMaxAABB& bounds)
{
    // The caller receives the reference that Create hands out and has to release it.
    SharedMeshData* data = SharedMeshData::Create(kMemGeometry);
    const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    MakeLayout(data->m_VertexData, count, channels);
    // Restarting the caller's box means it ends up enclosing these vertices alone.
    bounds = MinMaxAABB();
    for (uint32_t v = 0; v < count; ++v)
    {
        const UIVertex& vertex = vertices[v];
        // The layout decides where each channel lies, so every attribute is copied through its own
        // channel pointer, not as one block per vertex.
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelVertex, v).pointer, &vertex.position, sizeof(vertex.position));
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelColor, v).pointer, &vertex.color, sizeof(vertex.color));
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelTexCoord0, v).pointer, &vertex.uv0, sizeof(vertex.uv0));
        bounds.Encapsulate(vertex.position);
    }
    std::vector<uint16_t> indices;
    // Adding 3 to the index, instead of subtracting it from the count, keeps an empty text from
    // wrapping round, and a tail of fewer than four vertices yields no triangles. For 24 vertices
    // the quads start at 0, 4, up to 20, giving 36 indices; the second quad becomes 4, 5, 6, 6, 7,
    // 4.
    for (uint16_t quad = 0; quad + 3 < count; quad += 4)
        for (uint16_t corner : {0, 1, 2, 2, 3, 0})
            indices.push_back(static_cast<uint16_t>(quad + corner));
    // The buffer is sized in bytes, two for each index, before the copy writes into it.
    data->m_IndexBuffer.resize_initialized(indices.size() * sizeof(uint16_t), 0);
    std::memcpy(data->m_IndexBuffer.data(), indices.data(), indices.size() * sizeof(uint16_t));
    // One submesh covers the whole text, so a single material slot on the renderer is enough to
    // draw it.
    SubMesh subMesh{};
    subMesh.localAABB = AABB(bounds);
    subMesh.firstByte = 0;
    subMesh.indexCount = static_cast<uint32_t>(indices.size());
    subMesh.topology = kPrimitiveTriangles;
    subMesh.firstVertex = 0;
    subMesh.vertexCount = count;
    data->m_SubMeshes.push_back(subMesh);
    return data;
}

class CanvasTextGles : public CanvasGlesTest
{
protected:
    CanvasTextGles() : CanvasGlesTest(kWidth, kHeight) {}

    // Font and atlas are separate objects, each reset before SetUpDejaVu joins them. The test
    // later reaches the atlas through the font's texture pointer.
    TextRendering::Font& MakeDejaVu(int32_t size)
    {
        auto* font = static_cast<TextRendering::Font*>(
            Object::CreateFromType(TextRendering::Font::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        Keep(font);
        Texture2D* atlas = Keep(NewTestObject<Texture2D>());
        atlas->Reset();
        // The device keeps the atlas, as the player's does on OpenGL ES.
        SetUpDejaVu(*font, *atlas, size, false);
        return *font;
    }
};

TEST_F(CanvasTextGles, APopulatedTextDrawsItsGlyphsWhereTheCanvasPlacesThem)
{
    Shader* shader = ReadContentShader("Font.json");
    ASSERT_TRUE(shader->IsSupported());
    TextRendering::Font& font = MakeDejaVu(16);

    // Centred in the canvas's full rectangle, white.
    TextRendering::TextGenerationSettings settings;
    settings.fontSize = 16;
    settings.anchor = 4;
    settings.extents = Vector2f(kWidth, kHeight);
    // A central pivot puts the origin in the middle of the extents, so x runs from -48 to 48 and y
    // from -16 to 16. The pixel check at the end relies on that.
    settings.pivot = Vector2f(0.5f, 0.5f);
    TextRendering::TextGenerator generator;
    uint32_t errors = 0;
    generator.Populate(core::string("Kestu", kMemString), &font.GetImpl(), settings, errors);
    ASSERT_TRUE(generator.valid);
    ASSERT_EQ(errors, 0u);
    // A quad for each of the five characters and the end of the text.
    ASSERT_EQ(generator.vertices.size(), 24u);

    GameObject& root = MakeObject("Canvas", nullptr);
    UI::Canvas& canvas = *static_cast<UI::Canvas*>(AddComponent(root, UI::Canvas::GetTypeRecordStatic()));
    canvas.SetRenderMode(UI::kRenderModeScreenOverlay);
    GameObject& label = MakeObject("Label", &root);
    auto& renderer = *static_cast<UI::CanvasRenderer*>(AddComponent(label, UI::CanvasRenderer::GetTypeRecordStatic()));
    MinMaxAABB bounds;
    SharedMeshData* mesh = MakeTextMeshData(generator.vertices, bounds);
    renderer.SetMeshData(mesh, bounds, "Text");
    // This drops the test's own reference. The mesh is drawn only further down, so from here on it
    // depends on the renderer's hold.
    mesh->Release();
    Material* material = Keep(Material::CreateMaterial(shader, 0));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
    renderer.SetTexture(font.GetImpl().GetTexturePointer());

    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    // The root gets its size first, the update works from that size, and ending the geometry job
    // completes the batches that DrawOverlays needs.
    manager.SizeRootCanvases();
    UI::UpdateCanvas(canvas);
    UI::EndCanvasGeometryJob(canvas.GetBatchData());
    device->SetViewport({0, 0, kWidth, kHeight});
    // The black background is what lets a bright pixel be taken for part of a glyph.
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    manager.DrawOverlays(0);

    const std::vector<uint8_t> frame = ReadTarget(kWidth, kHeight);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/UI/OnGLES/Golden/CanvasText.png", "CanvasText", kWidth,
                                   kHeight, frame));
    // Lit pixels lie only inside the glyph quads, moved from the canvas's
    // centre to the frame's.
    int32_t lit = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            // Four bytes make a pixel and only the first is looked at, which is enough for white
            // on black. Values below 64 are faint edges and are not counted.
            if (frame[(static_cast<size_t>(y) * kWidth + x) * 4] < 64)
                continue;
            ++lit;
            // The pixel's middle is moved to coordinates around the centre: x = 48 gives 48 + 0.5
            // - 48 = 0.5. Row 0 gives the lowest y, -15.5. One unit of slack on each side allows
            // for edge filtering.
            const float cx = x + 0.5f - kWidth / 2.0f, cy = y + 0.5f - kHeight / 2.0f;
            EXPECT_TRUE(cx >= bounds.m_Min.x - 1 && cx <= bounds.m_Max.x + 1 && cy >= bounds.m_Min.y - 1 && cy <= bounds.m_Max.y + 1)
                << "lit at " << x << ", " << y;
        }
    // Without a minimum, an entirely black frame would pass the loop above, since it would have no
    // pixel to test.
    EXPECT_GT(lit, 60) << "the glyphs cover more than a few pixels";
}
} // namespace
