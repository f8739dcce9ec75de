/*
 * Lays out short texts with TextMeshGenerator and checks the resulting quads, cursors, widths,
 * lines and materials, then tests the rich text tag parser by itself. Lay builds a LayoutRun,
 * calls Generate and then Layout, and returns the run so that a test can read results by character
 * index. Describe turns a run into text, which one test compares with a kept file. Tag characters
 * keep their index in the text even when they are not drawn, so the indices in the tests count
 * them too.
 */
#include "Tests/Runtime/TextRendering/TextTestSupport.h"

#include <cfloat>
#include <cstdio>
#include <memory>

#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::FontImpl;
using TextRendering::FormatChange;
using TextRendering::TextLayoutSettings;
using TextRendering::TextMeshGenerator;

namespace
{
// One layout with a vertex array of room for every character.
struct LayoutRun
{
    std::vector<uint16_t> text;
    // The generator writes its quads into this array through a raw pointer, so the array must not
    // be resized once the generator exists.
    std::vector<UIVertex> vertices;
    std::unique_ptr<TextMeshGenerator> generator;
    bool fits = false;

    // Character i owns vertices 4 * i to 4 * i + 3, so character 3 starts at vertex 12. The index
    // is not checked against the array; the closing line break is reached with the text's length
    // as its index.
    const UIVertex* Quad(int32_t index) const { return &vertices[static_cast<size_t>(index) * 4]; }
    Vector2f Cursor(int32_t index) const { return generator->GetCursorPositions()[index]; }
    float Width(int32_t index) const { return generator->GetCharacterWidths()[index]; }
};

// With vertexCount at -1 the array has room for each character and the closing line break, so 6
// characters get 28 vertices. Zero or more sets the exact number, which lets a test make the array
// too short on purpose.
std::unique_ptr<LayoutRun> Lay(Font& font, const std::vector<uint16_t>& text, const TextLayoutSettings& settings, int32_t vertexCount = -1)
{
    auto run = std::make_unique<LayoutRun>();
    run->text = text;
    run->vertices.assign(vertexCount >= 0 ? vertexCount : text.size() * 4 + 4, DefaultUIVertex());
    run->generator = std::make_unique<TextMeshGenerator>(text.data(), static_cast<int32_t>(text.size()), font.GetImpl(), settings,
                                                         run->vertices.data(), static_cast<int32_t>(run->vertices.size()));
    run->generator->Generate();
    run->fits = run->generator->Layout();
    return run;
}

std::unique_ptr<LayoutRun> Lay(Font& font, const char* text, const TextLayoutSettings& settings = TextLayoutSettings())
{
    return Lay(font, UTF16(text), settings);
}

TextLayoutSettings Rich()
{
    TextLayoutSettings settings;
    settings.richText = true;
    return settings;
}

// Both conditions matter: a character with an empty quad that still moves the pen has a width, and
// does not count as collapsed.
bool Collapsed(const LayoutRun& run, int32_t index)
{
    const UIVertex* v = run.Quad(index);
    return v[0].position == v[1].position && v[1].position == v[2].position && v[2].position == v[3].position && run.Width(index) == 0.0f;
}

// Which material's triangles hold the character, or -1.
int32_t MaterialOf(const LayoutRun& run, int32_t index)
{
    // Dividing a vertex index by 4 gives its character, so indices 4 to 7 all belong to character
    // 1. The lowest material with such an index is returned.
    for (int32_t m = 0; m < kMaxTextMaterials; ++m)
        for (uint16_t i : run.generator->GetIndices(m))
            if (i / 4 == index)
                return m;
    return -1;
}

// The wording and the number of decimals printed here are part of the golden file, so changing a
// format string makes the kept output differ even if the layout is the same.
std::string Describe(const char* name, const LayoutRun& run)
{
    const TextMeshGenerator& g = *run.generator;
    std::string out;
    // snprintf cuts a longer line at this size instead of writing past the end, so a new field
    // that makes the line longer may need a larger buffer.
    char line[320];
    const Rectf rect = g.GetTextRect();
    std::snprintf(line, sizeof(line), "== %s\nfits %d rect (%.4f, %.4f, %.4f, %.4f) materials %d vertices %d\n", name, run.fits ? 1 : 0,
                  rect.x, rect.y, rect.width, rect.height, g.GetMaterialCount(), g.GetVertexCount());
    out += line;
    for (const UILineInfo& info : g.GetLines())
    {
        std::snprintf(line, sizeof(line), "line start %d height %d top %.4f leading %.4f\n", info.startCharIdx, info.height, info.topY,
                      info.leading);
        out += line;
    }
    for (int32_t i = 0; i * 4 < g.GetVertexCount() && i < static_cast<int32_t>(g.GetCursorPositions().size()); ++i)
    {
        const UIVertex* v = run.Quad(i);
        // The closing line break lies one past the end of the text and has no code there, so 10,
        // the code of a line feed, is printed for it.
        const uint16_t code = i < static_cast<int32_t>(run.text.size()) ? run.text[i] : 10;
        std::snprintf(line, sizeof(line),
                      "%3d %04x cursor (%.4f, %.4f) width %.4f quad (%.4f, %.4f)-(%.4f, %.4f) uv (%.5f, %.5f)-(%.5f, %.5f) rgba %02x%02x%02x%02x "
                      "material %d\n",
                      i, code, run.Cursor(i).x, run.Cursor(i).y, run.Width(i), v[0].position.x, v[0].position.y, v[2].position.x,
                      v[2].position.y, v[0].uv0.x, v[0].uv0.y, v[2].uv0.x, v[2].uv0.y, v[0].color.r, v[0].color.g, v[0].color.b,
                      v[0].color.a, MaterialOf(run, i));
        out += line;
    }
    return out;
}

using LayoutTest = TextTest;

TEST_F(LayoutTest, EmptyTextIsOneClosingLineBreakOfTheFontsHeight)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "");
    EXPECT_TRUE(run->fits);
    // The closing line break does not count towards the character limit, yet it owns the 4
    // vertices expected next.
    EXPECT_EQ(run->generator->GetCharacterLimit(), 0);
    EXPECT_EQ(run->generator->GetVertexCount(), 4);
    ASSERT_EQ(run->generator->GetLines().size(), 1u);
    const Rectf rect = run->generator->GetTextRect();
    EXPECT_FLOAT_EQ(rect.height, font.GetImpl().m_Ascent - font.GetImpl().m_Descent);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 0.0f);
}

