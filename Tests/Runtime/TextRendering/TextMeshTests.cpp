/*
 * Runs text mesh components on real game objects, from setting text to the generated mesh, its
 * renderer and the written form. The fixture puts a font under the built-in resource's instance
 * ID, so a text mesh with no font of its own can still draw. Many tests use the text mesh cache as
 * a probe: they empty it, make a call, and read from its size whether text was generated. Fields
 * written directly reach the mesh only after a later SetText or ApplyToMesh.
 */
#include "Tests/Runtime/TextRendering/TextTestSupport.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

using TextRendering::Font;
using TextRenderingPrivate::TextMesh;

// A component that does nothing: adding it is what the test wants.
class MarkerComponent : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(MarkerComponent, Kestu::Component)

public:
    explicit MarkerComponent(MemoryLabel label) : Component(label) {}
};
KESTU_REGISTER_TEST_CLASS(MarkerComponent, kFirstTestClassID + 570);

namespace
{
// Text meshes on game objects, with "Arial.ttf" among the built-in
// resources as a DejaVu Sans font with a default material.
class TextMeshTest : public TextTestOn<DataFolderTest>
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        BuiltinResourceManager& resources = GetBuiltinResourceManager();
        resources.InitializeResources();
        // The font is created under the very ID the resource manager gives for this name, so it
        // must come after InitializeResources.
        arial = &MakeDejaVu(16, true, resources.GetResourceInstanceID(&NativeType::Font, "Arial.ttf"));
        material = Material::CreateEmpty();
        arial->m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());
    }
    void TearDown() override
    {
        // Newest first, and by ID instead of pointer, so an object a test has already destroyed is
        // skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        ClearTextMeshCache();
        Object::DestroyObjectImmediately(material);
        // Built-in resources as the next test expects them: not set up.
        GetBuiltinResourceManager() = BuiltinResourceManager();
        DataFolderTest::TearDown();
    }

    // The extra components go on before the text mesh, and the text is set last, so the returned
    // component already has its mesh and a cache entry.
    TextMesh& MakeText(const char* text, std::initializer_list<const char*> more = {})
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Text", {"Transform"});
        m_Objects.push_back(gameObject->GetInstanceID());
        for (const char* name : more)
            AddComponentByName(*gameObject, name, nullptr);
        TextMesh& mesh = *static_cast<TextMesh*>(AddComponent(*gameObject, TextMesh::GetTypeRecordStatic()));
        mesh.SetText(core::string(text, kMemString));
        return mesh;
    }

    static AABB BoundsOf(TextMesh& text) { return text.GetMesh()->GetLocalAABB(); }

    // The base fixture lists this font and destroys it in its destructor, after TearDown; the
    // material is destroyed in TearDown itself.
    Font* arial = nullptr;
    Material* material = nullptr;
    std::vector<InstanceID> m_Objects;
};

TEST_F(TextMeshTest, ANullFontDrawsWithTheBuiltInFont)
{
    TextMesh& text = MakeText("Hello");
    EXPECT_EQ(text.GetFont(), arial);
    ASSERT_NE(text.GetMeshIfMade(), nullptr);
    // Four vertices for each of the five letters would be 20; the mesh holds one more group of
    // four. The seven letters of "refresh" give 32 below in the same way.
    EXPECT_EQ(text.GetMesh()->GetVertexCount(), 24u);
    EXPECT_EQ(text.GetMesh()->GetHideFlags(), 61);
    EXPECT_GT(BoundsOf(text).GetExtent().x, 0.0f);
    // Anchor 0: the text hangs right and down from the origin.
    const AABB bounds = BoundsOf(text);
    EXPECT_NEAR(bounds.GetMin().x, 0.0f, 1e-4f);
    EXPECT_NEAR(bounds.GetMax().y, 0.0f, 1e-4f);
}

TEST_F(TextMeshTest, TheRequiredRendererShowsTheMesh)
{
    TextMesh& text = MakeText("Hi");
    // MakeText asked only for a transform and the text mesh, so the renderer must have come along
    // with the latter.
    const MeshRenderer* renderer = text.GetGameObject().QueryComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMeshID(), text.GetMesh()->GetInstanceID());
}

