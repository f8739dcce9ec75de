/*
 * Tests the text element from its settings to its mesh. Cases set properties on a text under a
 * canvas, then check the generation settings, the generated quads, the preferred height or the
 * dirty marks. Generated positions are in font pixels and are divided by the pixels per unit to
 * reach canvas units, a ratio that several cases work out by hand. The later cases cover how
 * enabled texts are tracked by font, so that a rebuilt font texture marks the right ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/FontRebuildTracker.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/VertexHelper.h"
#include "Tests/Scripts/UI/Core/FixedAdvanceFont.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// The listeners are static methods without a target, so they count into globals. A case must zero
// both before the change it measures.
int gTextLayoutMarks = 0;
int gTextGeometryMarks = 0;
void CountTextLayoutMark() { ++gTextLayoutMarks; }
void CountTextGeometryMark() { ++gTextGeometryMarks; }

VurdelImage* TextTestImage()
{
    // Built on first use and kept for the rest of the run, so all cases share one image and its
    // two methods are declared once.
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - UITextTests.dll", "KestuEngine; KestuEngine.UI");
        builder.Class("internal static class Tests.TextListeners")
            .Method<&CountTextLayoutMark>("public static void CountLayoutMark()")
            .Method<&CountTextGeometryMark>("public static void CountGeometryMark()");
        return BuildTestImageOrAbort(builder, "the UI text test image");
    }();
    return image;
}

// A KestuEventCallback of the test image's method.
template <auto Body>
VurdelObject* Listener()
{
    // The callback class is looked up once for each Body. The image must be built before the
    // delegate is made, because the delegate wraps the method that the image declares for Body.
    static VurdelClass* callback = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback");
    TextTestImage();
    return vurdel::NewDelegate(callback, nullptr, vurdel::tMethodOf<Body>);
}

// Owns what a case creates. Game objects are handed to the base fixture through Keep, while texts
// and fonts are also listed here, because their native parts need releasing in a fixed order that
// TearDown follows.
class TextTest : public UICoreTest
{
protected:
    TextTest()
    {
        // Called for its effect alone: the shared registry is in place before the canvas and the
        // first text are created.
        CanvasRebuildRegistry_get_shared();
        canvasObject = &MakeUIObject("canvas", nullptr);
        canvas = static_cast<::UI::Canvas*>(AddComponent(*canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
        gTextLayoutMarks = gTextGeometryMarks = 0;
    }

    // The generators' native records go with their finalisers, which a
    // conservative collection may never run: they are freed here. Texts go
    // before their fonts, so each leaves its font's set.
    void TearDown() override
    {
        for (Text_t* text : m_Texts)
            for (TextGenerator_t* generator : {text->m_DrawGenerator, text->m_LayoutGenerator})
                if (generator != nullptr)
                    TextGenerator_Dispose(generator);
        m_Texts.clear();
        auto& statics = StaticStorageOf<Graphic_t>();
        if (statics.s_WorkMesh != nullptr)
        {
            // The work mesh is held in a static and would outlive the case. Its native mesh is
            // destroyed and the static cleared, so that the next case does not pick up a wrapper
            // whose native object is gone.
            if (auto* mesh = static_cast<Object*>(statics.s_WorkMesh->m_NativePtr))
                DestroyObjectChecked(mesh, true);
            statics.s_WorkMesh = nullptr;
        }
        UICoreTest::TearDown();
        // Fonts are remembered by ID and not by pointer: one that has already gone gives null and
        // is skipped.
        for (InstanceID id : m_Fonts)
            if (Object* font = Object::IDToPointer(id))
                DestroyObjectChecked(font);
        m_Fonts.clear();
    }

    GameObject& MakeUIObject(const char* name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
        Keep(*gameObject);
        // A null parent leaves the object at the root, outside any canvas. Otherwise kKeepLocal
        // keeps its local placement instead of its place in the world.
        if (parent != nullptr)
            gameObject->QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
        return *gameObject;
    }

    // A text of the size under the parent (none: no canvas above it).
    Text_t* AddText(GameObject* parent, float width = 200, float height = 50)
    {
        GameObject& gameObject = MakeUIObject("text", parent);
        gameObject.QueryComponent<RectTransform>()->SetSizeDelta(Vector2f(width, height));
        // The canvas renderer is added before the text, because the text component comes up
        // enabled as soon as it is added. The list then keeps the managed instance, not the native
        // behaviour.
        AddComponentByName(gameObject, "CanvasRenderer", nullptr);
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, vurdel::ClassOf<Text_t>()));
        m_Texts.push_back(static_cast<Text_t*>(behaviour->GetInstance()));
        return m_Texts.back();
    }

    // An explicit ID lets a case place the font where a lookup by ID will find it; the default
    // leaves the choice to the font's creation.
    TextRendering::Font& NativeFixedFont(int32_t size, InstanceID id = kInstanceIDNone)
    {
        TextRendering::Font& font = MakeFixedAdvanceFont(size, id);
        m_Fonts.push_back(font.GetInstanceID());
        return font;
    }
    Font_t* FixedFont(int32_t size) { return static_cast<Font_t*>(GetOrCreateScriptingWrapper(&NativeFixedFont(size))); }

    static void RunPass() { Canvas_ForceUpdateCanvases(); }

    // The glyph quads the text generates into a fresh vertex helper.
    static std::vector<Vector3_t> Populate(Text_t* text)
    {
        // Positions are copied out before the helper's lists are released, so the result does not
        // depend on them. Four consecutive entries make one quad.
        VertexHelper_t* helper = VertexHelper_New();
        Graphic_OnPopulateMesh(text, helper);
        std::vector<Vector3_t> positions;
        for (int32_t i = 0; i < VertexHelper_get_vertexCount(helper); ++i)
        {
            UIVertex_t vertex{};
            VertexHelper_ReadVertex(helper, &vertex, i);
            positions.push_back(vertex.position);
        }
        VertexHelper_ReleaseLists(helper);
        return positions;
    }

    // The single delegates subscribed to Font.textureRebuilt.
    static int32_t RebuildSubscriptions()
    {
        auto* handlers = static_cast<VurdelMulticastDelegate*>(StaticsOf<Font_t>().textureRebuilt);
        if (handlers == nullptr)
            return 0;
        // A delegate without an invocation list is itself the single subscriber; with one, the
        // array's length is the count.
        return handlers->invocationList != nullptr ? static_cast<int32_t>(vurdel_array_length(handlers->invocationList)) : 1;
    }

    GameObject* canvasObject = nullptr;
    ::UI::Canvas* canvas = nullptr;

private:
    std::vector<Text_t*> m_Texts;
    std::vector<InstanceID> m_Fonts;
};

TEST_F(TextTest, LoadedSizesAreClampedWithTheAutoSizeRangeAroundTheSize)
{
    struct Case
    {
        int32_t size, minimum, maximum;
        int32_t wantSize, wantMinimum, wantMaximum;
    };
    // Size is limited to 0 to 300 first, then the range is made to enclose it. In the first row
    // 500 becomes 300, the minimum 20 already fits, and the maximum 10 is raised to 300. In the
    // third, -5 becomes 0 and pulls the minimum 3 down to 0. In the fourth, -1 and 400 are cut to
    // 0 and 300.
    const Case cases[] = {
        {500, 20, 10, 300, 20, 300},
        {20, 20, 10, 20, 20, 20},
        {-5, 3, 40, 0, 0, 40},
        {14, -1, 400, 14, 0, 300},
        {14, 10, 40, 14, 10, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.minimum) + " " + std::to_string(c.maximum));
        TextFontSettings_t* settings = TextFontSettings_get_defaultSettings();
        settings->m_FontSize = c.size;
        settings->m_AutoSizeMin = c.minimum;
        settings->m_AutoSizeMax = c.maximum;
        TextFontSettings_OnAfterDeserialize(settings);
        EXPECT_EQ(settings->m_FontSize, c.wantSize);
        EXPECT_EQ(settings->m_AutoSizeMin, c.wantMinimum);
        EXPECT_EQ(settings->m_AutoSizeMax, c.wantMaximum);
    }
}

TEST_F(TextTest, ANewTextHasTheDefaultSettingsAndAnEmptyString)
{
    Text_t* text = AddText(canvasObject);
    const TextFontSettings_t& settings = *text->m_FontSettings;
    EXPECT_EQ(settings.m_Font, nullptr);
    EXPECT_EQ(settings.m_FontSize, 14);
    EXPECT_EQ(settings.m_FontStyle, 0);
    EXPECT_FALSE(settings.m_AutoSize);
    EXPECT_EQ(settings.m_AutoSizeMin, 10);
    EXPECT_EQ(settings.m_AutoSizeMax, 40);
    EXPECT_EQ(settings.m_Anchor, 0);
    EXPECT_TRUE(settings.m_RichText);
    EXPECT_EQ(settings.m_LineWrapMode, 0);
    EXPECT_EQ(settings.m_VerticalClipMode, 0);
    EXPECT_EQ(settings.m_LineSpacing, 1.0f);
    ASSERT_NE(Text_get_text(text), nullptr);
    EXPECT_EQ(Text_get_text(text)->length, 0);
    EXPECT_FALSE(text->legacyMeshPath);
    // Callers may change the record they get, as the clamping case does, so a shared one would
    // leak settings from one text to another.
    EXPECT_NE(TextFontSettings_get_defaultSettings(), TextFontSettings_get_defaultSettings()) << "a new record every time";
}

TEST_F(TextTest, PixelsPerUnitFollowsTheCanvasAndAFixedFontsOwnSize)
{
    canvas->SetScaleFactor(3.0f);
    struct Case
    {
        const char* what;
        bool onCanvas;
        bool hasFont;
        int32_t fontOwnSize;
        int32_t requested;
        float want;
    };
    // A fixed font gives its own size over the requested one: 32 / 16 = 2, and the canvas scale of
    // 3 plays no part. When either size is zero or the request is negative, the result is 1
    // instead of a division. The canvas scale appears only without a font, and without a canvas
    // the answer is 1 even for 32 over 16.
    const Case cases[] = {
        {"a 32 font shown at 16", true, true, 32, 16, 2.0f},
        {"a 32 font shown at 0", true, true, 32, 0, 1.0f},
        {"a 32 font shown at -4", true, true, 32, -4, 1.0f},
        {"a font of size 0", true, true, 0, 16, 1.0f},
        {"no font: the canvas's scale", true, false, 0, 16, 3.0f},
        {"no canvas", false, true, 32, 16, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Text_t* text = AddText(c.onCanvas ? canvasObject : nullptr);
        if (c.hasFont)
            Text_set_font(text, FixedFont(c.fontOwnSize));
        Text_set_fontSize(text, c.requested);
        EXPECT_FLOAT_EQ(Text_get_pixelsPerUnit(text), c.want);
    }
}

TEST_F(TextTest, OnlyADynamicFontCarriesSizesIntoTheGenerationSettings)
{
    Text_t* text = AddText(canvasObject);
    Text_set_fontSize(text, 18);
    Text_set_autoSizeMin(text, 8);
    Text_set_autoSizeMax(text, 30);
    Text_set_anchor(text, 4);
    Text_set_lineWrapMode(text, 1);
    Text_set_font(text, FixedFont(10));
    // The text asks for 18 with a range of 8 to 30, yet a fixed font turns all three into 0. The
    // anchor, overflow modes and extents still pass through.
    const TextGenerationSettings_t fixed = Text_BuildGenerationSettings(text, Vector2_t{120, 40});
    EXPECT_EQ(fixed.fontSize, 0);
    EXPECT_EQ(fixed.resizeTextMinSize, 0);
    EXPECT_EQ(fixed.resizeTextMaxSize, 0);
    EXPECT_EQ(fixed.textAnchor, 4);
    EXPECT_EQ(fixed.horizontalOverflow, 1);
    EXPECT_EQ(fixed.verticalOverflow, 0);
    EXPECT_FALSE(fixed.updateBounds);
    EXPECT_FALSE(fixed.generateOutOfBounds);
    EXPECT_EQ(fixed.generationExtents.x, 120.0f);
    EXPECT_EQ(fixed.generationExtents.y, 40.0f);
    EXPECT_EQ(fixed.pivot.x, 0.5f) << "the rect transform's pivot";

    TextRendering::Font& dynamic = NativeFixedFont(10);
    // The convert case is what makes a font count as dynamic. It is set on a second font, leaving
    // the first one fixed, and the text's own sizes were kept all along, so they now appear
    // unchanged.
    dynamic.GetImpl().m_ConvertCase = kDynamicFontConvertCase;
    Text_set_font(text, static_cast<Font_t*>(GetOrCreateScriptingWrapper(&dynamic)));
    const TextGenerationSettings_t resizable = Text_BuildGenerationSettings(text, Vector2_t{120, 40});
    EXPECT_EQ(resizable.fontSize, 18);
    EXPECT_EQ(resizable.resizeTextMinSize, 8);
    EXPECT_EQ(resizable.resizeTextMaxSize, 30);
}

TEST_F(TextTest, AnchorsNameTheirPointOfTheRectAndOtherValuesTheOrigin)
{
    // Anchors count row by row from the top left, with y pointing up: x is the column over 2, and
    // y is 1 minus the row over 2. Anchor 5 is column 2 of row 1, which gives (1, 0.5). Values
    // outside 0 to 8 give (0, 0), the same point as anchor 6.
    const struct
    {
        int32_t anchor;
        float x, y;
    } cases[] = {{0, 0, 1}, {1, 0.5f, 1}, {2, 1, 1}, {3, 0, 0.5f}, {4, 0.5f, 0.5f}, {5, 1, 0.5f},
                 {6, 0, 0},  {7, 0.5f, 0}, {8, 1, 0}, {9, 0, 0},    {-1, 0, 0}};
    for (const auto& c : cases)
    {
        const Vector2_t pivot = Text_AnchorToPivot(c.anchor);
        EXPECT_EQ(pivot.x, c.x) << c.anchor;
        EXPECT_EQ(pivot.y, c.y) << c.anchor;
    }
}

// Setters that change nothing mark nothing; each change marks what it must.
TEST_F(TextTest, ASettingChangeMarksGeometryAndLayoutAndAnUnchangedOneNothing)
{
    Text_t* text = AddText(canvasObject);
    // Set before the listeners are added, so this change is not counted and the first row has an
    // equal string to compare with.
    Text_set_text(text, vurdel_string_new_wrapper("start"));
    Graphic_AddLayoutDirtyListener(text, Listener<&CountTextLayoutMark>());
    Graphic_AddGeometryDirtyListener(text, Listener<&CountTextGeometryMark>());
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int geometry, layout;
    };
    // The rows act on one text in order, and some depend on the row before: null counts as no
    // change because the text is already empty, and glyph bounds are set twice. Size 14 and
    // spacing 1 are the defaults, so setting them does nothing. Emptying the text and aligning by
    // glyph bounds mark geometry without layout.
    const Case cases[] = {
        {"the same text", [&] { Text_set_text(text, vurdel_string_new_wrapper("start")); }, 0, 0},
        {"another text", [&] { Text_set_text(text, vurdel_string_new_wrapper("other")); }, 1, 1},
        {"the empty text", [&] { Text_set_text(text, vurdel_string_new_wrapper("")); }, 1, 0},
        {"null over empty", [&] { Text_set_text(text, nullptr); }, 0, 0},
        {"the same size", [&] { Text_set_fontSize(text, 14); }, 0, 0},
        {"another size", [&] { Text_set_fontSize(text, 20); }, 1, 1},
        {"another style", [&] { Text_set_fontStyle(text, 2); }, 1, 1},
        {"auto size", [&] { Text_set_autoSize(text, true); }, 1, 1},
        {"another minimum", [&] { Text_set_autoSizeMin(text, 6); }, 1, 1},
        {"another maximum", [&] { Text_set_autoSizeMax(text, 60); }, 1, 1},
        {"another anchor", [&] { Text_set_anchor(text, 8); }, 1, 1},
        {"glyph bounds", [&] { Text_set_glyphBoundsAlign(text, true); }, 1, 0},
        {"the same glyph bounds", [&] { Text_set_glyphBoundsAlign(text, true); }, 0, 0},
        {"no rich text", [&] { Text_set_richText(text, false); }, 1, 1},
        {"overflow", [&] { Text_set_lineWrapMode(text, 1); }, 1, 1},
        {"vertical overflow", [&] { Text_set_verticalClipMode(text, 1); }, 1, 1},
        {"the same spacing", [&] { Text_set_lineSpacing(text, 1.0f); }, 0, 0},
        {"another spacing", [&] { Text_set_lineSpacing(text, 1.5f); }, 1, 1},
    };
    for (const Case& c : cases)
    {
        gTextLayoutMarks = gTextGeometryMarks = 0;
        c.change();
        EXPECT_EQ(gTextGeometryMarks, c.geometry) << c.what;
        EXPECT_EQ(gTextLayoutMarks, c.layout) << c.what;
    }
}

// Font units 10 wide glyphs of a size-20 font shown at 10: two pixels per
// unit, so each glyph is 5 units wide in the mesh.
TEST_F(TextTest, TheMeshHasOneQuadPerCharacterInCanvasUnitsWithoutTheClosingQuad)
{
    Text_t* text = AddText(canvasObject, 200, 50);
    Text_set_font(text, FixedFont(20));
    Text_set_fontSize(text, 10);
    Text_set_text(text, vurdel_string_new_wrapper("AB"));
    ASSERT_FLOAT_EQ(Text_get_pixelsPerUnit(text), 2.0f);
    const std::vector<Vector3_t> positions = Populate(text);
    // Two characters make two quads of four vertices. The generator holds three quads, 12
    // vertices, and the last one is left out of the mesh.
    ASSERT_EQ(positions.size(), 8u);
    EXPECT_EQ(TextGenerator_get_verts(text->m_DrawGenerator)->size, 12) << "the generator's list holds the closing quad";
    VurdelList* generated = TextGenerator_get_verts(text->m_DrawGenerator);
    for (int32_t i = 0; i < 8; ++i)
    {
        // The generator's vertex is in font pixels. Dividing by the 2 pixels per unit asserted
        // above must give the mesh position.
        const Vector3_t pixels = static_cast<UIVertex_t*>(vurdel::ListElementAddress(generated, i))->position;
        EXPECT_FLOAT_EQ(positions[i].x, pixels.x / 2) << i;
        EXPECT_FLOAT_EQ(positions[i].y, pixels.y / 2) << i;
    }
    // Vertex 4 is the second glyph's first corner and vertex 0 the first glyph's, so their
    // distance is one advance: 10 pixels, or 5 units.
    const float glyphWidth = positions[4].x - positions[0].x;
    EXPECT_FLOAT_EQ(glyphWidth, kFixedAdvance / 2);
}

// A static font is laid out at its own size whatever the text asks for, so
// a line is the font's 20-pixel line height, shown at the text's size
// through the pixels per unit.
TEST_F(TextTest, AStaticFontsPreferredHeightIsItsLineHeightPerLine)
{
    struct Case
    {
        const char* what;
        int32_t requested;
        const char* string;
        float want;
    };
    // The height is the number of lines times 20 pixels, divided by the pixels per unit. At size
    // 10 the ratio is 20 / 10 = 2, so one line gives 10 and two give 40 / 2 = 20. A requested size
    // of 0 makes the ratio 1, which gives the full 20.
    const Case cases[] = {
        {"the font's own size", 20, "AB", 20.0f},
        {"no size asked for", 0, "AB", 20.0f},
        {"half the font's size", 10, "AB", 10.0f},
        {"two lines at half size", 10, "A\nB", 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Text_t* text = AddText(canvasObject, 200, 50);
        Text_set_font(text, FixedFont(20));
        Text_set_fontSize(text, c.requested);
        Text_set_text(text, vurdel_string_new_wrapper(c.string));
        const float height = Text_get_heightPreferred(text);
        EXPECT_GT(height, 0.0f);
        EXPECT_FLOAT_EQ(height, c.want);
    }
}

TEST_F(TextTest, AnEmptyStringAndAMissingFontGiveNoQuads)
{
    Text_t* text = AddText(canvasObject);
    Text_set_font(text, FixedFont(16));
    // The text still has its initial empty string. Generation does run, but its one quad is the
    // closing one, which the mesh leaves out.
    EXPECT_TRUE(Populate(text).empty());
    EXPECT_EQ(TextGenerator_get_verts(text->m_DrawGenerator)->size, 4) << "only the closing quad was generated";

    // Without a font the helper is not touched.
    Text_t* fontless = AddText(canvasObject);
    Text_set_text(fontless, vurdel_string_new_wrapper("x"));
    VertexHelper_t* helper = VertexHelper_New();
    // A vertex is planted so that an untouched helper can be told from a cleared one. It must
    // survive here, because a text without a font returns before resetting the helper.
    VertexHelper_AppendVertex(helper, Vector3_t{1, 2, 3}, Color32_t{}, Vector2_t{});
    Graphic_OnPopulateMesh(fontless, helper);
    EXPECT_EQ(VertexHelper_get_vertexCount(helper), 1);
    VertexHelper_ReleaseLists(helper);
}

// The generator always closes its list with a quad, but a list without any
// vertex still gives an empty mesh, not a read past its end: here the
// drawing generator's kept result is emptied, and an unchanged text and
// settings reuse it.
TEST_F(TextTest, AnEmptyVertexListGivesAnEmptyMesh)
{
    Text_t* text = AddText(canvasObject);
    Text_set_font(text, FixedFont(16));
    Text_set_text(text, vurdel_string_new_wrapper("AB"));
    ASSERT_EQ(Populate(text).size(), 8u);
    TextGenerator_get_verts(text->m_DrawGenerator)->size = 0;
    VertexHelper_t* helper = VertexHelper_New();
    // The planted vertex must disappear this time: with a font present the helper is cleared even
    // though there is nothing to add.
    VertexHelper_AppendVertex(helper, Vector3_t{1, 2, 3}, Color32_t{}, Vector2_t{});
    Graphic_OnPopulateMesh(text, helper);
    EXPECT_EQ(VertexHelper_get_vertexCount(helper), 0) << "the helper is reset";
    EXPECT_EQ(VertexHelper_get_indexCount(helper), 0);
    VertexHelper_ReleaseLists(helper);
}

// On a pixel-perfect canvas the whole block moves by one offset that puts
// the first glyph's corner on the pixel grid.
TEST_F(TextTest, APixelPerfectCanvasMovesTheBlockSoItsFirstCornerIsOnAPixel)
{
    canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
    canvas->SetPixelPerfectField(true);
    // Odd sizes with the centred anchor set below help the block start between pixels, which the
    // assertion further down confirms.
    Text_t* text = AddText(canvasObject, 201, 51);
    // 1.6 generator pixels per unit: the corners fall between pixels.
    Text_set_font(text, FixedFont(16));
    Text_set_fontSize(text, 10);
    Text_set_anchor(text, 4);
    Text_set_text(text, vurdel_string_new_wrapper("ABC"));
    const std::vector<Vector3_t> positions = Populate(text);
    ASSERT_EQ(positions.size(), 12u);
    VurdelList* generated = TextGenerator_get_verts(text->m_DrawGenerator);
    // Rebuilds where a vertex would lie without snapping, from the generator's pixels and the
    // ratio 16 / 10 = 1.6.
    auto unsnapped = [&](int32_t i) {
        const Vector3_t pixels = static_cast<UIVertex_t*>(vurdel::ListElementAddress(generated, i))->position;
        return Vector2_t{pixels.x / 1.6f, pixels.y / 1.6f};
    };
    // If the corner already lay on the grid, rounding would move nothing and the checks below
    // would pass without any snapping.
    ASSERT_NE(unsnapped(0).x, std::round(unsnapped(0).x)) << "the case needs a corner off the grid";
    EXPECT_FLOAT_EQ(positions[0].x, std::round(positions[0].x));
    EXPECT_FLOAT_EQ(positions[0].y, std::round(positions[0].y));
    // The offset is measured at the first corner and must be shared by the other eleven vertices.
    // Rounding each vertex on its own would give differing offsets and distort the glyphs. The
    // small tolerance absorbs floating-point error.
    const float dx = positions[0].x - unsnapped(0).x, dy = positions[0].y - unsnapped(0).y;
    for (int32_t i = 1; i < 12; ++i)
    {
        EXPECT_NEAR(positions[i].x - unsnapped(i).x, dx, 1e-4f) << i;
        EXPECT_NEAR(positions[i].y - unsnapped(i).y, dy, 1e-4f) << i;
    }
}

TEST_F(TextTest, OneSubscriptionServesEveryFontWhileAnyTextIsEnabled)
{
    Font_t* first = FixedFont(16);
    Font_t* second = FixedFont(20);
    Text_t* texts[] = {AddText(canvasObject), AddText(canvasObject), AddText(canvasObject)};
    Text_set_font(texts[0], first);
    Text_set_font(texts[1], first);
    Text_set_font(texts[2], second);
    // Three enabled texts on two fonts still leave a single subscription, so one handler serves
    // them all.
    EXPECT_EQ(RebuildSubscriptions(), 1);
    for (Text_t* text : texts)
        Behaviour_set_enabled(text, false);
    EXPECT_EQ(RebuildSubscriptions(), 0);
    Behaviour_set_enabled(texts[2], true);
    EXPECT_EQ(RebuildSubscriptions(), 1);
    Behaviour_set_enabled(texts[0], true);
    EXPECT_EQ(RebuildSubscriptions(), 1);
    // Two texts are enabled at this point. The subscription has to last until the second of them
    // is disabled.
    Behaviour_set_enabled(texts[0], false);
    Behaviour_set_enabled(texts[2], false);
    EXPECT_EQ(RebuildSubscriptions(), 0);

    // The font of a disabled text is changed. Joining the new font's set here would subscribe
    // again although no text is enabled.
    Text_set_font(texts[1], second);
    EXPECT_EQ(RebuildSubscriptions(), 0) << "a disabled text joins no font's set";
}

// The engine's rebuilt atlas reaches the texts of that font only, through
// the hook the text bindings install.
TEST_F(TextTest, ARebuiltFontTextureMarksTheEnabledTextsOfThatFont)
{
    TextRendering::Font& nativeFont = NativeFixedFont(16);
    auto* font = static_cast<Font_t*>(GetOrCreateScriptingWrapper(&nativeFont));
    Text_t* onFont = AddText(canvasObject);
    Text_t* disabled = AddText(canvasObject);
    Text_t* otherFont = AddText(canvasObject);
    Text_set_font(onFont, font);
    Text_set_font(disabled, font);
    Text_set_font(otherFont, FixedFont(20));
    // The pass clears the marks left by setup while all three texts are enabled. One is disabled
    // after it, so a mark seen later can come only from the rebuild.
    RunPass();
    Behaviour_set_enabled(disabled, false);
    ASSERT_FALSE(onFont->m_NeedsGeometry);
    ASSERT_FALSE(disabled->m_NeedsGeometry);

    // Raised with the native font, as the engine does; the texts are found through the wrapper
    // that belongs to it. Geometry and material are both marked, since glyph coordinates and the
    // texture may have changed.
    TextRendering::InvokeFontTextureRebuilt(nativeFont);
    EXPECT_TRUE(onFont->m_NeedsGeometry);
    EXPECT_TRUE(onFont->m_NeedsMaterial);
    EXPECT_FALSE(disabled->m_NeedsGeometry);
    EXPECT_FALSE(otherFont->m_NeedsGeometry);
    RunPass();
    EXPECT_FALSE(onFont->m_NeedsGeometry);
}

TEST_F(TextTest, TheBuiltinFontIsTheBuiltinResourceOfItsName)
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    resources.InitializeResources();
    // The resource table has to be set up first, because it supplies the instance ID for the name.
    // The test font is then created under that ID, so looking up the built-in font finds this
    // object without loading anything.
    TextRendering::Font& arial = NativeFixedFont(16, resources.GetResourceInstanceID(&NativeType::Font, "Arial.ttf"));
    Text_t* text = AddText(canvasObject);
    Text_AssignBuiltinFont(text);
    Font_t* font = Text_get_font(text);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_NativePtr, &arial);
    EXPECT_EQ(RebuildSubscriptions(), 1) << "an enabled text joins the built-in font's set";
    // Built-in resources as the next case expects them: not set up.
    GetBuiltinResourceManager() = BuiltinResourceManager();
}
}