TEST_F(LayoutTest, TagCharactersCollapseAndTheTaggedLetterIsAskedBold)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "a<b>b</b>c", Rich());
    ASSERT_EQ(run->text.size(), 10u);
    ASSERT_EQ(run->generator->GetFormatChanges().size(), 2u);
    // In "a<b>b</b>c" the opening tag covers indices 1 to 3 and the closing tag 5 to 8, which
    // leaves the letters at 0, 4 and 9.
    for (int32_t i : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_TRUE(Collapsed(*run, i)) << i;
    for (int32_t i : {0, 4, 9})
        EXPECT_FALSE(Collapsed(*run, i)) << i;
    const FontImpl& impl = font.GetImpl();
    // The key is character, size, style and scale. Finding 'b' but not 'a' under style 1 shows
    // that bold began at the tag and not at the start of the text.
    EXPECT_NE(impl.FindCachedCharacter({static_cast<uint32_t>('b'), 16, 1, 1.0f}), nullptr);
    EXPECT_EQ(impl.FindCachedCharacter({static_cast<uint32_t>('a'), 16, 1, 1.0f}), nullptr);
    // The bold 'b' is wider than a plain one would be.
    EXPECT_GT(run->Width(4), impl.GetCharacterWidth('b', 16, 0, nullptr, 1.0f));
}

TEST_F(LayoutTest, AnUnclosedTagPrints)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "<b>bold", Rich());
    EXPECT_TRUE(run->generator->GetFormatChanges().empty());
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_FALSE(Collapsed(*run, i)) << i;
    // A closing tag out of turn, and a tag named like a quad attribute, print too.
    for (const char* text : {"a</b>", "<i>x</b></i>", "<x=1>y</x>"})
    {
        // One closing tag out of turn spoils the whole text: in "<i>x</b></i>" even the matching i
        // tags are printed.
        auto plain = Lay(font, text, Rich());
        EXPECT_TRUE(plain->generator->GetFormatChanges().empty()) << text;
    }
}