TEST_F(TextMeshTest, ARendererAddedLaterGetsTheMeshAndTheFontsMaterial)
{
    // A text mesh without its renderer, as old data may hold it.
    GameObject& gameObject = *CreateGameObjectWithComponents("Bare", {"Transform"});
    m_Objects.push_back(gameObject.GetInstanceID());
    TextMesh& text = *static_cast<TextMesh*>(AddComponentUnchecked(gameObject, TextMesh::GetTypeRecordStatic()));
    text.SetText(core::string("Hi", kMemString));
    core::string error;
    MeshRenderer* added = static_cast<MeshRenderer*>(AddComponentByName(gameObject, "MeshRenderer", &error));
    ASSERT_NE(added, nullptr) << error.c_str();
    MeshRenderer& renderer = *added;
    EXPECT_EQ(renderer.GetMeshID(), text.GetMesh()->GetInstanceID());
    // Its first, empty slot takes the font's material.
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), material->GetInstanceID());
    // Without a slot nothing is given; any later component added sets it up again.
    renderer.SetMaterialCount(0);
    text.SetupMeshRenderer();
    EXPECT_EQ(renderer.GetMaterialCount(), 0);
    renderer.SetMaterialCount(1);
    ASSERT_NE(AddComponent(gameObject, MarkerComponent::GetTypeRecordStatic()), nullptr);
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), material->GetInstanceID());
    // A material of its own stays.
    Material* own = Material::CreateEmpty();
    renderer.SetMaterial(0, own->GetInstanceID());
    text.SetupMeshRenderer();
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), own->GetInstanceID());
    // The slot lets go of the material before it is destroyed, so the renderer isn't left naming a
    // dead object.
    renderer.SetMaterial(0, kInstanceIDNone);
    Object::DestroyObjectImmediately(own);
}

TEST_F(TextMeshTest, OnlyAColourChangeRegenerates)
{
    TextMesh& text = MakeText("abc");
    ClearTextMeshCache();
    // White is the colour the text already has, so the cache stays empty; an alpha of 254 is
    // enough of a change to generate one new entry.
    text.SetColor(ColorRGBA32(255, 255, 255, 255));
    EXPECT_TRUE(GetTextMeshCache().empty());
    text.SetColor(ColorRGBA32(255, 255, 255, 254));
    ASSERT_EQ(GetTextMeshCache().size(), 1u);
    EXPECT_EQ(GetTextMeshCache()[0]->color, ColorRGBA32(255, 255, 255, 254));
    ClearTextMeshCache();
    // Text and font size follow the same rule: repeating the current value generates nothing,
    // while going from 0 to 20 adds an entry.
    text.SetText(core::string("abc", kMemString));
    text.SetFontSize(0);
    EXPECT_TRUE(GetTextMeshCache().empty());
    text.SetFontSize(20);
    EXPECT_EQ(GetTextMeshCache().size(), 1u);
}

TEST_F(TextMeshTest, ATabSizeIsTakenInWholeSpaces)
{
    TextMesh& whole = MakeText("");
    whole.m_TabSize = 4.0f;
    whole.SetText(core::string("a\tb", kMemString));
    TextMesh& fraction = MakeText("");
    // 4.7 must act as 4. Were it rounded to 5, the text would end further right, as the last check
    // shows for a true 5.
    fraction.m_TabSize = 4.7f;
    fraction.SetText(core::string("a\tb", kMemString));
    EXPECT_EQ(BoundsOf(whole).GetMax().x, BoundsOf(fraction).GetMax().x);
    fraction.m_TabSize = 5.0f;
    fraction.ApplyToMesh();
    EXPECT_GT(BoundsOf(fraction).GetMax().x, BoundsOf(whole).GetMax().x);
}

TEST_F(TextMeshTest, CharacterSizeScalesAroundTheAnchorAndOffsetZOnlyMoves)
{
    TextMesh& text = MakeText("Scale");
    text.m_Anchor = 4;
    text.ApplyToMesh();
    // The bounds are kept as copies, since each ApplyToMesh changes the mesh they were read from.
    const AABB one = BoundsOf(text);
    text.m_CharacterSize = 2.0f;
    text.ApplyToMesh();
    const AABB two = BoundsOf(text);
    // The centre must double along with the extent. If the text grew about its own middle instead
    // of the origin, the extent would double but the centre would stay put.
    EXPECT_NEAR(two.GetCenter().x, one.GetCenter().x * 2, 1e-4f);
    EXPECT_NEAR(two.GetCenter().y, one.GetCenter().y * 2, 1e-4f);
    EXPECT_NEAR(two.GetExtent().x, one.GetExtent().x * 2, 1e-4f);
    EXPECT_NEAR(two.GetExtent().y, one.GetExtent().y * 2, 1e-4f);
    // The centre anchor keeps the text about the origin (to a layout unit).
    EXPECT_NEAR(one.GetCenter().x, 0.0f, 0.1f);
    EXPECT_NEAR(one.GetCenter().y, 0.0f, 0.1f);
    text.m_OffsetZ = 3.0f;
    text.ApplyToMesh();
    const AABB moved = BoundsOf(text);
    // The character size is still 2 here, so a centre at exactly 3, not 6, shows that the offset
    // isn't scaled with the text.
    EXPECT_EQ(moved.GetCenter().z, 3.0f);
    EXPECT_EQ(moved.GetExtent().x, two.GetExtent().x);
    EXPECT_EQ(moved.GetExtent().z, two.GetExtent().z);
}

