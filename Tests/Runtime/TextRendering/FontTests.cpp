#include "Tests/Runtime/TextRendering/TextTestSupport.h"

#include <algorithm>

#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::FontImpl;
using TextRendering::KerningPair;
using TextRendering::PerCharacterKerning;

namespace
{
// Fields that are not given, such as size, style and scale, keep the defaults of CharacterInfo.
CharacterInfo Glyph(uint32_t index, float advance, Rectf uv = Rectf(0, 0, 0, 0), Rectf vert = Rectf(0, 0, 0, 0))
{
    CharacterInfo info;
    info.index = index;
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    return info;
}

// The key is the ordered pair of characters, so (65, 86) and (86, 65) are two different entries.
KerningPair Kerning(uint16_t left, uint16_t right, float amount)
{
    KerningPair pair;
    pair.first.first = left;
    pair.first.second = right;
    pair.second = amount;
    return pair;
}

// A glyph record as another version stored it, with the advance under the
// name given; the type tree describes every element by one record, so
// version and name are the same for all.
int32_t s_StoredGlyphVersion = 2;
// These two outlive a test, so a test that changes one must set it back to 2 or "advance" before
// anything can end it early.
const char* s_StoredGlyphAdvanceName = "advance";

struct StoredGlyph
{
    // Declared as CharacterInfo, so that the stored tree carries the type name the font's own
    // glyph record has.
    DECLARE_SERIALIZE(CharacterInfo)
    uint32_t index = 0;
    Rectf uv = Rectf(0, 0, 0, 0);
    Rectf vert = Rectf(0, 0, 0, 0);
    float advance = 0.0f;
    bool flipped = false;
};

template <class TransferFunction>
void StoredGlyph::Transfer(TransferFunction& transfer)
{
    // The version comes from the variable, so the same record can pose as an older one without a
    // second struct.
    transfer.SetVersion(s_StoredGlyphVersion);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, s_StoredGlyphAdvanceName);
    transfer.Transfer(flipped, "flipped");
    // The bool is a single byte; the alignment pads the record to a multiple of four, as in the
    // bytes laid out by hand below.
    transfer.Align();
}

// A font as an older version stored it: version 4 and lower have no descent,
// version 3 and lower may carry a grid.
struct StoredFont
{
    // The defaults describe a current, static font. A test changes only what it is about.
    int32_t version = 5;
    core::string name{"old", kMemString};
    float lineSpacing = 0.0f;
    float fontSize = 16.0f;
    int32_t asciiStartOffset = 0;
    float tracking = 1.0f;
    int32_t convertCase = 0;
    dynamic_array<StoredGlyph> rects{kMemTempAlloc};
    float pixelScale = 0.1f;
    float ascent = 0.0f;
    float descent = 0.0f;
    bool grid = false;
    int32_t countX = 0;
    int32_t countY = 0;
    dynamic_array<PerCharacterKerning> advances{kMemTempAlloc};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(tracking, "m_Tracking");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(rects, "m_CharacterRects");
        // Aligned after the array, so the fields that follow start on a multiple of four.
        transfer.Align();
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Transfer(ascent, "m_Ascent");
        // The fields depend on the version, so the tree built from this record really lacks what
        // that version did not have.
        if (version >= 5)
            transfer.Transfer(descent, "m_Descent");
        if (version <= 3)
        {
            transfer.Transfer(grid, "m_GridFont");
            transfer.Align();
            // The counts and advances are stored only when the grid flag is set, so here the
            // layout depends on a value as well as on the version.
            if (grid)
            {
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                transfer.Transfer(advances, "m_PerCharacterKerning");
            }
        }
    }
};

using FontTest = TextTest;