TEST_F(LayoutTest, AQuadTagIsAnImageOfItsAspectInItsMaterial)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "x<quad material=2 x=0 y=0 width=0.5 height=1 size=20>y", Rich());
    // The quad has no closing tag in the text, but it still yields two format changes, an opening
    // and a closing one.
    ASSERT_EQ(run->generator->GetFormatChanges().size(), 2u);
    // The count runs up to the highest material in use, so material 2 makes it 3 although nothing
    // here uses material 1.
    EXPECT_EQ(run->generator->GetMaterialCount(), 3);
    const UIVertex* q = run->Quad(1);
    // The width is size times width over height, 20 * 0.5 / 1 = 10, and the height is the size
    // itself.
    EXPECT_FLOAT_EQ(q[1].position.x - q[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(q[3].position.y - q[0].position.y, 20.0f);
    EXPECT_EQ(q[0].uv0, Vector2f(0, 1));
    EXPECT_EQ(q[2].uv0, Vector2f(0.5f, 0));
    // The image stands at the index of the tag's '<', which is 1, and the text around it stays in
    // material 0.
    EXPECT_EQ(MaterialOf(*run, 1), 2);
    EXPECT_EQ(MaterialOf(*run, 0), 0);
    EXPECT_EQ(run->Width(1), 10.0f);
    // The rest of the tag collapses; 'y' follows the image.
    EXPECT_TRUE(Collapsed(*run, 2));
    const size_t y = run->text.size() - 1;
    EXPECT_FLOAT_EQ(run->Cursor(static_cast<int32_t>(y)).x, run->Cursor(1).x + 10.0f);
}

// The aspect here would be 2 divided by 0. The width has to come out as exactly 0 so that no
// infinity reaches the pen or the quad.
TEST_F(LayoutTest, AQuadOfNoHeightHasNoWidth)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "<quad width=2 height=0>z", Rich());
    ASSERT_EQ(run->generator->GetFormatChanges().size(), 2u);
    EXPECT_EQ(run->Width(0), 0.0f);
    EXPECT_EQ(run->Quad(0)[1].position.x, run->Quad(0)[0].position.x);
}

TEST_F(LayoutTest, AWordWiderThanTheLimitBreaksInsideAndDoesNotFit)
{
    Font& font = MakeDejaVu(16);
    TextLayoutSettings settings;
    // FLT_MAX leaves the height unlimited, so the width of 40 alone decides whether the text fits.
    settings.extents = Vector2f(40, FLT_MAX);
    auto run = Lay(font, "Incomprehensible", settings);
    EXPECT_FALSE(run->fits);
    ASSERT_GE(run->generator->GetLines().size(), 2u);
    const UILineInfo& second = run->generator->GetLines()[1];
    EXPECT_GT(second.startCharIdx, 0);
    EXPECT_EQ(run->Cursor(second.startCharIdx).x, 0.0f);
    // Words that fit wrap whole and fit.
    auto words = Lay(font, "ab cd ef gh", settings);
    EXPECT_TRUE(words->fits);
    EXPECT_GE(words->generator->GetLines().size(), 2u);
    // The second line starts at 'c' and not at the space before it: the space at which a line
    // wraps stays with the line above.
    EXPECT_EQ(words->text[words->generator->GetLines()[1].startCharIdx], 'c');
}

TEST_F(LayoutTest, TabStopsAreTabSizeSpacesApart)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    TextLayoutSettings settings;
    settings.tabSize = 4;
    // Four spaces of 5 units put the pen at 20, already on a tab stop. The tab must then move on
    // to the next stop at 40 and not stay with a width of 0.
    auto run = Lay(font, "    \tX", settings);
    ASSERT_EQ(font.GetImpl().GetCharacterWidth(' ', 16, 0, nullptr, 1.0f), 5.0f);
    EXPECT_EQ(run->generator->GetTabWidth(), 20.0f);
    EXPECT_EQ(run->Cursor(4).x, 20.0f);
    EXPECT_EQ(run->Width(4), 20.0f);
    EXPECT_EQ(run->Cursor(5).x, 40.0f);
    // A tab stop under a unit leaves the pen where it is.
    settings.tabSize = 0;
    auto none = Lay(font, "a\tb", settings);
    EXPECT_EQ(none->Width(1), 0.0f);
    EXPECT_EQ(none->Cursor(2).x, none->Cursor(1).x);
}

