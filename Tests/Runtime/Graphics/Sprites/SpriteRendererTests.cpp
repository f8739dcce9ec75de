/*
 * Exercises the sprite renderer from creation to the render node queue: defaults, bounds, sprite
 * assignment, awakes, serialization and messages. The tests build renderers and sprites through
 * the shared fixture, change them through setters, and then trigger the step under test, such as a
 * geometry refresh, an awake or an update of the transforms. Sprites are made at 100 pixels per
 * unit, so expected sizes are pixel sizes divided by 100. A small listener component catches the
 * tiling message that a refresh sends to the game object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteRendererTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// A component that keeps the last tiling record its game object heard.
class TilingListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(TilingListener, Kestu::Component)

public:
    explicit TilingListener(MemoryLabel label) : Component(label) {}
    SpriteTilingProperty heard;
    // Counts the messages heard, so a test can tell one send from none or several.
    int32_t count = 0;
};

void RegisterTilingListener()
{
    GetMessageHandler().RegisterMessageCallback(
        &TilingListener::s_TypeRecord, kOnSpriteTilingPropertyChange,
        [](Object* receiver, int, MessageData& data) {
            TilingListener& listener = *static_cast<TilingListener*>(receiver);
            // The message carries a pointer to the record. Copying the record itself lets the test
            // read it after the send has returned.
            listener.heard = *static_cast<const SpriteTilingProperty*>(data.Get<const void*>());
            ++listener.count;
        },
        nullptr);
}
KESTU_REGISTER_TEST_CLASS(TilingListener, kFirstTestClassID + 8130, false, &RegisterTilingListener);

void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
{
    // The comparison yields only a bool, so the components are streamed to make a failure
    // readable.
    EXPECT_TRUE(CompareApproximately(box.m_Center, center, 1e-6f)) << box.m_Center.x << " " << box.m_Center.y << " " << box.m_Center.z;
    EXPECT_TRUE(CompareApproximately(box.m_Extent, extent, 1e-6f)) << box.m_Extent.x << " " << box.m_Extent.y << " " << box.m_Extent.z;
}

float SheetFloat(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index = sheet.FindPropertyIndex(FastPropertyName::FromName(name), PropertyKind::Float);
    EXPECT_GE(index, 0) << name;
    // A missing property fails the expectation above but does not stop the test. The -1 then
    // matches neither 0 nor 1, the values the callers expect.
    return index >= 0 ? sheet.GetFloat(index) : -1.0f;
}

TEST_F(SpriteRendererTest, ANewRendererHasItsDefaultsAndNoShadows)
{
    SpriteRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetRendererType(), kRendererSprite);
    EXPECT_EQ(renderer.GetShadowCastingMode(), 0u);
    EXPECT_EQ(renderer.GetFlag(kRendererReceiveShadowsBit, kRendererReceiveShadowsShift), 0u);
    EXPECT_EQ(renderer.GetSize(), Vector2f(1, 1));
    EXPECT_EQ(renderer.GetDrawMode(), 0);
    EXPECT_EQ(renderer.GetColor().a, 1.0f);
    EXPECT_EQ(renderer.GetMaterialCount(), 1) << "added at run time: one slot for the sprites default material";
    EXPECT_EQ(renderer.GetRenderData(), nullptr) << "no sprite";
}

TEST_F(SpriteRendererTest, ARendererAddedAtRunTimeTakesTheSpritesDefaultMaterial)
{
    GraphicsSettings* settings = NewTestObject<GraphicsSettings>();
    settings->Reset();
    // The number names no object made here; the test compares only the ID that the renderer took
    // over.
    settings->m_SpritesDefaultMaterial.instanceID = InstanceID(1234);
    SetGameManager(kManagerSlotGraphicsSettings, settings);
    SpriteRenderer& renderer = MakeRenderer();
    // The renderer picked up the material while it was being added, so the settings can go before
    // the checks. The slot is emptied first, so that the global does not point at a destroyed
    // manager.
    SetGameManager(kManagerSlotGraphicsSettings, nullptr);
    Object::DestroyObjectImmediately(settings);
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), InstanceID(1234));
}

TEST_F(SpriteRendererTest, LocalBoundsFollowTheDrawModeSizePivotAndFlips)
{
    struct Case
    {
        int32_t drawMode;
        Vector2f pivot;
        bool flipX, flipY;
        Vector3f center, extent;
    };
    // For the sliced and tiled rows the box comes from the size 2 x 1: half of it is the extent
    // (1, 0.5), and pivot (0, 0) puts the center at (1, 0.5). Flipping X negates the center's x,
    // giving (-1, 0.5), and leaves the extent as it is. The z extent is 0.1 in all rows.
    const Case cases[] = {
        {1, {0.5f, 0.5f}, false, false, {0, 0, 0}, {1, 0.5f, 0.1f}},
        {1, {0, 0}, true, false, {-1, 0.5f, 0}, {1, 0.5f, 0.1f}},
        {2, {0, 0}, false, true, {1, -0.5f, 0}, {1, 0.5f, 0.1f}},
        // Simple: the sprite's own 100 x 50 pixel bounds, flipped.
        {0, {0, 0}, false, false, {0.5f, 0.25f, 0}, {0.5f, 0.25f, 0.1f}},
        {0, {0, 0}, true, true, {-0.5f, -0.25f, 0}, {0.5f, 0.25f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SpriteRenderer& renderer = MakeRenderer();
        Sprite& sprite = NewQuadSprite(100, 50, c.pivot);
        renderer.SetSprite(sprite.GetInstanceID());
        // Has to follow SetSprite, which sizes a renderer that had no sprite: the 100 x 50 sprite
        // would otherwise replace 2 x 1 with 1 x 0.5.
        renderer.SetSize(Vector2f(2, 1));
        renderer.SetFlip(c.flipX, c.flipY);
        renderer.SetDrawMode(c.drawMode);
        renderer.RefreshGeometry(false);
        SCOPED_TRACE(c.drawMode);
        ExpectBox(renderer.GetLocalBounds(c.drawMode), c.center, c.extent);
        // The refresh must have stored the same box that GetLocalBounds works out for the mode.
        ExpectBox(renderer.m_TransformInfo.localAABB, c.center, c.extent);
    }
}

TEST_F(SpriteRendererTest, SetSpriteSizesAnEmptyRendererAndAReplacementKeepsTheSize)
{
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& first = NewQuadSprite(300, 200);
    Sprite& second = NewQuadSprite(50, 50);
    renderer.SetSprite(first.GetInstanceID());
    // 300 x 200 pixels at 100 per unit make 3 x 2 units. The second sprite would give 0.5 x 0.5,
    // so an unchanged size below shows that a replacement does not resize.
    EXPECT_EQ(renderer.GetSize(), Vector2f(3, 2));
    EXPECT_EQ(renderer.GetCachedSprite(), &first);
    EXPECT_TRUE(renderer.WasSpriteAssigned());
    renderer.SetSprite(second.GetInstanceID());
    EXPECT_EQ(renderer.GetSize(), Vector2f(3, 2));
    EXPECT_EQ(renderer.GetCachedSprite(), &second);
    EXPECT_EQ(first.GetRenderers().front(), nullptr) << "the renderer left the old sprite's list";
    EXPECT_EQ(second.GetRenderers().front()->GetData(), &renderer);

    renderer.SetSprite(kInstanceIDNone);
    EXPECT_EQ(renderer.GetCachedSprite(), nullptr);
    // Clearing the sprite also clears the flag, so the renderer counts as one without an assigned
    // sprite again.
    EXPECT_FALSE(renderer.WasSpriteAssigned());
    EXPECT_EQ(second.GetRenderers().front(), nullptr);
}

TEST_F(SpriteRendererTest, RemovingTheSpriteDropsTheGeneratedMesh)
{
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& sprite = NewQuadSprite();
    renderer.SetSprite(sprite.GetInstanceID());
    renderer.SetDrawMode(1);
    renderer.RefreshGeometry(false);
    SpriteRenderData* generated = renderer.GetRenderData();
    // In sliced mode the renderer draws from render data of its own, not from the data that the
    // sprite shares with its other renderers.
    ASSERT_NE(generated, &sprite.GetRenderData());
    EXPECT_EQ(generated->GetSharedMeshData()->GetVertexCount(), 4u);
    EXPECT_EQ(generated->texture, sprite.GetRenderData().texture) << "the texture references are copied";
    renderer.SetSprite(kInstanceIDNone);
    // The draw mode is still 1, so assigning the sprite again has to provide render data without a
    // further call to RefreshGeometry.
    renderer.SetSprite(sprite.GetInstanceID());
    EXPECT_NE(renderer.GetRenderData(), nullptr);
}

TEST_F(SpriteRendererTest, ADestroyedSpriteIsForgottenByItsRenderers)
{
    SpriteRenderer& a = MakeRenderer("A");
    SpriteRenderer& b = MakeRenderer("B");
    // Made without NewSprite, because the fixture destroys the sprites on its list at the end and
    // this one is destroyed in the test.
    Sprite* sprite = NewTestObject<Sprite>();
    sprite->m_Rect = Rectf(0, 0, 10, 10);
    a.SetSprite(sprite->GetInstanceID());
    b.SetSprite(sprite->GetInstanceID());
    EXPECT_EQ(sprite->GetRenderers().front()->GetData(), &b) << "the newest renderer is first";
    Object::DestroyObjectImmediately(sprite);
    EXPECT_EQ(a.GetCachedSprite(), nullptr);
    EXPECT_EQ(b.GetCachedSprite(), nullptr);
    // The list node lives in the renderer, so it must be unlinked when the sprite that owns the
    // list goes.
    EXPECT_FALSE(a.m_SpriteNode.IsInList());
    EXPECT_EQ(a.GetRenderData(), nullptr);
}

TEST_F(SpriteRendererTest, MaskInteractionSwitchesTheMaskPropertyAndTheTextureIsSet)
{
    struct Case
    {
        int32_t interaction;
        float enabled;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{1, 1.0f}, Case{2, 1.0f}})
    {
        SpriteRenderer& renderer = MakeRenderer();
        // Set before the sprite, so the value also has to survive the assignment that follows.
        renderer.SetMaskInteraction(c.interaction);
        Sprite& sprite = NewQuadSprite();
        renderer.SetSprite(sprite.GetInstanceID());
        ASSERT_NE(renderer.GetCustomProperties(), nullptr);
        EXPECT_EQ(SheetFloat(*renderer.GetCustomProperties(), "_MaskInteractionEnabled"), c.enabled) << c.interaction;
        const int32_t texel = renderer.GetCustomProperties()->FindPropertyIndex(FastPropertyName::FromName("_MainTex_TexelSize"), PropertyKind::Vector);
        ASSERT_GE(texel, 0);
        // Holds 1/width, 1/height, width and height of the 64 x 64 texture, not of the 100 x 100
        // sprite rectangle.
        EXPECT_EQ(renderer.GetCustomProperties()->GetVector(texel), Vector4f(1.0f / 64, 1.0f / 64, 64, 64));
        EXPECT_GE(renderer.GetCustomProperties()->FindTexture(FastPropertyName::FromName("_MainTex")), 0);
    }
}

TEST_F(SpriteRendererTest, AnAwakeRescalesOnlyAfterADrawModeChangeOutsideLoading)
{
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& sprite = NewQuadSprite(100, 100);
    renderer.SetSprite(sprite.GetInstanceID());
    // Differs from the sprite's own 1 x 1 units, so that a change between simple and sliced
    // changes the extent and a rescale would show.
    renderer.SetSize(Vector2f(4, 2));
    Transform& transform = TransformOf(renderer);
    transform.SetLocalScale(Vector3f(3, 3, 3));

    // Loading (and adding) never rescale.
    renderer.SetDrawMode(1);
    renderer.AwakeAfterLoad(kAwakeReload);
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(3, 3, 3));
    // Back to simple, so that the plain awake further down sees a change from mode 0 to mode 1.
    renderer.SetDrawMode(0);
    renderer.AwakeAfterLoad(kAwakeCreated);
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(3, 3, 3));

    // Simple (extent 0.5, 0.5) to sliced (extent 2, 1): old extent x old
    // scale stays the visible extent.
    renderer.SetDrawMode(1);
    renderer.AwakeAfterLoad(kAwakePlain);
    // x is 0.5 * 3 / 2 = 0.75 and y is 0.5 * 3 / 1 = 1.5; z keeps its 3.
    EXPECT_TRUE(CompareApproximately(transform.GetLocalScale(), Vector3f(0.75f, 1.5f, 3), 1e-6f));
    renderer.AwakeAfterLoad(kAwakePlain);
    EXPECT_TRUE(CompareApproximately(transform.GetLocalScale(), Vector3f(0.75f, 1.5f, 3), 1e-6f)) << "no change since the last awake";
}

TEST_F(SpriteRendererTest, AnAwakeSizesARendererThatNeverHadItsSprite)
{
    SpriteRenderer& source = MakeRenderer();
    Sprite& sprite = NewQuadSprite(250, 150);
    source.SetSprite(sprite.GetInstanceID());
    // Unlike the 2.5 x 1.5 of the sprite, so the size after loading tells whether the stored value
    // was kept or replaced.
    source.SetSize(Vector2f(9, 9));
    std::vector<uint8_t> bytes = WriteObject(source);
    for (bool assigned : {true, false})
    {
        // m_WasSpriteAssigned is the byte 8 from the end (before its padding
        // and m_MaskInteraction).
        bytes[bytes.size() - 8] = assigned ? 1 : 0;
        SpriteRenderer& loaded = MakeRenderer();
        ReadObject<StreamReadTransfer>(loaded, bytes);
        // The awake reads the flag from the stream: if set, the stored 9 x 9 stays; if clear, the
        // size is taken from the sprite, 250 x 150 pixels giving 2.5 x 1.5. The flag is set
        // afterwards in both cases.
        loaded.AwakeAfterLoad(kAwakePlain);
        EXPECT_EQ(loaded.GetSize(), assigned ? Vector2f(9, 9) : Vector2f(2.5f, 1.5f)) << assigned;
        EXPECT_TRUE(loaded.WasSpriteAssigned());
    }
}

TEST_F(SpriteRendererTest, TheStreamHoldsTheRendererFieldsThenTheSpriteFields)
{
    SpriteRenderer& renderer = MakeRenderer();
    renderer.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    renderer.SetFlip(true, false);
    renderer.SetDrawMode(2);
    renderer.SetSize(Vector2f(3, 4));
    renderer.SetTileMode(1, 0.25f);
    renderer.SetMaskInteraction(2);
    const std::vector<uint8_t> bytes = WriteObject(renderer);
    // The expected bytes are put together by hand, so a change in field order, width or padding
    // shows up here even if writing and reading still agree with each other.
    std::vector<uint8_t> tail;
    Put<int32_t>(tail, 0), Put<int64_t>(tail, 0);  // m_Sprite
    for (float value : {0.25f, 0.5f, 0.75f, 1.0f})
        Put(tail, value);
    // The two flips take one byte each, and two zero bytes bring the stream back to a multiple of
    // four before the draw mode.
    Put<uint8_t>(tail, 1), Put<uint8_t>(tail, 0), Put<uint8_t>(tail, 0), Put<uint8_t>(tail, 0);
    Put<int32_t>(tail, 2);
    Put(tail, 3.0f), Put(tail, 4.0f);
    // The threshold comes before the tile mode in the stream, the reverse of the argument order of
    // SetTileMode.
    Put(tail, 0.25f);
    Put<int32_t>(tail, 1);
    Put<uint8_t>(tail, 0), Put<uint8_t>(tail, 0), Put<uint8_t>(tail, 0), Put<uint8_t>(tail, 0);  // m_WasSpriteAssigned
    Put<int32_t>(tail, 2);
    // Only the tail is compared, since the fields in front of it belong to the base renderer. The
    // check also keeps the iterator subtraction below inside the buffer.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

    SpriteRenderer& read = MakeRenderer();
    // The read must use up the whole stream; a field that is written but not read would leave the
    // count short.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    EXPECT_EQ(read.GetSize(), Vector2f(3, 4));
    EXPECT_EQ(read.GetMaskInteraction(), 2);
    EXPECT_TRUE(read.GetFlipX());

    TypeTree tree;
    BuildObjectTree(tree, renderer);
    std::vector<std::string> names;
    std::vector<NodeDescription> nodes = Describe(tree);
    bool afterRenderer = false;
    for (const NodeDescription& node : nodes)
    {
        // Depth 1 holds the object's direct fields; deeper nodes are the parts of those fields,
        // such as the components of a color.
        if (node.depth != 1)
            continue;
        // Stays true once m_Sprite has been met, which skips the base renderer's fields and
        // collects the rest in order.
        afterRenderer = afterRenderer || node.name == "m_Sprite";
        if (afterRenderer)
            names.push_back(node.name);
        // Both bits of the mask must be present; other bits in the flags do not matter.
        if (node.name == "m_WasSpriteAssigned")
            EXPECT_EQ(node.metaFlags & 0x800001u, 0x800001u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"m_Sprite", "m_Color", "m_FlipX", "m_FlipY", "m_DrawMode", "m_Size", "m_AdaptiveModeThreshold",
                                               "m_SpriteTileMode", "m_WasSpriteAssigned", "m_MaskInteraction"}));
}

TEST_F(SpriteRendererTest, TwoMaterialsWarnOnEveryFillNamingTheGameObject)
{
    SpriteRenderer& renderer = MakeRenderer("Two Materials");
    renderer.SetSprite(NewQuadSprite().GetInstanceID());
    renderer.SetMaterialCount(2);
    RenderNodeQueue queue(kMemTempJobAlloc);
    // Takes its pages from the queue's pool, so it is declared after the queue and is destroyed
    // before it.
    PageAllocator allocator(queue.GetPagePool());
    queue.AppendNodes(1);
    RenderNodeFillRequest request;
    request.renderer = &renderer;
    request.allocator = &allocator;
    // Drops what the set-up may have logged, so the count of 2 below comes from the two fills
    // alone.
    log.Clear();
    EXPECT_EQ(renderer.FillRenderNode(queue, request), -1);
    // The repeat shows that the warning is not limited to the first fill of a renderer.
    EXPECT_EQ(renderer.FillRenderNode(queue, request), -1);
    EXPECT_EQ(log.CountContaining("Two Materials has more than 1 material attached to its SpriteRenderer."), 2u);
    queue.Cleanup();
}

TEST_F(SpriteRendererTest, AGeometryRefreshTellsTheComponentsTheTiling)
{
    SpriteRenderer& renderer = MakeRenderer();
    // The listener sits on the renderer's own game object, because the tiling message goes to the
    // components there.
    TilingListener& listener = *static_cast<TilingListener*>(AddComponent(renderer.GetGameObject(), TilingListener::GetTypeRecordStatic()));
    Sprite& sprite = NewQuadSprite(200, 100, Vector2f(0.25f, 0.5f));
    sprite.m_Border = Vector4f(10, 20, 30, 40);
    renderer.SetSprite(sprite.GetInstanceID());
    renderer.SetDrawMode(2);
    renderer.SetTileMode(1, 0.75f);
    renderer.SetSize(Vector2f(4, 3));
    // The setters above may already have sent messages; from here only the refresh counts.
    listener.count = 0;
    renderer.RefreshGeometry(false);
    EXPECT_EQ(listener.count, 1);
    // Border and sprite size arrive in units: 10, 20, 30, 40 pixels become 0.1 to 0.4, and 200 x
    // 100 becomes 2 x 1. The renderer's size is in units already and passes through as 4 x 3.
    EXPECT_EQ(listener.heard.border, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(listener.heard.pivot, Vector2f(0.25f, 0.5f));
    EXPECT_EQ(listener.heard.spriteSize, Vector2f(2, 1));
    EXPECT_EQ(listener.heard.size, Vector2f(4, 3));
    EXPECT_EQ(listener.heard.drawMode, 2);
    // Tile mode 1 is reported as adaptive, together with the threshold given to SetTileMode.
    EXPECT_TRUE(listener.heard.adaptive);
    EXPECT_EQ(listener.heard.threshold, 0.75f);
}

TEST_F(SpriteRendererTest, TheTransformCallbackKeepsWorldBoundsWithoutTheMirrorBit)
{
    SpriteRenderer& renderer = MakeRenderer();
    renderer.SetSprite(NewQuadSprite().GetInstanceID());
    TransformOf(renderer).SetLocalPosition(Vector3f(5, 0, 0));
    TransformOf(renderer).SetLocalScale(Vector3f(-2, 1, 1));
    // The new position and scale reach the world bounds through this update, so it must run before
    // the checks.
    UpdateAll();
    // The 100 x 100 sprite has a half width of 0.5, and the scale of -2 makes that 1: the sign
    // must not turn the extent negative. The pivot is in the middle, so the center is the position
    // itself.
    ExpectBox(renderer.GetTransformInfo().worldAABB, Vector3f(5, 0, 0), Vector3f(1, 0.5f, 0.1f));
    // One negative axis is an odd count, yet the sprite renderer's transform type must come out
    // without that bit.
    EXPECT_EQ(renderer.GetTransformInfo().transformType & kOddNegativeScaleTransform, 0u);
}
} // namespace
