/*
 * Checks how a GUI style chooses its state, measures and places content, and draws backgrounds,
 * images, cursors and selections, by reading the vertices and chunks the recording device kept.
 * Text goes through a renderer with fixed answers, 20 x 10 for a text and 10 per character for the
 * cursor, so the expected numbers can be worked out by hand. Tests adjust the shared style, draw,
 * and count chunks from the last ClearChunks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUIContentText.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Tests/Runtime/IMGUI/Module/GUIDrawingTest.h"

namespace
{
// Lays every text out as one line of a fixed size, and puts the cursor
// after character i at x = 10 i.
class FixedTextRenderer : public TextRenderingModule
{
public:
    // Hands out the one layout member each time, so a later call changes the anchor seen through
    // an earlier pointer. The renderer keeps ownership.
    CachedTextMesh* GetCachedTextMesh(const UTF16String&, TextRendering::Font*, int32_t anchor, int32_t, bool, bool, ColorRGBA32, int32_t, float,
                                      float, float, float, int32_t) override
    {
        layout.anchor = anchor;
        return &layout;
    }
    Vector2f GetCursorPosition(const CachedTextMesh&, const Rectf& rectangle, int32_t index) override
    {
        // Index 3 in a rect at x 0 gives x 30. The text itself plays no part, and y stays at the
        // rect's top.
        return Vector2f(rectangle.x + 10.0f * static_cast<float>(index), rectangle.y);
    }
    int32_t GetCursorIndexAtPosition(const CachedTextMesh&, const Rectf&, const Vector2f& point) override { return static_cast<int32_t>(point.x); }
    void ClearCache() override {}
    int32_t GetNumCharactersThatFitWithinWidth(TextRendering::Font&, const UTF16Char*, int32_t, int32_t, int32_t, float) override { return 0; }

    CachedTextMesh layout;
};

// Styles on the recording device: a one-pass stand-in for the clip shader,
// the built-in white texture, display 0's GUI state with its base clip, a
// font of line spacing 12 and the fixed text layout above.
class GUIStyleTest : public GUIDrawingTest
{
protected:
    void SetUp() override
    {
        GUIDrawingTest::SetUp();
        LoadGUIShader("Hidden/Internal-GUITextureClip", 1);
        CreateBuiltinTextures();
        CreateGUIStates();
        state().currentEvent->type = kEventRepaint;
        BeginGUIClips(state().clip, *state().currentEvent);
        font = NewTestObject<TextRendering::Font>();
        m_Made.push_back(font->GetInstanceID());
        // The height of one line in the tests below. m_FontSize is left alone here and set only
        // where scaling is tested.
        font->m_LineSpacing = 12.0f;
        style.m_Font = PPtr<TextRendering::Font>(font->GetInstanceID());
        text.layout.textRect = Rectf(0, 0, 20, 10);
        SetTextRenderingModule(&text);
        background = MakeTexture(8, 8);
        hoverBackground = MakeTexture(8, 8);
        // Drops whatever set-up recorded, so each test counts its chunks from zero.
        m_Device.ClearChunks();
    }
    void TearDown() override
    {
        // The renderer is a member of the fixture, so the module pointer has to be cleared before
        // the fixture is destroyed.
        SetTextRenderingModule(nullptr);
        DestroyGUIStates();
        GUIDrawingTest::TearDown();
    }

    GUIState& state() { return GetGUIStateForDisplay(0); }
    GUIContent Content(const char* characters, Texture* image = nullptr)
    {
        GUIContent content;
        content.text = UTF16String(characters);
        // The content refers to its image by instance ID, and kInstanceIDNone means there is no
        // image.
        content.image = image != nullptr ? image->GetInstanceID() : kInstanceIDNone;
        return content;
    }

    GUIStyle style;
    FixedTextRenderer text;
    TextRendering::Font* font = nullptr;
    Texture2D* background = nullptr;
    Texture2D* hoverBackground = nullptr;
};

TEST_F(GUIStyleTest, ADisabledGUIDrawsTheNormalStateAtHalfAlphaAndNoCursor)
{
    style.m_Normal.m_Background = PPtr<Texture2D>(background->GetInstanceID());
    style.m_Hover.m_Background = PPtr<Texture2D>(hoverBackground->GetInstanceID());
    style.m_Border = RectOffset{2, 2, 2, 2};
    // While the GUI is enabled the first flag picks Hover. That makes the Normal results below the
    // effect of enabled being 0.
    EXPECT_EQ(&SelectGUIStyleState(style, state(), true, false, false, false), &style.m_Hover);
    state().enabled = 0;
    EXPECT_EQ(&SelectGUIStyleState(style, state(), true, true, false, true), &style.m_Normal);
    EXPECT_EQ(&SelectGUIStyleState(style, state(), true, false, true, false), &style.m_Normal) << "on, with no OnNormal background";

    DrawGUIStyle(style, state(), Rectf(0, 0, 40, 20), Content(""), true, false, false, false);
    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    // A border of 2 on each side cuts the background into three columns and three rows, and their
    // four by four corners make 16 vertices.
    EXPECT_EQ(Vertices(0).size(), 16u) << "the background as a nine-slice";
    // Full alpha 255 halved is 127.5, which is stored as 128.
    EXPECT_EQ(Vertices(0)[0].color.a, 128);
    DrawStyleCursor(style, state(), Rectf(0, 0, 40, 20), Content("ab"), 1, ColorRGBAf(1, 1, 1, 1));
    DrawStyleWithTextSelection(style, state(), Rectf(0, 0, 40, 20), Content(""), 0, 0, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), false, false, false,
                               true, false);
    // The first background made one chunk, DrawStyleCursor added none, and the last call added its
    // background only.
    EXPECT_EQ(m_Device.GetChunks().size(), 2u) << "the second background, no cursor";
}

TEST_F(GUIStyleTest, EmptyContentMeasuresOneLinePlusPadding)
{
    style.m_Padding = RectOffset{3, 4, 5, 6};
    // Left 3 and right 4 make the width 7, top 5 and bottom 6 add 11 to the line height. Empty
    // content has no width of its own but still takes one line, 23 in all.
    EXPECT_EQ(CalcStyleSize(style, state(), Content("")), Vector2f(7, 12 + 11));
    style.m_FontSize = 20;
    font->m_FontSize = 10;
    // 12 * 20 / 10 = 24.
    EXPECT_EQ(GetStyleLineHeight(style), 24.0f) << "the line spacing scaled to the style's size";
    style.m_FixedHeight = 30;
    // The fixed height replaces the computed 24 + 11 = 35 and has no padding added to it.
    EXPECT_EQ(CalcStyleSize(style, state(), Content("")), Vector2f(7, 30));
}

TEST_F(GUIStyleTest, AnImageLeftOfTextWiderThanTheLimitShrinksInProportionWhileTheTextKeepsItsWidth)
{
    Texture2D* image = MakeTexture(40, 20);
    // Widths add up, 40 + 20, while the height is the greater of the image's 20 and the text's 10.
    EXPECT_EQ(CalcStyleSize(style, state(), Content("text", image)), Vector2f(60, 20));
    // The text keeps its 20, which leaves 30 of the 50 for the image. Scaled by 30 / 40, its
    // height drops from 20 to 15. A limit of 0 leaves that axis unlimited.
    EXPECT_EQ(CalcStyleSize(style, state(), Content("text", image), Vector2f(50, 0)), Vector2f(50, 15));
    // The height limit halves the image to 20 x 10, and the text's 20 makes the width 40 again.
    EXPECT_EQ(CalcStyleSize(style, state(), Content("text", image), Vector2f(0, 10)), Vector2f(40, 10)) << "only the height limit: 20 x 10";
    style.m_ImagePosition = kImageOnly;
    EXPECT_EQ(CalcStyleSize(style, state(), Content("text", image)), Vector2f(40, 20));
}

TEST_F(GUIStyleTest, ClippedContentWhoseClipLiesOutsideTheVisibleRectDrawsNothing)
{
    Texture2D* image = MakeTexture(64, 64);
    style.m_ImagePosition = kImageOnly;
    DrawGUIStyle(style, state(), Rectf(0, 0, 32, 32), Content("", image), false, false, false, false);
    EXPECT_EQ(m_Device.GetChunks().size(), 1u) << "without clipping the image draws, scaled to the rect";
    // Vertex 1 is a right-hand corner of the quad, so with the rect at x 0 its x is the drawn
    // width: the 64 wide image was scaled to 32.
    EXPECT_EQ(Vertices(0)[1].x, 32.0f);

    // Image left of text in a rect lower than the text: the content is clipped.
    style.m_ImagePosition = kImageLeft;
    style.m_TextClipping = 1;
    m_Device.ClearChunks();
    DrawGUIStyle(style, state(), Rectf(0, 0, 32, 8), Content("text", image), false, false, false, false);
    ASSERT_EQ(m_Device.GetChunks().size(), 1u) << "clipped to the content rect, the image still draws";
    // The rect is 8 high, so the square image shrinks to 8 x 8. The text, 10 high, does not fit,
    // which is what brings the clip in.
    EXPECT_EQ(Vertices(0)[1].x - Vertices(0)[0].x, 8.0f);

    m_Device.ClearChunks();
    // Only the clip offset changes from the draw before, so the missing chunk is due to the clip's
    // new place.
    style.m_ClipOffset = Vector2f(50000, 0);
    DrawGUIStyle(style, state(), Rectf(0, 0, 32, 8), Content("text", image), false, false, false, false);
    EXPECT_TRUE(m_Device.GetChunks().empty()) << "the shifted clip lies outside the visible rect";
}

TEST_F(GUIStyleTest, ACursorAtTheEndOfATextThatFillsTheRectIsOnePixelLeftOfTheEdge)
{
    // Three characters put the end cursor at x 30, the content rect's right edge.
    DrawStyleWithTextSelection(style, state(), Rectf(0, 0, 30, 12), Content("abc"), 3, 3, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), false, false,
                               false, true, false);
    // The style has no background and the fixed layout yields no drawn text, so the single chunk
    // is the cursor.
    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    const std::vector<GUIVertex> cursor = Vertices(0);
    // Index 3 puts the cursor at 30, where a quad one pixel wide would lie past the rect. It is
    // pulled back to span 29 to 30.
    EXPECT_EQ(cursor[0].x, 29.0f);
    EXPECT_EQ(cursor[1].x, 30.0f);
    EXPECT_EQ(cursor[0].y, 12.0f) << "one line high";
    EXPECT_EQ(cursor[0].color, ColorRGBA32(255, 0, 0, 255));

    m_Device.ClearChunks();
    DrawStyleWithTextSelection(style, state(), Rectf(0, 0, 30, 12), Content("abc"), 1, 1, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), false, false,
                               false, true, false);
    // Away from the edge the cursor stays where the renderer put it, at 10 * 1.
    EXPECT_EQ(Vertices(0)[0].x, 10.0f);
    m_Device.ClearChunks();
    DrawStyleWithTextSelection(style, state(), Rectf(0, 0, 30, 12), Content("abc"), 0, 2, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), false, false,
                               false, true, false);
    const std::vector<GUIVertex> selection = Vertices(0);
    EXPECT_EQ(selection[0].x, 0.0f);
    // Indices 0 and 2 give x 0 and 20, and the selection reaches one pixel past the second. It
    // takes the second colour, while the cursor took the first.
    EXPECT_EQ(selection[1].x, 21.0f);
    EXPECT_EQ(selection[0].color, ColorRGBA32(0, 0, 255, 255));
}

TEST_F(GUIStyleTest, ContentIsPlacedByItsAlignmentAndAlignmentNinePlacesItAtTheOrigin)
{
    const Rectf area(10, 20, 100, 50);
    // Alignments 0 to 8 run row by row over a three by three grid. For 4, the centre, x is 10 +
    // (100 - 20) / 2 = 50 and y is 20 + (50 - 10) / 2 = 40. For 8 the whole spare room is added,
    // giving 90 and 60. Values outside the grid fall back to the area's origin.
    const struct
    {
        int32_t alignment;
        Vector2f origin;
    } cases[] = {{0, {10, 20}}, {4, {50, 40}}, {8, {90, 60}}, {9, {10, 20}}, {-1, {10, 20}}};
    for (const auto& test : cases)
    {
        const GUIContentPlacement placement = LayoutImageAndText(area, Vector2f(0, 0), Vector2f(20, 10), test.alignment, kTextOnly, Vector2f(0, 0));
        EXPECT_EQ(placement.textRect, Rectf(test.origin.x, test.origin.y, 20, 10)) << test.alignment;
    }
    // The offset (2, 3) moves the image to (12, 23). The text follows at x 12 + 30 + 1 = 43 and y
    // 23 + (30 - 10) / 2 = 33. The needed size, 30 + 20 by 30, counts neither the offset nor the
    // one point gap.
    const GUIContentPlacement left = LayoutImageAndText(area, Vector2f(30, 30), Vector2f(20, 10), 0, kImageLeft, Vector2f(2, 3));
    EXPECT_EQ(left.imageRect, Rectf(12, 23, 30, 30));
    EXPECT_EQ(left.textRect, Rectf(43, 33, 20, 10)) << "one point right of the image, centred on it";
    EXPECT_EQ(left.needed, Vector2f(50, 30));
}

TEST_F(GUIStyleTest, NullContentIsReportedAndReadAsEmpty)
{
    const GUIContent& content = GUIContentOrEmpty(nullptr);
    EXPECT_EQ(log.CountContaining("GUIContent is null. Use GUIContent.none."), 1u);
    EXPECT_EQ(content.text.GetLength(), 0);
    EXPECT_EQ(content.image, kInstanceIDNone);
    GUIContent real = Content("x");
    // Comparing addresses shows that real content is passed through by reference and not copied.
    EXPECT_EQ(&GUIContentOrEmpty(&real), &real);
}

TEST_F(GUIStyleTest, APrefixedDrawNotesTheMouseOverTheGUIAndTheTooltips)
{
    state().currentEvent->mousePosition = Vector2f(5, 5);
    // The clips are begun again because set-up began them before the mouse was moved to (5, 5).
    BeginGUIClips(state().clip, *state().currentEvent);
    GUIContent content = Content("label");
    content.tooltip = UTF16String("tip");
    // Matches the control ID 7 passed to the draw, so this control holds the keyboard focus and
    // its tooltip is noted for the keyboard as well as the mouse.
    state().keyboardControl = 7;
    DrawStylePrefixed(style, state(), Rectf(0, 0, 40, 20), content, 7, false);
    EXPECT_EQ(state().mouseOverGUI, 1);
    ASSERT_NE(state().mouseTooltip, nullptr);
    EXPECT_EQ(state().mouseTooltip->GetLength(), 3);
    ASSERT_NE(state().keyboardTooltip, nullptr);
    state().ClearTooltips();
    EXPECT_EQ(state().mouseTooltip, nullptr);
}
}