TEST_F(LayoutTest, PixelCorrectSnapsToThePixelGrid)
{
    Font& font = MakeDejaVu(16);
    TextLayoutSettings settings;
    settings.pixelCorrect = true;
    settings.pixelScale = 2.0f;
    auto run = Lay(font, "Snap to halves", settings);
    for (int32_t i = 0; i < static_cast<int32_t>(run->text.size()); ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            const Vector3f p = run->Quad(i)[k].position;
            // At pixel scale 2 the grid is half a unit, so twice a coordinate must be whole: 3.5
            // passes because 7 is whole, 3.25 does not. For cursors it is y that is tested.
            EXPECT_EQ(p.x * 2, std::floor(p.x * 2)) << i;
            EXPECT_EQ(p.y * 2, std::floor(p.y * 2)) << i;
        }
        EXPECT_EQ(run->Cursor(i).y * 2, std::floor(run->Cursor(i).y * 2));
    }
    // The glyphs were asked at twice the resolution.
    EXPECT_NE(font.GetImpl().FindCachedCharacter({static_cast<uint32_t>('S'), 16, 0, 2.0f}), nullptr);
}

TEST_F(LayoutTest, AMaterialBeyondEightWarnsAndTakesTheFirst)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "<material=9>m</material>", Rich());
    EXPECT_EQ(log.CountContaining("Only 8 materials are allowed per TextMesh."), 1u);
    EXPECT_EQ(run->generator->GetMaterialCount(), 1);
    // "<material=9>" takes up indices 0 to 11, so the letter 'm' is character 12.
    EXPECT_EQ(MaterialOf(*run, 12), 0);
}