TEST_F(FontTest, ConstructionAndResetGiveTheDocumentedDefaults)
{
    Font& font = MakeFont();
    const FontImpl& impl = font.GetImpl();
    EXPECT_EQ(font.GetFontSize(), 0);
    // A new font has a line spacing of 0.1, not 0, and is static, with blocks of size 1 until an
    // atlas is set up.
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 0.1f);
    EXPECT_EQ(impl.m_Tracking, 1.0f);
    EXPECT_EQ(impl.m_CharacterSpacing, 0);
    EXPECT_EQ(impl.m_CharacterPadding, 1);
    EXPECT_FLOAT_EQ(impl.m_PixelScale, 0.1f);
    EXPECT_EQ(impl.m_TexWidth, 256);
    EXPECT_EQ(impl.m_TexHeight, 256);
    EXPECT_EQ(impl.m_BlockIndex, 0);
    EXPECT_EQ(impl.m_BlockSize, 1);
    EXPECT_FALSE(font.IsDynamic());
    const CharacterInfo glyph;
    // The highest index marks a glyph that has none; the cache later gives such a glyph its
    // position in the table.
    EXPECT_EQ(glyph.index, 0xFFFFFFFFu);
    EXPECT_EQ(glyph.scale, 1.0f);
    EXPECT_FALSE(glyph.flipped);
    EXPECT_STREQ(Font::GetTypeRecordStatic()->className, "Font");
}

TEST_F(FontTest, WritesTheFormLaidOutByHand)
{
    // Nearly every field gets a value unlike its neighbours', so that two swapped fields would
    // change the bytes.
    Font& font = MakeFont();
    font.SetName("f");
    font.m_LineSpacing = 12.5f;
    font.m_FontSize = 16;
    FontImpl& impl = font.GetImpl();
    impl.m_AsciiStartOffset = 32;
    impl.m_CharacterRects.push_back(Glyph(1, 7.0f, Rectf(0.5f, 0.25f, 0.125f, 0.0625f), Rectf(1, 9, 6, -9)));
    impl.m_CharacterRects.back().flipped = true;
    impl.m_KerningValues.entries.push_back(Kerning(65, 86, -1.5f));
    impl.m_Ascent = 10.0f;
    impl.m_Descent = -2.0f;
    impl.m_DefaultStyle = 2;
    impl.m_FontNames.push_back(core::string("Arial", kMemString));
    impl.m_FontRenderingMode = 3;

    Bytes expected;
    // Name, line spacing, material, font size and texture. A reference takes 12 bytes, an Int and
    // an Int64, both zero when it points to nothing. The font size is an integer in memory but is
    // stored as a float.
    expected.Text("f").Int(FloatBits(12.5f)).Int(0).Int64(0).Int(FloatBits(16.0f)).Int(0).Int64(0);
    // Start offset 32, tracking 1, character spacing 0, padding 1 and case conversion 0.
    expected.Int(32).Int(FloatBits(1.0f)).Int(0).Int(1).Int(0);
    // The number of glyphs, then the index and the uv of the single one; its quad, advance and
    // flag follow in the next statement.
    expected.Int(1).Int(1).Int(FloatBits(0.5f)).Int(FloatBits(0.25f)).Int(FloatBits(0.125f)).Int(FloatBits(0.0625f));
    expected.Int(FloatBits(1)).Int(FloatBits(9)).Int(FloatBits(6)).Int(FloatBits(-9)).Int(FloatBits(7)).BoolAligned(true);
    // One pair. The two characters are 16 bits each with the low byte first, so 65 and 86 become
    // 65, 0, 86, 0 and fill four bytes without padding.
    expected.Int(1).Raw({65, 0, 86, 0}).Int(FloatBits(-1.5f));
    // Pixel scale, no font data, ascent, descent, default style 2, one font name, no fallback
    // fonts and rendering mode 3. An empty array is just its count of 0.
    expected.Int(FloatBits(0.1f)).Int(0).Int(FloatBits(10)).Int(FloatBits(-2)).Int(2).Int(1).Text("Arial").Int(0).Int(3);
    EXPECT_EQ(WriteObject(font), expected.data);
}

