/*
 * Checks how a sprite turns its stored rectangle, offset, border and texture placement into
 * bounds, padding, UVs and render data, and how those fields are written, read back, described and
 * remapped. The tests build sprites through the fixture, set fields directly and compare the
 * results with values worked out by hand. Render data moves between dirty and ready: preparing
 * needs a texture, while marking, a changed texture limit or a clone read makes it dirty again.
 * The stream test depends on two helpers that must agree value for value, one filling a sprite and
 * the other laying out the expected bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Compares with a tolerance because the UVs come from divisions such as 30 / 200, which floats
// cannot hold exactly.
void ExpectNear(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

TEST_F(SpriteTest, ANewSpriteHasItsDefaultsAndTakesAnIDWhenAwake)
{
    Sprite& sprite = *NewTestObject<Sprite>();
    EXPECT_EQ(sprite.m_PixelsToUnits, 100.0f);
    EXPECT_TRUE(sprite.GetRenderData().IsGeometryDirty());
    EXPECT_TRUE(sprite.GetRenderData().AreBuffersDirty());
    EXPECT_EQ(sprite.GetSpriteID(), 0u);
    EXPECT_FALSE(sprite.IsRenderDataReady());

    // The ID is handed out on awakening, and 0 stands for none yet. A second awakening must keep
    // the ID already held.
    sprite.AwakeAfterLoad(0);
    const uint32_t id = sprite.GetSpriteID();
    EXPECT_NE(id, 0u);
    sprite.AwakeAfterLoad(0);
    EXPECT_EQ(sprite.GetSpriteID(), id) << "one ID for the sprite's life";

    Sprite& second = NewSprite();
    second.AwakeAfterLoad(0);
    EXPECT_NE(second.GetSpriteID(), id);
    const uint32_t secondID = second.GetSpriteID();
    // Destroying the first sprite returns its ID while the second still holds its own, so the
    // third sprite must get the first one's ID and not the second's.
    Object::DestroyObjectImmediately(&sprite);
    Sprite* third = NewTestObject<Sprite>();
    third->AwakeAfterLoad(0);
    EXPECT_EQ(third->GetSpriteID(), id) << "the last returned index is handed out first";
    EXPECT_NE(third->GetSpriteID(), secondID);
    Object::DestroyObjectImmediately(third);
}

TEST_F(SpriteTest, BoundsFollowTheRectangleOffsetAndFlips)
{
    struct Case
    {
        Vector2f offset;
        Vector2f position;
        bool flipX, flipY;
        Vector3f center;
    };
    // The centre is the position minus the offset over 100 pixels per unit, and a flip negates
    // that axis afterwards. An offset of 50 gives -0.5, or 0.5 when flipped in x; the position (1,
    // 2) flipped both ways gives (-1, -2), so flips mirror the position too.
    const Case cases[] = {
        {{0, 0}, {0, 0}, false, false, {0, 0, 0}},       {{50, 0}, {0, 0}, false, false, {-0.5f, 0, 0}},
        {{50, 0}, {0, 0}, true, false, {0.5f, 0, 0}},    {{0, 20}, {0, 0}, false, true, {0, 0.2f, 0}},
        {{0, 0}, {1, 2}, false, false, {1, 2, 0}},       {{0, 0}, {1, 2}, true, true, {-1, -2, 0}},
    };
    Sprite& sprite = NewSprite();
    sprite.m_Rect = Rectf(0, 0, 200, 100);
    for (const Case& c : cases)
    {
        sprite.m_Offset = c.offset;
        const AABB bounds = sprite.GetBounds(c.position, c.flipX, c.flipY);
        EXPECT_TRUE(CompareApproximately(bounds.m_Center, c.center, 1e-6f)) << c.offset.x << " " << c.flipX;
        // Half of 200 / 100 is 1 and half of 100 / 100 is 0.5. The depth of 0.1 does not come from
        // the rectangle, and neither offset nor flip changes the extent.
        EXPECT_TRUE(CompareApproximately(bounds.m_Extent, Vector3f(1, 0.5f, 0.1f), 1e-6f));
    }
}

TEST_F(SpriteTest, PaddingIsWhatTightPackingTrimmed)
{
    Sprite& sprite = NewSprite();
    sprite.m_Rect = Rectf(0, 0, 64, 32);
    sprite.GetRenderData().textureRect = Rectf(10, 20, 64, 32);
    EXPECT_EQ(sprite.GetPadding(), Vector4f(0, 0, 0, 0));
    sprite.GetRenderData().textureRectOffset = Vector2f(4, 2);
    sprite.GetRenderData().textureRect = Rectf(10, 20, 50, 24);
    // Order is left, bottom, right, top. The offset gives 4 and 2; what remains is 64 - 4 - 50 =
    // 10 on the right and 32 - 2 - 24 = 6 at the top.
    EXPECT_EQ(sprite.GetPadding(), Vector4f(4, 2, 10, 6));
}

TEST_F(SpriteTest, OuterAndInnerUVsAreInTexelsOfTheTexture)
{
    Sprite& sprite = NewSprite();
    EXPECT_EQ(sprite.GetOuterUV(), Vector4f(0, 0, 1, 1)) << "no texture";
    EXPECT_EQ(sprite.GetInnerUV(), Vector4f(0, 0, 1, 1));
    sprite.GetRenderData().texture = NewTexture(200, 100);
    sprite.m_Rect = Rectf(0, 0, 100, 50);
    sprite.m_Border = Vector4f(10, 5, 10, 5);
    sprite.GetRenderData().textureRect = Rectf(20, 10, 100, 50);
    // Minimum corner first, then maximum: 20 / 200 and 10 / 100 are 0.1, while (20 + 100) / 200
    // and (10 + 50) / 100 are 0.6.
    ExpectNear(sprite.GetOuterUV(), Vector4f(0.1f, 0.1f, 0.6f, 0.6f));
    // The borders move each edge inwards: (20 + 10) / 200 = 0.15 and (120 - 10) / 200 = 0.55
    // across, (10 + 5) / 100 = 0.15 and (60 - 5) / 100 = 0.55 upwards.
    ExpectNear(sprite.GetInnerUV(), Vector4f(0.15f, 0.15f, 0.55f, 0.55f));
    // Trimmed margins eat into the borders.
    sprite.GetRenderData().textureRectOffset = Vector2f(4, 0);
    sprite.GetRenderData().textureRect = Rectf(20, 10, 90, 50);
    // The padding is now 4 on the left and 100 - 4 - 90 = 6 on the right, so only 6 and 4 texels
    // of the 10-texel borders remain: (20 + 6) / 200 = 0.13 and (110 - 4) / 200 = 0.53.
    ExpectNear(sprite.GetInnerUV(), Vector4f(0.13f, 0.15f, 0.53f, 0.55f));
}

TEST_F(SpriteTest, PreparingWaitsForTheTextureThenClearsBothFlags)
{
    Sprite& sprite = NewSprite();
    SetQuad(sprite.GetRenderData(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2, 2, 1, 3});
    // Without a texture there is no size to divide UVs by, so preparing reports failure and leaves
    // the geometry dirty for a later try.
    EXPECT_FALSE(sprite.PrepareRenderData());
    EXPECT_TRUE(sprite.GetRenderData().IsGeometryDirty());
    sprite.GetRenderData().texture = NewTexture(100, 100);
    sprite.GetRenderData().uvTransform = Vector4f(100, 0, 100, 0);
    EXPECT_TRUE(sprite.PrepareRenderData());
    EXPECT_TRUE(sprite.IsRenderDataReady());
    // Vertex 3 lies at (1, 1); scaled by 100 it lands on texel 100, and over a side of 100 texels
    // that is a UV of 1.
    EXPECT_EQ(UVOf(sprite.GetRenderData(), 3), Vector2f(1, 1));
    sprite.MarkRenderDataDirty();
    EXPECT_FALSE(sprite.IsRenderDataReady());
}

TEST_F(SpriteTest, AChangedTextureLimitMarksEveryLiveSpriteDirty)
{
    Sprite* sprites[2] = {&NewSprite(), &NewSprite()};
    for (Sprite* sprite : sprites)
    {
        SetQuad(sprite->GetRenderData(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2, 2, 1, 3});
        sprite->GetRenderData().texture = NewTexture(100, 100);
        // Both sprites must be ready before the limit changes, or the dirty flags checked later
        // would prove nothing.
        ASSERT_TRUE(sprite->PrepareRenderData());
    }
    const int32_t limit = Texture::GetMasterTextureLimit();
    // The same limit again changes nothing.
    Texture::SetMasterTextureLimit(limit, true);
    EXPECT_TRUE(sprites[0]->IsRenderDataReady());
    Texture::SetMasterTextureLimit(limit + 1, true);
    for (Sprite* sprite : sprites)
    {
        EXPECT_TRUE(sprite->GetRenderData().IsGeometryDirty());
        EXPECT_TRUE(sprite->GetRenderData().AreBuffersDirty());
    }
    // The limit is static and would carry over into later tests, so it is put back. The checks
    // after the change are EXPECTs, which let the test run on to this line.
    Texture::SetMasterTextureLimit(limit, true);
}

// The stream bytes of the fields before the render data, laid out by hand.
std::vector<uint8_t> ExpectedHead()
{
    std::vector<uint8_t> bytes;
    // An empty string is just its length of 0, with no characters or padding after it.
    Put<uint32_t>(bytes, 0); // m_Name
    for (float value : {1.0f, 2.0f, 30.0f, 40.0f})
        Put(bytes, value); // m_Rect
    Put(bytes, 5.0f), Put(bytes, 6.0f); // m_Offset
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
        Put(bytes, value); // m_Border
    Put(bytes, 32.0f); // m_PixelsToUnits
    Put(bytes, 0.25f), Put(bytes, 0.75f); // m_Pivot
    Put<uint32_t>(bytes, 2); // m_Extrude
    Put<uint8_t>(bytes, 1), Put<uint8_t>(bytes, 0), Put<uint8_t>(bytes, 0), Put<uint8_t>(bytes, 0); // m_IsPolygon, aligned
    for (uint32_t word : {11u, 12u, 13u, 14u})
        Put(bytes, word); // m_RenderDataKey.first
    Put<int64_t>(bytes, -9); // .second
    // The count of tags comes first, then for each its length, its characters and zeros up to a
    // multiple of four: "a" takes three zeros and "bc" two.
    Put<uint32_t>(bytes, 2); // m_AtlasTags
    Put<uint32_t>(bytes, 1), Put<uint8_t>(bytes, 'a'), Put<uint8_t>(bytes, 0), Put<uint8_t>(bytes, 0), Put<uint8_t>(bytes, 0);
    Put<uint32_t>(bytes, 2), Put<uint8_t>(bytes, 'b'), Put<uint8_t>(bytes, 'c'), Put<uint8_t>(bytes, 0), Put<uint8_t>(bytes, 0);
    Put<int32_t>(bytes, 0), Put<int64_t>(bytes, 0); // m_SpriteAtlas: an instance ID and 8 zero bytes
    // 120 bytes in all.
    return bytes;
}

// Sets the values that ExpectedHead writes out, so a change here needs the same change there. The
// name and the atlas stay untouched, since the expected bytes hold zeros for them.
void FillStoredFields(Sprite& sprite)
{
    sprite.m_Rect = Rectf(1, 2, 30, 40);
    sprite.m_Offset = Vector2f(5, 6);
    sprite.m_Border = Vector4f(1, 2, 3, 4);
    sprite.m_PixelsToUnits = 32;
    sprite.m_Pivot = Vector2f(0.25f, 0.75f);
    sprite.m_Extrude = 2;
    sprite.m_IsPolygon = true;
    sprite.m_RenderDataKey.first.data[0] = 11, sprite.m_RenderDataKey.first.data[1] = 12;
    sprite.m_RenderDataKey.first.data[2] = 13, sprite.m_RenderDataKey.first.data[3] = 14;
    sprite.m_RenderDataKey.second = -9;
    sprite.m_AtlasTags.push_back(core::string("a"));
    sprite.m_AtlasTags.push_back(core::string("bc"));
    dynamic_array<Vector2f> outline;
    outline.push_back(Vector2f(1, 2));
    outline.push_back(Vector2f(3, 4));
    sprite.m_PhysicsShape.push_back(outline);
}

TEST_F(SpriteTest, TheStreamHoldsTheFieldsInOrderWithTagsPaddedToFour)
{
    Sprite& sprite = NewSprite();
    FillStoredFields(sprite);
    const std::vector<uint8_t> bytes = WriteObject(sprite);
    const std::vector<uint8_t> head = ExpectedHead();
    // Guards the iterator arithmetic below, which would run past the end of a stream shorter than
    // the head.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    // The physics shape closes the stream: one outline of two points.
    std::vector<uint8_t> tail;
    Put<uint32_t>(tail, 1), Put<uint32_t>(tail, 2);
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
        Put(tail, value);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);

    Sprite& read = NewSprite();
    // The read must consume the whole stream; a smaller count would mean a field was skipped or
    // misaligned.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    EXPECT_EQ(read.m_Rect, sprite.m_Rect);
    EXPECT_EQ(read.m_Pivot, sprite.m_Pivot);
    EXPECT_EQ(read.m_RenderDataKey.second, -9);
    ASSERT_EQ(read.m_AtlasTags.size(), 2u);
    EXPECT_EQ(read.m_AtlasTags[1], core::string("bc"));
    ASSERT_EQ(read.m_PhysicsShape.size(), 1u);
    EXPECT_EQ(read.m_PhysicsShape[0][1], Vector2f(3, 4));
    // Writing the copy again also covers the stored fields not compared one by one above.
    EXPECT_EQ(WriteObject(read), bytes);
}

TEST_F(SpriteTest, TheTypeTreeNamesTheFieldsInOrder)
{
    Sprite& sprite = NewSprite();
    TypeTree tree;
    BuildObjectTree(tree, sprite);
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::pair<std::string, std::string>> renderData;
    const std::vector<NodeDescription> nodes = Describe(tree);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].depth == 1)
            fields.emplace_back(nodes[i].name, nodes[i].type);
        if (nodes[i].depth == 1 && nodes[i].name == "m_RD")
            EXPECT_EQ(nodes[i].version, 2);
        // A parent comes before its children, so the last field collected at depth 1 owns the
        // current depth 2 node. This keeps the children of other fields, such as the rectangle's,
        // out of the list.
        if (nodes[i].depth == 2 && !fields.empty() && fields.back().first == "m_RD")
            renderData.emplace_back(nodes[i].name, nodes[i].type);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Name", "string"},           {"m_Rect", "Rectf"},        {"m_Offset", "Vector2f"},
        {"m_Border", "Vector4f"},       {"m_PixelsToUnits", "float"}, {"m_Pivot", "Vector2f"},
        {"m_Extrude", "unsigned int"},  {"m_IsPolygon", "bool"},    {"m_RenderDataKey", "pair"},
        {"m_AtlasTags", "vector"},      {"m_SpriteAtlas", "PPtr<SpriteAtlas>"}, {"m_RD", "SpriteRenderData"},
        {"m_PhysicsShape", "vector"},
    };
    EXPECT_EQ(fields, expected);
    const std::vector<std::pair<std::string, std::string>> expectedRenderData = {
        {"texture", "PPtr<Texture2D>"}, {"alphaTexture", "PPtr<Texture2D>"}, {"m_SubMeshes", "vector"},
        {"m_IndexBuffer", "vector"},    {"m_VertexData", "VertexData"},     {"textureRect", "Rectf"},
        {"textureRectOffset", "Vector2f"}, {"atlasRectOffset", "Vector2f"}, {"settingsRaw", "unsigned int"},
        {"uvTransform", "Vector4f"},    {"downscaleMultiplier", "float"},
    };
    EXPECT_EQ(renderData, expectedRenderData);
}

TEST_F(SpriteTest, ACloneReadSetsBothFlagsAndAPlainReadKeepsThem)
{
    Sprite& source = NewSprite();
    SetQuad(source.GetRenderData(), {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2});
    const std::vector<uint8_t> bytes = WriteObject(source);
    Sprite& target = NewSprite();
    target.GetRenderData().texture = NewTexture(8, 8);
    // The target starts out ready, so a flag found dirty later must have been set by a read.
    ASSERT_TRUE(target.PrepareRenderData());
    ReadObject<StreamReadTransfer>(target, bytes);
    EXPECT_FALSE(target.GetRenderData().IsGeometryDirty());
    // The bytes are the same as before; only the transfer flags differ, so they alone cause the
    // dirty state.
    ReadObject<StreamReadTransfer>(target, bytes, kTransferMemoryClone | kTransferMemoryCloneRead);
    EXPECT_TRUE(target.GetRenderData().IsGeometryDirty());
    EXPECT_TRUE(target.GetRenderData().AreBuffersDirty());
}

TEST_F(SpriteTest, TheRemapVisitsTheAtlasThenBothTextures)
{
    Sprite& sprite = NewSprite();
    // Three different IDs let the visits below show their order and not just their number.
    sprite.m_SpriteAtlas = PPtr<SpriteAtlas>(InstanceID(7));
    sprite.GetRenderData().texture = PPtr<Texture2D>(InstanceID(8));
    sprite.GetRenderData().alphaTexture = PPtr<Texture2D>(InstanceID(9));
    const auto visits = RemapObject(sprite);
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(visits[0].first, InstanceID(7));
    EXPECT_EQ(visits[1].first, InstanceID(8));
    EXPECT_EQ(visits[2].first, InstanceID(9));
}

TEST_F(SpriteTest, ARectTransformTakesItsSizeAndPivotFromTheSprite)
{
    GameObject* object = CreateGameObjectWithComponents("Sprite Rect", {"RectTransform", "SpriteRenderer"});
    // The casts are unchecked and rely on the components sitting in the order in which they were
    // named.
    RectTransform* transform = static_cast<RectTransform*>(object->GetComponentAtIndex(0));
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(object->GetComponentAtIndex(1));
    // A size other than the fallback of (1, 1) shows that the reset really changes it.
    transform->SetSizeDelta(Vector2f(5, 5));
    transform->ResetToDefaults();
    EXPECT_EQ(transform->GetSizeDelta(), Vector2f(1, 1)) << "a renderer without a sprite";

    Sprite& sprite = NewSprite();
    sprite.m_Rect = Rectf(0, 0, 200, 100);
    sprite.m_Offset = Vector2f(-50, -25);
    renderer->SetSprite(sprite.GetInstanceID());
    transform->ResetToDefaults();
    // 200 / 100 and 100 / 100 units. The pivot is 0.5 plus the offset over the size: 0.5 - 50 /
    // 200 and 0.5 - 25 / 100 are both 0.25.
    EXPECT_EQ(transform->GetSizeDelta(), Vector2f(2, 1));
    EXPECT_NEAR(transform->GetPivot().x, 0.25f, 1e-6f);
    EXPECT_NEAR(transform->GetPivot().y, 0.25f, 1e-6f);
    DestroyObjectChecked(object);
}
} // namespace