TEST_F(LayoutTest, MoreCharactersThanSixteenBitIndicesReachAreCut)
{
    Font& font = MakeDejaVu(16);
    // With the closing line break, 16383 characters would need 65536 vertices, one more than
    // 65535. A cut to 16382 characters brings that down to 65532.
    const std::vector<uint16_t> text(16383, 'i');
    auto run = Lay(font, text, TextLayoutSettings());
    EXPECT_EQ(log.CountContaining("String too long for TextMeshGenerator. Cutting off characters."), 1u);
    EXPECT_EQ(run->generator->GetCharacterLimit(), 16382);
    // A short vertex array cuts silently.
    log.Clear();
    auto short_ = Lay(font, UTF16("abcdef"), TextLayoutSettings(), 12);
    // 12 vertices are three quads, and one of them goes to the closing line break, so two of the
    // six letters remain.
    EXPECT_EQ(short_->generator->GetCharacterLimit(), 2);
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(LayoutTest, LinesBeyondTheHeightLimitAreDropped)
{
    Font& font = MakeDejaVu(16);
    TextLayoutSettings settings;
    // A width of 0 sets no limit here: the words stay whole and give four lines once the height no
    // longer drops any.
    settings.extents = Vector2f(0, 40);
    auto run = Lay(font, "one\ntwo\nthree\nfour", settings);
    EXPECT_FALSE(run->fits);
    EXPECT_EQ(run->generator->GetLines().size(), 2u);
    // The two lines kept are "one\ntwo\n", 8 characters with their line breaks; the dropped lines
    // get no vertices.
    EXPECT_EQ(run->generator->GetVertexCount(), 8 * 4);
    settings.generateOutOfBounds = true;
    auto all = Lay(font, "one\ntwo\nthree\nfour", settings);
    // Keeping the lines outside the box does not change the verdict, so a caller can draw the
    // whole text and still learn that it was too tall.
    EXPECT_FALSE(all->fits);
    EXPECT_EQ(all->generator->GetLines().size(), 4u);
}

TEST_F(LayoutTest, AlignmentShiftsEachLineAgainstX0)
{
    Font& font = MakeDejaVu(16);
    TextLayoutSettings settings;
    settings.alignment = 2;
    auto run = Lay(font, "wide line\nx", settings);
    const Rectf rect = run->generator->GetTextRect();
    // With alignment 2, x 0 is the right edge of the text, so the rectangle reaches from -width to
    // 0.
    EXPECT_EQ(rect.x, -rect.width);
    // Both lines end at 0: the last character's cursor plus its width.
    EXPECT_FLOAT_EQ(run->Cursor(8).x + run->Width(8), 0.0f);
    EXPECT_FLOAT_EQ(run->Cursor(10).x + run->Width(10), 0.0f);
    settings.alignment = 1;
    auto centred = Lay(font, "ab", settings);
    // Cursor 2 is the closing line break, that is, the pen after 'b'. Centring puts the start and
    // end of the line equally far from 0.
    EXPECT_FLOAT_EQ(centred->Cursor(0).x, -centred->Cursor(2).x);
}

TEST_F(LayoutTest, KerningMovesThePenAtTheRequestedSize)
{
    Font& font = MakeDejaVu(16);
    auto plain = Lay(font, "AV");
    TextRendering::KerningPair pair;
    pair.first.first = 'A';
    pair.first.second = 'V';
    pair.second = -2.0f;
    // The pair changes the font itself, so the plain layout has to be made before this line.
    font.GetImpl().m_KerningValues.entries.push_back(pair);
    // The cursor is the pen before the character; the kerning moves its quad
    // and everything after it.
    auto kerned = Lay(font, "AV");
    EXPECT_FLOAT_EQ(kerned->Cursor(1).x, plain->Cursor(1).x);
    EXPECT_FLOAT_EQ(kerned->Quad(1)[0].position.x, plain->Quad(1)[0].position.x - 2.0f);
    EXPECT_FLOAT_EQ(kerned->Cursor(2).x, plain->Cursor(2).x - 2.0f);
    TextLayoutSettings large;
    large.fontSize = 32;
    auto doubled = Lay(font, "AV", large);
    // The pair is removed so that the next layout gives an unkerned baseline at size 32. The
    // kerning is stored for the font's size of 16, so -2 there becomes -4 at 32.
    font.GetImpl().m_KerningValues.entries.clear();
    auto doubledPlain = Lay(font, "AV", large);
    EXPECT_FLOAT_EQ(doubled->Cursor(2).x, doubledPlain->Cursor(2).x - 4.0f);
}

TEST_F(LayoutTest, TheMeshHoldsTheVerticesAndATriangleListPerMaterial)
{
    Font& font = MakeDejaVu(16);
    auto run = Lay(font, "a<material=1>b</material>", Rich());
    Mesh* mesh = nullptr;
    // The null pointer is replaced with a mesh that BuildMesh creates. It then belongs to the
    // test, which destroys it at the end.
    run->generator->BuildMesh(mesh, run->generator->GetTextRect());
    ASSERT_NE(mesh, nullptr);
    // The mesh takes the whole vertex array, including the collapsed tag characters and the
    // closing line break.
    EXPECT_EQ(mesh->GetVertexCount(), run->vertices.size());
    EXPECT_EQ(mesh->GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetHideFlags(), 61u);
    Object::DestroyObjectImmediately(mesh);
}

// The output of a set of layouts, kept for this FreeType.
TEST_F(LayoutTest, LayoutsMatchTheKeptOutput)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    // Names, texts and order of the entries below all go into the compared string, so adding or
    // moving one means the kept file must change with it.
    std::string out;
    out += Describe("empty", *Lay(font, ""));
    out += Describe("rich", *Lay(font, "a<b>b</b>c", Rich()));
    out += Describe("unclosed", *Lay(font, "<b>bold", Rich()));
    out += Describe("quad", *Lay(font, "x<quad material=2 x=0 y=0 width=0.5 height=1 size=20>y", Rich()));
    out += Describe("colour and size", *Lay(font, "<color=#ff000080>r</color>g<size=32>B</size>", Rich()));
    TextLayoutSettings narrow;
    narrow.extents = Vector2f(40, FLT_MAX);
    out += Describe("broken word", *Lay(font, "Incomprehensible", narrow));
    for (int32_t alignment : {0, 1, 2})
    {
        TextLayoutSettings wrapped;
        wrapped.extents = Vector2f(80, FLT_MAX);
        wrapped.alignment = alignment;
        out += Describe(("wrapped, alignment " + std::to_string(alignment)).c_str(), *Lay(font, "The quick brown fox jumps", wrapped));
    }
    out += Describe("tab", *Lay(font, "    \tX\tY"));
    TextLayoutSettings snapped;
    snapped.pixelCorrect = true;
    snapped.pixelScale = 2.0f;
    out += Describe("pixel scale 2", *Lay(font, "Hi there", snapped));
    TextLayoutSettings spaced;
    spaced.lineSpacing = 1.5f;
    out += Describe("line spacing 1.5", *Lay(font, "one\ntwo\n\nthree", spaced));
    TextLayoutSettings geometry;
    geometry.alignByGeometry = true;
    geometry.alignment = 1;
    out += Describe("by geometry", *Lay(font, "Wj", geometry));
    TextLayoutSettings boldItalic;
    boldItalic.fontStyle = 3;
    boldItalic.fontSize = 24;
    out += Describe("bold italic 24", *Lay(font, "Ag", boldItalic));
    // The FreeType version is part of the file name, because glyph sizes and texture coordinates
    // can differ from one version to another.
    EXPECT_TRUE(MatchesGoldenText(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/TextRendering/Golden/Layouts-" + kGoldenFreeTypeVersion + ".txt",
                                  out));
}
} // namespace

