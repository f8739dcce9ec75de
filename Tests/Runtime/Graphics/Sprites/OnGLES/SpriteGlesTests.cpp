#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNodes.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteNodePreparation.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Sprite renderers of the three draw modes on Mesa's OpenGL ES, drawn with
// the game's sprite shader: one 4 x 4 texel sprite of four coloured
// quadrants at a quarter pixel per unit (16 x 16 pixels), shown plain,
// mirrored and darkened, sliced around its one-texel borders and tiled
// across. One unit is one pixel of the 64 x 64 target.
namespace
{
constexpr int32_t kSize = 64;

class SpriteGles : public GlesContentTest
{
protected:
    SpriteGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void SetUp() override
    {
        GlesContentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_OwnsJobSystem = GetJobQueue() == nullptr;
        if (m_OwnsJobSystem)
            CreateJobSystem();
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetViewport({0, 0, kSize, kSize});
    }
    void TearDown() override
    {
        m_Queue.Cleanup();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        GetRendererScene().ApplyPendingChanges();
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        GlesContentTest::TearDown();
    }

    // A point-sampled square texture of `side` texels coloured texel by texel.
    template <class ColorAt>
    Texture2D* PointTexture(int32_t side, ColorAt colorAt)
    {
        Texture2D* texture = Keep(NewTestObject<Texture2D>());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1, -1));
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(side * side));
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                pixels[static_cast<size_t>(y * side + x)] = colorAt(x, y);
        texture->SetPixels32(0, pixels.data(), side * side);
        texture->SetFilterMode(0);
        texture->Apply();
        return texture;
    }

    // Red, green, blue and white quadrants, bottom-left first.
    Texture2D* QuadrantTexture()
    {
        return PointTexture(4, [](int32_t x, int32_t y) {
            const ColorRGBA32 colors[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                           ColorRGBA32(255, 255, 255, 255)};
            return colors[(y / 2) * 2 + x / 2];
        });
    }

    // A square sprite of the whole texture, pivot in the middle, `border`
    // texels sliced off each side and `unitsPerTexel` units a texel.
    Sprite* SquareSprite(Texture2D* texture, int32_t texels, float border, float unitsPerTexel)
    {
        Sprite* sprite = Keep(NewTestObject<Sprite>());
        const float side = float(texels);
        sprite->m_Rect = Rectf(0, 0, side, side);
        sprite->m_Pivot = Vector2f(0.5f, 0.5f);
        sprite->m_PixelsToUnits = 1.0f / unitsPerTexel;
        sprite->m_Border = Vector4f(border, border, border, border);
        SpriteRenderData& data = sprite->GetRenderData();
        data.texture = texture;
        data.textureRect = Rectf(0, 0, side, side);
        // Texels from units, the pivot half the side in.
        data.uvTransform = Vector4f(1.0f / unitsPerTexel, side / 2, 1.0f / unitsPerTexel, side / 2);
        data.ResizeVertices(4, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
        data.ResizeIndices(6);
        SharedMeshData& mesh = *data.GetSharedMeshData();
        const float h = side * unitsPerTexel / 2;
        const float corners[4][3] = {{-h, -h, 0}, {h, -h, 0}, {-h, h, 0}, {h, h, 0}};
        for (uint32_t i = 0; i < 4; ++i)
            std::memcpy(mesh.m_VertexData.GetChannelData(kShaderChannelVertex, i).pointer, corners[i], sizeof(corners[i]));
        const uint16_t indices[6] = {0, 2, 1, 2, 3, 1};
        std::memcpy(mesh.GetIndices(), indices, sizeof(indices));
        SubMesh subMesh = {};
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        mesh.m_SubMeshes.push_back(subMesh);
        sprite->AwakeAfterLoad(kAwakeCreated);
        return sprite;
    }
    Sprite* QuadrantSprite(Texture2D* texture) { return SquareSprite(texture, 4, 1.0f, 4.0f); }

    // 8 x 8 texels: a two-texel red frame with yellow corners around a
    // centre of four blue and white two-texel squares, so that a stretched,
    // a sliced and a tiled copy each look different.
    Texture2D* FramedCheckerTexture()
    {
        return PointTexture(8, [](int32_t x, int32_t y) {
            const bool frameX = x < 2 || x >= 6, frameY = y < 2 || y >= 6;
            if (frameX && frameY)
                return ColorRGBA32(255, 255, 0, 255);
            if (frameX || frameY)
                return ColorRGBA32(255, 0, 0, 255);
            return ((x / 2 + y / 2) % 2) != 0 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 255, 255);
        });
    }

    SpriteRenderer& Show(Sprite* sprite, const Vector3f& position)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Sprite", {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(*gameObject, SpriteRenderer::GetTypeRecordStatic()));
        renderer.SetSprite(sprite->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetLocalPosition(position);
        m_Renderers.push_back(&renderer);
        return renderer;
    }

    // One frame of the nodes: through the batch callback, or each alone.
    std::vector<uint8_t> Frame(Shader& shader, bool batched, int32_t& calls)
    {
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        const int32_t before = device->GetFrameStats().GetDrawStats().draws.calls;
        Plexform::Pass& pass = *shader.GetRuntimeShader()->GetSubShader(0)->GetPass(0);
        const uint32_t channels = ApplyPass(pass, 0, shader.GetRuntimeShader()->GetDefaultProperties(), m_Context, &shader, 0, nullptr);
        EXPECT_NE(channels, kApplyPassNothingToDraw);
        std::vector<RenderNodeBatchEntry> entries;
        for (int32_t i = 0; i < m_Queue.GetNodeCount(); ++i)
            entries.push_back(RenderNodeBatchEntry{i, 0});
        if (batched)
        {
            BatchRendererBatch descriptor;
            descriptor.batch = RenderNodeBatch{entries.data(), static_cast<int32_t>(entries.size()), true};
            descriptor.mayMerge = true;
            descriptor.instancing = nullptr;
            DrawSpriteRenderNodeBatch(m_Queue, &descriptor, channels);
        }
        else
        {
            for (const RenderNodeBatchEntry& entry : entries)
            {
                SetObjectMatrixOnDevice(m_Queue.GetNode(entry.nodeIndex).worldMatrix, 0);
                DrawSpriteRenderNode(m_Queue, entry.nodeIndex, channels, 0);
            }
        }
        calls = device->GetFrameStats().GetDrawStats().draws.calls - before;
        return ReadTarget(kSize, kSize);
    }

    static const uint8_t* Pixel(const std::vector<uint8_t>& frame, int32_t x, int32_t y)
    {
        return &frame[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
    }

    RenderNodeQueue m_Queue{kMemTempJobAlloc};
    ShaderPassContext m_Context;
    std::vector<InstanceID> m_Objects;
    std::vector<const BaseRenderer*> m_Renderers;
    bool m_OwnsJobSystem = false;
};