TEST_F(FontTest, TheTypeTreeNamesTheFieldsInOrder)
{
    Font& font = MakeFont();
    TypeTree tree;
    BuildObjectTree(tree, font);
    std::vector<std::string> fields;
    // Visits only the direct children of the root; nested records are checked further down.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    const std::vector<std::string> expected = {
        "m_Name:string",          "m_LineSpacing:float",    "m_DefaultMaterial:PPtr<Material>", "m_FontSize:float",
        "m_Texture:PPtr<Texture>", "m_AsciiStartOffset:int", "m_Tracking:float",                 "m_CharacterSpacing:int",
        "m_CharacterPadding:int", "m_ConvertCase:int",      "m_CharacterRects:vector",          "m_KerningValues:map",
        "m_PixelScale:float",     "m_FontData:vector",      "m_Ascent:float",                   "m_Descent:float",
        "m_DefaultStyle:unsigned int", "m_FontNames:vector", "m_FallbackFonts:vector",          "m_FontRenderingMode:int",
    };
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    // The glyph record and the kerning pair as they are named.
    std::vector<std::string> nested;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, static_cast<uint32_t>(i));
        // Elements of an array stand at depth 3 and their fields at 4 and 5. Leaving out the other
        // depths makes the names of one record follow each other directly, which the searches
        // below need.
        if (cursor.GetNode().m_Depth >= 3 && cursor.GetNode().m_Depth <= 5)
            nested.push_back(std::to_string(cursor.GetNode().m_Depth) + " " + cursor.Name() + ":" + cursor.Type());
    }
    const std::vector<std::string> glyph = {"3 data:CharacterInfo", "4 index:unsigned int", "4 uv:Rectf", "5 x:float"};
    // std::search finds the expected names only as one unbroken run, so the order inside the
    // record is checked as well as the names.
    EXPECT_TRUE(std::search(nested.begin(), nested.end(), glyph.begin(), glyph.end()) != nested.end());
    const std::vector<std::string> pair = {"3 data:pair", "4 first:pair", "5 first:UInt16", "5 second:UInt16", "4 second:float"};
    EXPECT_TRUE(std::search(nested.begin(), nested.end(), pair.begin(), pair.end()) != nested.end());
}

TEST_F(FontTest, AStreamWrittenFontReadsBackByteForByteAndByItsTree)
{
    Font& font = MakeFont();
    font.SetName("round trip");
    font.m_LineSpacing = 3.0f;
    font.m_FontSize = 11;
    FontImpl& impl = font.GetImpl();
    impl.m_CharacterRects.push_back(Glyph(3, 2.0f));
    // A glyph without an index must come back as such. If reading replaced the marker by a
    // position, the bytes written again would differ.
    impl.m_CharacterRects.push_back(Glyph(0xFFFFFFFFu, 4.0f));
    impl.m_KerningValues.entries.push_back(Kerning(1, 2, 0.5f));
    impl.m_FontData.push_back('x');
    // Names of one and three letters make the writer pad, so the padding is part of the round
    // trip.
    impl.m_FontNames.push_back(core::string("A", kMemString));
    impl.m_FontNames.push_back(core::string("Bee", kMemString));
    impl.m_FallbackFonts.push_back(PPtr<Font>(font.GetInstanceID()));
    const std::vector<uint8_t> bytes = WriteObject(font);

    Font& read = MakeFont();
    // The number of bytes read must be the whole length, so nothing is left over or skipped.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    EXPECT_EQ(WriteObject(read), bytes);
    EXPECT_EQ(read.GetFontSize(), 11);
    EXPECT_EQ(read.GetImpl().m_CharacterRects.size(), 2u);

    TypeTree tree;
    BuildObjectTree(tree, font);
    Font& byTree = MakeFont();
    // The second way of reading goes by the tree instead of the fixed order, and must give the
    // same font.
    ReadObjectByTree(byTree, tree, bytes);
    EXPECT_EQ(WriteObject(byTree), bytes);
}