namespace
{
std::vector<FormatChange> Parse(const char* text)
{
    const std::vector<uint16_t> characters = UTF16(text);
    dynamic_array<FormatChange> changes(kMemTempAlloc);
    TextRendering::ParseRichTextTags(characters.data(), static_cast<int32_t>(characters.size()), changes);
    // The changes are copied out of the temporary allocation into a plain vector, so a test can
    // keep them after this function returns.
    return std::vector<FormatChange>(changes.begin(), changes.end());
}

TEST(RichTextTags, NamesFoldCaseAndQuotedValuesLoseTheirQuotes)
{
    const std::vector<FormatChange> changes = Parse("<COLOR='red'>x</Color>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].position, 0);
    // The length covers the whole tag from '<' to '>', quotes included: 13 characters. 'x' is then
    // at 13 and the closing tag at 14.
    EXPECT_EQ(changes[0].length, 13);
    EXPECT_EQ(changes[0].flags, TextRendering::kFormatColor);
    EXPECT_EQ(changes[0].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(changes[1].position, 14);
    // A closing change repeats the flag of the format it ends and adds kFormatClosing.
    EXPECT_EQ(changes[1].flags, TextRendering::kFormatColor | TextRendering::kFormatClosing);
    // A colour the parser rejects is white.
    EXPECT_EQ(Parse("<color=nonsense>x</color>")[0].color, ColorRGBA32(255, 255, 255, 255));
    // The last two hex digits are the alpha, and 80 in hex is 128.
    EXPECT_EQ(Parse("<color=#00ff0080>x</color>")[0].color, ColorRGBA32(0, 255, 0, 128));
}

TEST(RichTextTags, SizesAndMaterialsAreDecimal)
{
    std::vector<FormatChange> changes = Parse("<size=20>a<material=3>b</material></size>");
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_EQ(changes[1].material, 3);
    // A nested tag records just what it sets itself; the size around it does not show up in its
    // flags.
    EXPECT_EQ(changes[1].flags, TextRendering::kFormatMaterial);
}

TEST(RichTextTags, AQuadReadsItsAttributesAndClosesItself)
{
    const std::vector<FormatChange> changes = Parse("<quad x=0.25 y=0.5 width=0.125 height=2 material=3 color=#0000ff>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, TextRendering::kFormatQuad | TextRendering::kFormatMaterial | TextRendering::kFormatColor);
    EXPECT_EQ(changes[0].quad, Rectf(0.25f, 0.5f, 0.125f, 2.0f));
    EXPECT_EQ(changes[0].material, 3);
    EXPECT_EQ(changes[0].color, ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(changes[0].length, 65);
    // The closing change has the same flags plus kFormatClosing, but a length of 0, since no
    // characters in the text stand for it.
    EXPECT_EQ(changes[1].flags, changes[0].flags | TextRendering::kFormatClosing);
    EXPECT_EQ(changes[1].length, 0);
}

TEST(RichTextTags, WhatIsNoTagStaysText)
{
    EXPECT_TRUE(Parse("a<").empty());
    // Names must match in full: neither 'b' in "<bx>" nor "quad" in "<quadx>" is accepted as a
    // prefix. A quad without attributes is still a tag, while a closing tag with a value is not.
    EXPECT_TRUE(Parse("<bx>y").empty());
    EXPECT_FALSE(Parse("<quad>").empty());
    EXPECT_TRUE(Parse("<quadx>").empty());
    EXPECT_TRUE(Parse("</b=1>").empty());
    EXPECT_TRUE(Parse("<b>a</i>").empty());
}
} // namespace