TEST_F(SpriteGles, SimpleSlicedAndTiledSpritesMatchTheirKeptImageBatchedOrNot)
{
    Shader* shader = ReadContentShader("Sprites-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_STREQ(shader->GetName(), "Sprites/Default");
    Sprite* sprite = QuadrantSprite(QuadrantTexture());

    Show(sprite, Vector3f(12, 12, 0));
    SpriteRenderer& mirrored = Show(sprite, Vector3f(32, 12, 0));
    mirrored.SetFlip(true, false);
    mirrored.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    mirrored.RefreshAll();
    SpriteRenderer& sliced = Show(sprite, Vector3f(52, 20, 0));
    sliced.SetDrawMode(1);
    sliced.SetSize(Vector2f(12, 24));
    sliced.RefreshGeometry(false);
    SpriteRenderer& tiled = Show(sprite, Vector3f(32, 48, 0));
    tiled.SetDrawMode(2);
    tiled.SetSize(Vector2f(56, 12));
    tiled.RefreshGeometry(false);
    PrepareSpriteNodes(m_Queue, m_Renderers);
    ASSERT_EQ(m_Queue.GetNodeCount(), 4);

    int32_t batchedCalls = 0, aloneCalls = 0;
    const std::vector<uint8_t> batched = Frame(*shader, true, batchedCalls);
    const std::vector<uint8_t> alone = Frame(*shader, false, aloneCalls);
    EXPECT_EQ(batchedCalls, 1) << "four small sprites of one mask interaction: one dynamic batch";
    EXPECT_EQ(aloneCalls, 4);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Graphics/Sprites/OnGLES/Golden/Sprites.png", "SpritesThreeModes",
                                   kSize, kSize, batched));
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Graphics/Sprites/OnGLES/Golden/Sprites.png", "SpritesAlone",
                                   kSize, kSize, alone));

    // The plain sprite: red bottom-left, white top-right.
    EXPECT_EQ(Pixel(batched, 6, 6)[0], 255);
    EXPECT_EQ(Pixel(batched, 6, 6)[1], 0);
    EXPECT_EQ(Pixel(batched, 18, 18)[2], 255);
    EXPECT_EQ(Pixel(batched, 18, 18)[1], 255);
    // Mirrored and halved: green bottom-left at half brightness.
    EXPECT_NEAR(Pixel(batched, 26, 6)[1], 128, 2);
    EXPECT_EQ(Pixel(batched, 26, 6)[0], 0);
    // Sliced: the 4-unit corners keep their colours, the middle stretches
    // the quadrant boundary (red below, blue above the centre line).
    EXPECT_EQ(Pixel(batched, 47, 9)[0], 255);
    EXPECT_EQ(Pixel(batched, 47, 30)[2], 255);
    EXPECT_EQ(Pixel(batched, 40, 20)[0], 0) << "between the mirrored and the sliced sprite the clear colour stays";
}
// One framed checker three ways, each 56 x 16 units: stretched by its
// transform (frame and squares all widen), sliced (the frame keeps its four
// units, the two middle squares widen) and tiled (the frame keeps its four
// units, the squares repeat every eight).
TEST_F(SpriteGles, StretchedSlicedAndTiledCopiesOfAFramedTextureMatchTheirKeptImage)
{
    Shader* shader = ReadContentShader("Sprites-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    Sprite* sprite = SquareSprite(FramedCheckerTexture(), 8, 2.0f, 2.0f);

    SpriteRenderer& stretched = Show(sprite, Vector3f(32, 10, 0));
    stretched.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(3.5f, 1.0f, 1.0f));
    SpriteRenderer& sliced = Show(sprite, Vector3f(32, 32, 0));
    sliced.SetDrawMode(1);
    sliced.SetSize(Vector2f(56, 16));
    sliced.RefreshGeometry(false);
    SpriteRenderer& tiled = Show(sprite, Vector3f(32, 54, 0));
    tiled.SetDrawMode(2);
    tiled.SetSize(Vector2f(56, 16));
    tiled.RefreshGeometry(false);
    PrepareSpriteNodes(m_Queue, m_Renderers);
    ASSERT_EQ(m_Queue.GetNodeCount(), 3);

    int32_t calls = 0;
    const std::vector<uint8_t> frame = Frame(*shader, true, calls);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Graphics/Sprites/OnGLES/Golden/SpriteDrawModes.png",
                                   "SpriteDrawModes", kSize, kSize, frame));

    // Along each sprite's middle row, from its left edge (x = 4): how far
    // the red frame reaches and where the first blue square gives way to white.
    const struct
    {
        const char* mode;
        int32_t row;
        int32_t frameEnd;      // first pixel past the left frame
        int32_t firstSquareEnd; // first white pixel past it
    } rows[] = {
        {"stretched", 10 - 3, 4 + 14, 4 + 28},
        {"sliced", 32 - 3, 4 + 4, 4 + 28},
        {"tiled", 54 - 3, 4 + 4, 4 + 8},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(Pixel(frame, r.frameEnd - 1, r.row)[0], 255) << "frame";
        EXPECT_EQ(Pixel(frame, r.frameEnd - 1, r.row)[2], 0) << "frame";
        EXPECT_EQ(Pixel(frame, r.frameEnd, r.row)[2], 255) << "the first square";
        EXPECT_EQ(Pixel(frame, r.frameEnd, r.row)[0], 0) << "the first square";
        EXPECT_EQ(Pixel(frame, r.firstSquareEnd - 1, r.row)[0], 0) << "still the first square";
        EXPECT_EQ(Pixel(frame, r.firstSquareEnd, r.row)[0], 255) << "the next, white square";
        EXPECT_EQ(Pixel(frame, r.firstSquareEnd, r.row)[1], 255) << "the next, white square";
    }
}
} // namespace