TEST_F(FontTest, ADynamicFontWritesNoGlyphsAndDropsTheStoredOnes)
{
    Font& font = MakeFont();
    FontImpl& impl = font.GetImpl();
    // The value -2 makes the font dynamic. Its glyphs can be rendered again from the face, so they
    // are not stored.
    impl.m_ConvertCase = -2;
    for (uint32_t i = 0; i < 5; ++i)
        impl.m_CharacterRects.push_back(Glyph(i, 1.0f));
    const std::vector<uint8_t> bytes = WriteObject(font);
    // The name, line spacing, material, size, texture and five ints, then the empty array.
    ASSERT_GE(bytes.size(), 64u);
    EXPECT_EQ(bytes[60], 0);

    // Stored glyphs of a dynamic font are read and thrown away.
    impl.m_ConvertCase = 0;
    // Writing as a dynamic font left the glyphs in memory, so the same font, made static again,
    // now writes all five.
    const std::vector<uint8_t> withGlyphs = WriteObject(font);
    Font& read = MakeFont();
    // The target is already dynamic before reading, and the stored data says so too.
    read.GetImpl().m_ConvertCase = -2;
    StoredFont stored;
    stored.convertCase = -2;
    // Three default glyphs in the stored data give the reader something to drop.
    stored.rects.resize_initialized(3, StoredGlyph());
    ReadObjectUnderStoredLayout(read, stored);
    EXPECT_TRUE(read.IsDynamic());
    EXPECT_TRUE(read.GetImpl().m_CharacterRects.empty());
    // A static font keeps them.
    Font& kept = MakeFont();
    ReadObject<StreamReadTransfer>(kept, withGlyphs);
    EXPECT_EQ(kept.GetImpl().m_CharacterRects.size(), 5u);
}

TEST_F(FontTest, AVersion1FontGetsOneAddedToItsLineSpacing)
{
    StoredFont stored;
    stored.version = 1;
    stored.lineSpacing = 0.2f;
    Font& font = MakeFont();
    ReadObjectUnderStoredLayout(font, stored);
    // 0.2 + 1 = 1.2. The addition belongs to version 1 alone, as the second half shows.
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 1.2f);
    // Version 2 keeps it.
    stored.version = 2;
    Font& later = MakeFont();
    ReadObjectUnderStoredLayout(later, stored);
    EXPECT_FLOAT_EQ(later.GetLineSpacing(), 0.2f);
}

TEST_F(FontTest, AVersion4FontGetsItsDescentFromAscentAndLineSpacing)
{
    StoredFont stored;
    stored.version = 4;
    stored.ascent = 10.0f;
    stored.lineSpacing = 12.0f;
    Font& font = MakeFont();
    ReadObjectUnderStoredLayout(font, stored);
    // The descent is the ascent less the line spacing: 10 - 12 = -2.
    EXPECT_FLOAT_EQ(font.GetImpl().m_Descent, -2.0f);
    stored.version = 5;
    // Differs from the -2 that the formula would give, since ascent and line spacing are
    // unchanged. Reading -3 shows that a stored descent is kept.
    stored.descent = -3.0f;
    Font& current = MakeFont();
    ReadObjectUnderStoredLayout(current, stored);
    EXPECT_FLOAT_EQ(current.GetImpl().m_Descent, -3.0f);
}

TEST_F(FontTest, AGlyphOfAnotherVersionAdvancesByItsWidth)
{
    StoredFont stored;
    StoredGlyph old;
    old.vert = Rectf(0, 0, 6, -8);
    // Must be ignored: in the old version the width of the quad, 6, becomes the advance.
    old.advance = 99.0f;
    stored.rects.push_back(old);
    s_StoredGlyphVersion = 1;
    Font& font = MakeFont();
    ReadObjectUnderStoredLayout(font, stored);
    // Set back before the ASSERT below, which would leave the test at once if it failed.
    s_StoredGlyphVersion = 2;
    ASSERT_EQ(font.GetImpl().m_CharacterRects.size(), 1u);
    EXPECT_EQ(font.GetImpl().m_CharacterRects[0].advance, 6.0f);
}

TEST_F(FontTest, AStoredGlyphWidthIsReadAsItsAdvance)
{
    StoredFont stored;
    StoredGlyph renamed;
    // The quad is 3 wide and the stored value is 5, so the result tells a renamed field from an
    // advance taken from the quad.
    renamed.vert = Rectf(0, 0, 3, -3);
    renamed.advance = 5.0f;
    stored.rects.push_back(renamed);
    s_StoredGlyphAdvanceName = "width";
    Font& font = MakeFont();
    ReadObjectUnderStoredLayout(font, stored);
    s_StoredGlyphAdvanceName = "advance";
    ASSERT_EQ(font.GetImpl().m_CharacterRects.size(), 1u);
    EXPECT_EQ(font.GetImpl().m_CharacterRects[0].advance, 5.0f);
}