TEST_F(TextMeshTest, TheMeshIsTheLayoutTimesThePixelScale)
{
    TextMesh& text = MakeText("W");
    // The newest entry is at the back, and MakeText has just generated it. The extent is half the
    // size, hence the doubling below.
    const CachedTextMesh* entry = GetTextMeshCache().back();
    EXPECT_NEAR(BoundsOf(text).GetExtent().x * 2, entry->textRect.width * arial->GetImpl().m_PixelScale, 1e-4f);
    EXPECT_NEAR(BoundsOf(text).GetExtent().y * 2, entry->textRect.height * arial->GetImpl().m_PixelScale, 1e-4f);
}

TEST_F(TextMeshTest, RefreshingRegeneratesEveryTextMesh)
{
    TextMesh& text = MakeText("refresh");
    ClearTextMeshCache();
    RefreshAllTextMeshes();
    // One text mesh is alive and the cache was just emptied, so the single entry can only come
    // from the refresh.
    EXPECT_EQ(GetTextMeshCache().size(), 1u);
    EXPECT_EQ(text.GetMesh()->GetVertexCount(), 32u);
}

TEST_F(TextMeshTest, ResetGivesTheDocumentedValues)
{
    TextMesh& text = MakeText("");
    text.m_OffsetZ = 5;
    text.m_CharacterSize = 3;
    text.m_TabSize = 9;
    text.m_FontSize = 12;
    text.Reset();
    EXPECT_EQ(text.m_OffsetZ, 0.0f);
    EXPECT_EQ(text.m_CharacterSize, 1.0f);
    EXPECT_EQ(text.m_LineSpacing, 1.0f);
    EXPECT_EQ(text.m_TabSize, 4.0f);
    // The font size is the exception: Reset leaves the 12 set above, while the offset, character
    // size and tab size return to their defaults.
    EXPECT_EQ(text.m_FontSize, 12);
    EXPECT_TRUE(text.m_RichText);
}

TEST_F(TextMeshTest, WritesTheFormLaidOutByHandAndRemapsItsFont)
{
    TextMesh& text = MakeText("hi");
    // The fields get values that differ from one another where possible, so two swapped in the
    // written form would show up as a mismatch.
    text.m_Font = PPtr<Font>(arial->GetInstanceID());
    text.m_Anchor = 4;
    text.m_Alignment = 1;
    text.m_FontSize = 20;
    text.m_FontStyle = 2;
    text.m_Color = ColorRGBA32(1, 2, 3, 4);
    Bytes expected;
    expected.Int(text.GetGameObject().GetInstanceID()).Int64(0).Text("hi");
    // In order: offset, character size and line spacing as floats, anchor and alignment in two
    // bytes each with the low byte first, tab size, font size, font style, and the rich text flag
    // padded to alignment.
    expected.Int(FloatBits(0)).Int(FloatBits(1)).Int(FloatBits(1)).Raw({4, 0, 1, 0}).Int(FloatBits(4)).Int(20).Int(2).BoolAligned(true);
    expected.Int(arial->GetInstanceID()).Int64(0).Raw({1, 2, 3, 4});
    EXPECT_EQ(WriteObject(text), expected.data);
    std::vector<InstanceID> visited;
    for (const auto& visit : RemapObject(text))
        visited.push_back(visit.first);
    // The font is the last reference visited, in step with the written form, where only the colour
    // follows it.
    EXPECT_EQ(visited.back(), arial->GetInstanceID());
}

TEST_F(TextMeshTest, DestroyingTheComponentTakesItsMesh)
{
    TextMesh& text = MakeText("gone");
    // The ID is read first because the component, and with it the way to its mesh, is gone after
    // the next line. The game object stays for TearDown.
    const InstanceID mesh = text.GetMesh()->GetInstanceID();
    DestroyObjectChecked(&text);
    EXPECT_EQ(Object::IDToPointer(mesh), nullptr);
}
} // namespace