TEST_F(FontTest, AGridFontOf16By16CellsGets256Glyphs)
{
    StoredFont stored;
    stored.version = 3;
    stored.grid = true;
    stored.countX = 16;
    stored.countY = 16;
    stored.asciiStartOffset = 32;
    PerCharacterKerning first, second;
    // Pairs name the character code, not the cell: 49 less the start offset of 32 is cell 17.
    first.first = 32 + 17;
    first.second = 0.25f;
    second.first = 32 + 17;
    second.second = 0.5f; // the last pair of the cell wins
    stored.advances.push_back(first);
    stored.advances.push_back(second);
    Font& font = MakeFont();
    ReadObjectUnderStoredLayout(font, stored);
    const FontImpl& impl = font.GetImpl();
    // The number of columns with its sign turned round. It stays in the pixel scale until
    // AwakeAfterLoad can divide by the texture width.
    EXPECT_EQ(impl.m_PixelScale, -16.0f);
    ASSERT_EQ(impl.m_CharacterRects.size(), 256u);
    // With 16 cells in a row, cell 17 is column 1 of row 1.
    const CharacterInfo& cell = impl.m_CharacterRects[17];
    EXPECT_EQ(cell.index, 17u);
    // Column 1 of 16 starts at 1 / 16 = 0.0625. Rows count down from the top while uv goes up, so
    // row 1 has its lower edge at 1 - 2 / 16 = 0.875.
    EXPECT_FLOAT_EQ(cell.uv.x, 0.0625f);
    EXPECT_FLOAT_EQ(cell.uv.y, 0.875f);
    EXPECT_FLOAT_EQ(cell.uv.width, 0.0625f);
    EXPECT_FLOAT_EQ(cell.uv.height, 0.0625f);
    // Still in cell units, one wide and one high; pixels come later.
    EXPECT_EQ(cell.vert, Rectf(0, 0, 1, -1));
    EXPECT_EQ(cell.advance, 0.5f);
    // A cell without a pair advances by one full cell.
    EXPECT_EQ(impl.m_CharacterRects[18].advance, 1.0f);
    // Version 4 has no grid.
    stored.version = 4;
    Font& later = MakeFont();
    ReadObjectUnderStoredLayout(later, stored);
    EXPECT_TRUE(later.GetImpl().m_CharacterRects.empty());
}

TEST_F(FontTest, AGridThatCannotBeLaidOutGivesNoGlyphsAndAnErrorNamingTheFont)
{
    // No columns, a negative number of rows, and 200 x 200 = 40000 cells, which are refused as
    // well.
    const std::pair<int32_t, int32_t> grids[] = {{0, 4}, {4, -1}, {200, 200}};
    for (const auto& [x, y] : grids)
    {
        // Cleared for each grid, so the count of 1 belongs to that grid alone.
        log.Clear();
        StoredFont stored;
        stored.version = 3;
        stored.name = core::string("Pixel", kMemString);
        stored.grid = true;
        stored.countX = x;
        stored.countY = y;
        Font& font = MakeFont();
        ReadObjectUnderStoredLayout(font, stored);
        EXPECT_TRUE(font.GetImpl().m_CharacterRects.empty()) << x << " x " << y;
        EXPECT_EQ(log.CountContaining("Font 'Pixel' has a grid of " + std::to_string(x) + " x " + std::to_string(y) + " cells"), 1u);
    }
}

TEST_F(FontTest, GridDataIsScaledByTheTextureWidthWhenAwake)
{
    StoredFont stored;
    stored.version = 3;
    stored.grid = true;
    stored.countX = 4;
    stored.countY = 2;
    stored.lineSpacing = 1.0f;
    Font& font = MakeFont();
    ReadObjectUnderStoredLayout(font, stored);
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatAlpha8, 0, 1, -1));
    // The texture must be set before AwakeAfterLoad, which takes its width to work out the scale.
    font.m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font.AwakeAfterLoad(1);
    const FontImpl& impl = font.GetImpl();
    // 4 cells across 64 pixels: a pixel is 1/16 of a cell.
    EXPECT_FLOAT_EQ(impl.m_PixelScale, 4.0f / 64.0f);
    ASSERT_EQ(impl.m_CharacterRects.size(), 8u);
    // One cell divided by the scale is 1 / (4 / 64) = 16 pixels. The advance and the line spacing,
    // both 1 before, are converted in the same way.
    EXPECT_EQ(impl.m_CharacterRects[0].vert, Rectf(0, 0, 16, -16));
    EXPECT_FLOAT_EQ(impl.m_CharacterRects[0].advance, 16.0f);
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 16.0f);
    // 4 x 2 = 8 cells, and each is already in the cache, so lookups work as soon as the font is
    // awake.
    EXPECT_EQ(impl.GetCharacterCache().size(), 8u);
}

TEST_F(FontTest, GridDataWithoutATextureOrWithAnEmptyOneTakesPixelScale1)
{
    for (bool withTexture : {false, true})
    {
        StoredFont stored;
        stored.version = 3;
        stored.grid = true;
        stored.countX = 2;
        stored.countY = 2;
        stored.lineSpacing = 3.0f;
        Font& font = MakeFont();
        ReadObjectUnderStoredLayout(font, stored);
        if (withTexture)
            font.m_Texture = PPtr<Texture>(Make()->GetInstanceID()); // no pixels: width 0
        font.AwakeAfterLoad(1);
        // With no width to divide by, the scale becomes 1 and the quads and line spacing keep the
        // values they were read with.
        EXPECT_EQ(font.GetImpl().m_PixelScale, 1.0f) << withTexture;
        EXPECT_EQ(font.GetImpl().m_CharacterRects[0].vert, Rectf(0, 0, 1, -1));
        EXPECT_EQ(font.GetLineSpacing(), 3.0f);
    }
}

TEST_F(FontTest, KerningReadOutOfOrderIsSortedAndFoundByBothCharacters)
{
    Font& font = MakeFont();
    FontImpl& impl = font.GetImpl();
    // Put in out of order on purpose; the writer stores the entries as they stand and reading
    // sorts them.
    impl.m_KerningValues.entries.push_back(Kerning(86, 65, 2.0f));
    impl.m_KerningValues.entries.push_back(Kerning(65, 86, -1.5f));
    impl.m_KerningValues.entries.push_back(Kerning(65, 84, -1.0f));
    const std::vector<uint8_t> bytes = WriteObject(font);
    Font& read = MakeFont();
    ReadObject<StreamReadTransfer>(read, bytes);
    const FontImpl& sorted = read.GetImpl();
    ASSERT_EQ(sorted.m_KerningValues.entries.size(), 3u);
    // Sorted by left character, then by right: (65, 84), (65, 86), (86, 65).
    EXPECT_EQ(sorted.m_KerningValues.entries[0].first.second, 84);
    float amount = 0.0f;
    EXPECT_TRUE(sorted.GetKerning(65, 86, amount));
    EXPECT_EQ(amount, -1.5f);
    EXPECT_TRUE(sorted.GetKerning(86, 65, amount));
    EXPECT_EQ(amount, 2.0f);
    // Here 65 does occur as a left character, but not with 65 on its right, so a match on one half
    // is not enough.
    EXPECT_FALSE(sorted.GetKerning(65, 65, amount));
    EXPECT_FALSE(sorted.GetKerning(90, 90, amount));
    EXPECT_TRUE(sorted.HasKerning());
}

TEST_F(FontTest, TheRemapVisitsMaterialTextureAndFallbacks)
{
    Font& font = MakeFont();
    font.m_DefaultMaterial = PPtr<Material>(11);
    font.m_Texture = PPtr<Texture>(12);
    font.GetImpl().m_FallbackFonts.push_back(PPtr<Font>(13));
    font.GetImpl().m_FallbackFonts.push_back(PPtr<Font>(14));
    std::vector<InstanceID> ids;
    for (const auto& visit : RemapObject(font))
        ids.push_back(visit.first);
    // Material first, then texture, then the fallback fonts in list order.
    EXPECT_EQ(ids, (std::vector<InstanceID>{11, 12, 13, 14}));
}

// A static font of size 16: 'A' and 'B' from offset 32.
class StaticFontTest : public TextTest
{
protected:
    // The font is filled in first and awakened last, because AwakeAfterLoad builds the cache from
    // the glyph table as it is at that moment.
    StaticFontTest() : font(MakeFont())
    {
        font.m_FontSize = 16;
        FontImpl& impl = font.GetImpl();
        impl.m_AsciiStartOffset = 32;
        impl.m_Tracking = 2.0f;
        // The table holds indices after the start offset is taken off, so 'A' is 65 - 32 = 33. The
        // lookups in the tests pass the plain character.
        impl.m_CharacterRects.push_back(Glyph('A' - 32, 7.0f, Rectf(0, 0, 0.5f, 0.5f), Rectf(0, 10, 7, -10)));
        impl.m_CharacterRects.push_back(Glyph('B' - 32, 8.0f, Rectf(0.5f, 0, 0.5f, 0.5f), Rectf(1, 10, 6, -10)));
        font.AwakeAfterLoad(1);
    }
    // A reference to the font that MakeFont returned; this class does not delete it.
    Font& font;
};

TEST_F(StaticFontTest, AnotherSizeIsReportedAndTheFontSizeGlyphFound)
{
    FontImpl& impl = font.GetImpl();
    uint32_t report = 0;
    Rectf vert, uv;
    // Starts as true, so the check below shows that the lookup wrote it.
    bool flipped = true;
    EXPECT_TRUE(impl.GetCharacterInfo('A', 20, 0, vert, uv, flipped, &report, 1.0f));
    // A static font has one size, so a request for 20 still gives the glyph of size 16, and bit 1
    // of the report tells the caller that the size was not met.
    EXPECT_EQ(report, 1u);
    EXPECT_EQ(vert, Rectf(0, 10, 7, -10));
    EXPECT_FALSE(flipped);
    // 0 means the font's own size, so neither 0 nor 16 is reported.
    for (int32_t size : {0, 16})
    {
        report = 0;
        EXPECT_TRUE(impl.GetCharacterInfo('A', size, 0, vert, uv, flipped, &report, 1.0f));
        EXPECT_EQ(report, 0u) << size;
    }
    report = 0;
    EXPECT_TRUE(impl.HasCharacterInfo('B', 16, 1, &report, 1.0f));
    // Bit 2 stands for the style: bold was asked for and the plain glyph was found.
    EXPECT_EQ(report, 2u);
    EXPECT_EQ(impl.GetCharacterCache()[0].size, 16);
}

TEST_F(StaticFontTest, AbsentGlyphsGiveZeroRectanglesAndWidth)
{
    FontImpl& impl = font.GetImpl();
    // Filled with ones, so that the zeros below must come from the failed lookup. A caller may
    // therefore use the rectangles without looking at the result.
    Rectf vert(1, 1, 1, 1), uv(1, 1, 1, 1);
    bool flipped = true;
    EXPECT_FALSE(impl.GetCharacterInfo('Z', 0, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_EQ(vert, Rectf(0, 0, 0, 0));
    EXPECT_EQ(uv, Rectf(0, 0, 0, 0));
    EXPECT_FALSE(flipped);
    EXPECT_EQ(impl.GetCharacterWidth('Z', 0, 0, nullptr, 1.0f), 0.0f);
    EXPECT_FALSE(font.HasCharacter('Z'));
    EXPECT_TRUE(font.HasCharacter('A'));
}

TEST_F(StaticFontTest, WidthsAreAdvancesTimesTracking)
{
    // 8 * 2 = 16.
    EXPECT_EQ(font.GetImpl().GetCharacterWidth('B', 0, 0, nullptr, 1.0f), 16.0f);
}

TEST_F(StaticFontTest, StaticGlyphsAreFoundAtAnyPixelScale)
{
    Rectf vert, uv;
    bool flipped;
    EXPECT_TRUE(font.GetImpl().GetCharacterInfo('A', 0, 0, vert, uv, flipped, nullptr, 2.5f));
    // 7 * 2 = 14, the same as at scale 1; the scale asked for does not change a static glyph.
    EXPECT_EQ(font.GetImpl().GetCharacterWidth('A', 0, 0, nullptr, 0.5f), 14.0f);
}

TEST_F(StaticFontTest, CaseConversionWorksOnTheLowByte)
{
    FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = 1;
    EXPECT_EQ(impl.ConvertCharacterIndex('a'), 'A' - 32);
    EXPECT_EQ(impl.ConvertCharacterIndex('A'), 'A' - 32);
    EXPECT_EQ(impl.ConvertCharacterIndex(0x161), 'A' - 32); // 0x61 is 'a'
    // 0xE9 is 233, which as a signed byte is -23; it has no upper case here and the offset is then
    // taken off, so the index can be negative.
    EXPECT_EQ(impl.ConvertCharacterIndex(0xE9), -23 - 32);   // a signed byte
    impl.m_ConvertCase = 2;
    EXPECT_EQ(impl.ConvertCharacterIndex('A'), 'a' - 32);
    impl.m_ConvertCase = 0;
    // Without conversion the whole code is kept: 353 - 32 = 321.
    EXPECT_EQ(impl.ConvertCharacterIndex(0x161), 0x161 - 32);
}

TEST_F(FontTest, TheCacheTakesPositionsForMissingIndicesAndKeepsTheFirstOfAKey)
{
    Font& font = MakeFont();
    font.m_FontSize = 12;
    FontImpl& impl = font.GetImpl();
    impl.m_CharacterRects.push_back(Glyph(0xFFFFFFFFu, 1.0f)); // index 0
    impl.m_CharacterRects.push_back(Glyph(0, 2.0f));           // the same key: dropped
    impl.m_CharacterRects.push_back(Glyph(0xFFFFFFFFu, 3.0f)); // index 2
    CharacterInfo bold = Glyph(2, 4.0f);
    bold.style = 1;
    impl.m_CharacterRects.push_back(bold);
    CharacterInfo large = Glyph(2, 5.0f);
    large.size = 40;
    impl.m_CharacterRects.push_back(large);
    // Five glyphs go in and four come out. The two without an index become 0 and 2, their places
    // in the table, and the second glyph then repeats the key of the first.
    impl.BuildCharacterCache();
    const dynamic_array<CharacterInfo>& cache = impl.GetCharacterCache();
    ASSERT_EQ(cache.size(), 4u);
    std::vector<float> advances;
    for (const CharacterInfo& info : cache)
        advances.push_back(info.advance);
    // Index, then size ascending, then style descending.
    EXPECT_EQ(advances, (std::vector<float>{1.0f, 4.0f, 3.0f, 5.0f}));
    // A glyph stored without a size takes the font's, so requests in the font's own size find it.
    EXPECT_EQ(cache[0].size, 12);
}

TEST_F(FontTest, AddedGlyphsGoToTheTableAndTheCache)
{
    Font& font = MakeFont();
    font.m_FontSize = 10;
    FontImpl& impl = font.GetImpl();
    impl.m_AsciiStartOffset = 30;
    impl.AddCharacterInfo(Rectf(0, 0, 1, 1), Rectf(0, 5, 4, -5), 'c', true, 0, 2, 6.0f, 1.5f);
    ASSERT_EQ(impl.m_CharacterRects.size(), 1u);
    // 99 - 30 = 69: the character is converted to an index before it is stored.
    EXPECT_EQ(impl.m_CharacterRects[0].index, static_cast<uint32_t>('c' - 30));
    // The size was passed as 0 and is stored as the font's 10, so that later lookups meet the same
    // key.
    EXPECT_EQ(impl.m_CharacterRects[0].size, 10);
    ASSERT_EQ(impl.GetCharacterCache().size(), 1u);
    EXPECT_TRUE(impl.GetCharacterCache()[0].flipped);
    EXPECT_EQ(impl.GetCharacterCache()[0].scale, 1.5f);
}

TEST_F(FontTest, TheTextureIsTheFontsOwnElseNone)
{
    Font& font = MakeFont();
    // Without a texture the font gives the empty instance ID.
    EXPECT_EQ(font.GetImpl().GetTexture(), kInstanceIDNone);
    Texture2D* texture = Make();
    font.m_Texture = PPtr<Texture>(texture->GetInstanceID());
    EXPECT_EQ(font.GetImpl().GetTexture(), texture->GetInstanceID());
}
} // namespace
