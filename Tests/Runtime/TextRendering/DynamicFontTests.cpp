/*
 * Checks how a dynamic font turns face data into glyphs in an atlas texture: loading, rendering,
 * packing, growing, caching and the search for a face. A typical test builds a font, asks for text
 * or one character, then reads the cache entry, the packer, the pixels, the device's calls or the
 * log. Glyphs stay in the font between requests, so the order of requests decides what is rendered
 * and where it lands. Exact pixel sizes depend on the FreeType build, so such checks run only with
 * the golden one.
 */
#include "Tests/Runtime/TextRendering/TextTestSupport.h"

#include <algorithm>
#include <set>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Support/Images/GoldenImage.h"

using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::FontImpl;
using TextRendering::GlyphBitmap;

namespace
{
using DynamicFontTest = TextTest;

// Null means that no glyph is stored under exactly this key. The code goes through the font's own
// index conversion, and the size must be the real one: a glyph requested with size 0 in a font of
// size 16 is found under 16.
const CharacterInfo* Cached(const FontImpl& impl, int32_t code, int32_t size, int32_t style = 0, float scale = 1.0f)
{
    return impl.FindCachedCharacter(TextRendering::CharacterKey{static_cast<uint32_t>(impl.ConvertCharacterIndex(code)), size, style, scale});
}

// The length goes along with the pointer, so the text needs no terminator. Size 0 stands for the
// font's own size.
bool Cache(Font& font, const std::vector<uint16_t>& text, int32_t size = 0, int32_t style = 0, float scale = 1.0f)
{
    return font.GetImpl().CacheFontForText(text.data(), static_cast<int32_t>(text.size()), size, style, nullptr, scale);
}

TEST_F(DynamicFontTest, LoadingTakesTheFamilyAndTheLineMetricsOfTheFace)
{
    Font& font = MakeDejaVu(16);
    const FontImpl& impl = font.GetImpl();
    // The checks down to the log hold for any FreeType build; the metrics after the skip are exact
    // values of the golden one.
    EXPECT_TRUE(font.IsDynamic());
    ASSERT_EQ(impl.m_FontNames.size(), 1u);
    EXPECT_EQ(impl.m_FontNames[0], core::string("DejaVu Sans"));
    EXPECT_EQ(log.Entries().size(), 0u);
    SKIP_UNLESS_GOLDEN_FREETYPE();
    EXPECT_FLOAT_EQ(impl.m_Ascent, 14.851562f);
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 18.625f);
}

TEST_F(DynamicFontTest, AFontWithoutNamesReportsItAndLooksForArialAfterItsFamily)
{
    // Built by hand, because this test needs a font that holds face data but no names. Everything
    // must be set before AwakeAfterLoad, which reads the data, fills in the names and reports.
    Font& font = MakeFont();
    font.m_FontSize = 16;
    FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontData.assign(DejaVuSansData().data(), DejaVuSansData().data() + DejaVuSansData().size());
    font.m_Texture = PPtr<Texture>(Make()->GetInstanceID());
    font.AwakeAfterLoad(1);
    EXPECT_EQ(log.CountContaining("Font does not contain font names!"), 1u);
    ASSERT_EQ(impl.m_FontNames.size(), 2u);
    // The family read from the face comes first, so it is preferred to the general fallback behind
    // it.
    EXPECT_EQ(impl.m_FontNames[0], core::string("DejaVu Sans"));
    EXPECT_EQ(impl.m_FontNames[1], core::string("Arial"));
}

// A font's bytes come from its file: bytes no face reads from are damaged
// data, which the run reports with status 1; a whole face counts nothing.
TEST_F(DynamicFontTest, BytesThatHoldNoFaceCountAsDamagedData)
{
    const std::vector<char>& face = DejaVuSansData();
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
        uint32_t errors;
    };
    // The sfnt header is 12 bytes, its table count at bytes 4 and 5 (big-endian).
    std::vector<char> noTables(face.begin(), face.begin() + 12);
    // A full copy of the face in which just the table count is wiped, so the size and all other
    // bytes stay plausible.
    std::vector<char> noTableCount = face;
    noTableCount[4] = noTableCount[5] = 0;
    const Case cases[] = {
        {"the whole face", face, 0},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, 1},
        {"the sfnt header only", noTables, 1},
        {"an OpenType tag and nothing else", {'O', 'T', 'T', 'O', 0, 0, 0, 0}, 1},
        {"a table count of 0", noTableCount, 1},
    };
    // Each case gets a font of its own; only the bytes differ. The name is given so that the
    // missing-names report of the test above plays no part.
    for (const Case& c : cases)
    {
        Font& font = MakeFont();
        font.m_FontSize = 16;
        FontImpl& impl = font.GetImpl();
        impl.m_ConvertCase = kDynamicFontConvertCase;
        impl.m_FontData.assign(c.bytes.data(), c.bytes.data() + c.bytes.size());
        impl.m_FontNames.push_back(core::string("Named", kMemString));
        font.m_Texture = PPtr<Texture>(Make()->GetInstanceID());
        // The error count and the log run on from case to case, so both are read before loading
        // and compared by their difference: 0 for the whole face, 1 for each damaged one.
        const uint32_t before = GetLoadedDataErrorCount();
        const size_t logged = log.CountContaining("Failed to load font from memory");
        font.AwakeAfterLoad(1);
        EXPECT_EQ(log.CountContaining("Failed to load font from memory") - logged, c.errors) << c.what;
        EXPECT_EQ(GetLoadedDataErrorCount() - before, c.errors) << c.what;
    }
}

TEST_F(DynamicFontTest, DataThatIsNoFontIsReported)
{
    Font& font = MakeFont();
    font.m_FontSize = 16;
    FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    const char notAFont[] = "not a font";
    // The - 1 leaves out the terminating zero, so the font gets the 10 visible characters.
    impl.m_FontData.assign(notAFont, notAFont + sizeof(notAFont) - 1);
    impl.m_FontNames.push_back(core::string("Nothing", kMemString));
    font.m_Texture = PPtr<Texture>(Make()->GetInstanceID());
    font.AwakeAfterLoad(1);
    EXPECT_EQ(log.CountContaining("Failed to load font from memory"), 1u);
    // Nothing renders, and nothing breaks.
    EXPECT_TRUE(Cache(font, UTF16("abc")));
    // A character without a face still gets a cache entry, with advance 0. That is why caching
    // reports success here and callers find a glyph of no width.
    const CharacterInfo* a = Cached(impl, 'a', 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->advance, 0.0f);
}

TEST_F(DynamicFontTest, TheFirstRebuildMakesFourBlocksOf128)
{
    Font& font = MakeDejaVu(16);
    const FontImpl& impl = font.GetImpl();
    // Blocks of 128 in an atlas of 256 x 256 make two columns and two rows.
    EXPECT_EQ(impl.m_TexWidth, 256);
    EXPECT_EQ(impl.m_TexHeight, 256);
    EXPECT_EQ(impl.m_BlockSize, 128);
    EXPECT_EQ(impl.m_BlockIndex, 0);
    Texture2D* texture = static_cast<Texture2D*>(impl.GetTexturePointer());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataHeight(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    int32_t x = 0, y = 0;
    // Blocks are numbered along the row first: block 3 is column 3 % 2 = 1 and row 3 / 2 = 1, so
    // it starts at (128, 128), while block 1 starts at (128, 0).
    impl.GetBlockOrigin(3, x, y);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 128);
    impl.GetBlockOrigin(1, x, y);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 0);
}

TEST_F(DynamicFontTest, PaddingReservesABorderAndTheNextPositionsFollowTheGlyph)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    FontImpl& impl = font.GetImpl();
    // 'H' at 16 renders 10 x 12.
    ASSERT_TRUE(impl.AddCharacterToTexture('H', 16, 0, 1.0f));
    ASSERT_EQ(impl.m_Packer.GetPlaced().size(), 1u);
    const TextRendering::PackedRect placed = impl.m_Packer.GetPlaced()[0];
    // A border of one pixel on each side: 10 + 2 = 12 wide and 12 + 2 = 14 high.
    EXPECT_EQ(placed.width, 12);
    EXPECT_EQ(placed.height, 14);
    std::vector<std::pair<int32_t, int32_t>> free;
    for (const TextRendering::PackerPoint& p : impl.m_Packer.GetFreePositions())
        free.emplace_back(p.x, p.y);
    // After a glyph is placed at the origin, the packer offers two corners: right of it at (12, 0)
    // and past its height at (0, 14).
    EXPECT_EQ(free, (std::vector<std::pair<int32_t, int32_t>>{{12, 0}, {0, 14}}));
    const CharacterInfo* h = Cached(impl, 'H', 16);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->flipped);
    // The uv rectangle includes the border. It starts at row 14 and has a negative height, so it
    // runs back to row 0.
    EXPECT_EQ(h->uv, Rectf(0, 14.0f / 256, 12.0f / 256, -14.0f / 256));
    // The quad includes the border too, which keeps it the same size as the uv area: 12 wide, from
    // 13 down to 13 - 14 = -1.
    EXPECT_EQ(h->vert, Rectf(0, 13, 12, -14));
    EXPECT_EQ(h->advance, 12.0f);
    // Spacing widens the reservation but not the uv.
    impl.m_CharacterSpacing = 3;
    ASSERT_TRUE(impl.AddCharacterToTexture('N', 16, 0, 1.0f));
    // 10 pixels of glyph, 2 of border and 3 of spacing make 15. The uv stays at 12, so the spacing
    // is never sampled.
    EXPECT_EQ(impl.m_Packer.GetPlaced()[1].width, 15);
    EXPECT_EQ(Cached(impl, 'N', 16)->uv.width, 12.0f / 256);
}

TEST_F(DynamicFontTest, AWideGlyphIsStoredAQuarterTurnRound)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    FontImpl& impl = font.GetImpl();
    // The double low line renders 10 wide and 4 high.
    GlyphBitmap source;
    ASSERT_TRUE(TextRendering::RenderGlyphBitmap(impl, 0x2017, 16, 0, 1.0f, source));
    ASSERT_EQ(source.width, 10);
    ASSERT_EQ(source.rows, 4);
    // A packed copy of the rows without the pitch, so that pixel (x, y) is at y * 10 + x. It is
    // taken before AddCharacterToTexture renders the glyph again, so the comparison below does not
    // lean on the bitmap's pointer.
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < source.rows; ++y)
        pixels.insert(pixels.end(), source.pixels + y * source.pitch, source.pixels + y * source.pitch + source.width);

    ASSERT_TRUE(impl.AddCharacterToTexture(0x2017, 16, 0, 1.0f));
    const CharacterInfo* glyph = Cached(impl, 0x2017, 16);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->flipped);
    // Turned, the 10 x 4 glyph is 4 x 10, and with the border 6 x 12. The uv below has this turned
    // shape, and the flipped flag tells the reader of the entry to turn it back.
    EXPECT_EQ(impl.m_Packer.GetPlaced()[0].width, 6);
    EXPECT_EQ(impl.m_Packer.GetPlaced()[0].height, 12);
    EXPECT_EQ(glyph->uv, Rectf(0, 12.0f / 256, 6.0f / 256, -12.0f / 256));
    // The quad keeps the unturned shape.
    EXPECT_EQ(glyph->vert, Rectf(-2, 1, 12, -6));
    const uint8_t* atlas = static_cast<Texture2D*>(impl.GetTexturePointer())->GetTextureData()->GetImageData(0);
    int32_t mismatches = 0;
    // Walks the turned glyph, 4 wide and 10 high, inside the border. Stored pixel (0, 0) must be
    // source row 3, column 9, which is index 39 of the copy; stored pixel (3, 9) must be index 0.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 4; ++x)
            mismatches += atlas[(y + 1) * 256 + (x + 1)] != pixels[(3 - x) * 10 + (9 - y)];
    EXPECT_EQ(mismatches, 0);
    // The padding stays empty.
    EXPECT_EQ(atlas[0], 0);
    // Column 5 of row 11 is the far corner of the 6 x 12 reservation.
    EXPECT_EQ(atlas[5 + 11 * 256], 0);
}

TEST_F(DynamicFontTest, ControlCharactersAreNeverRendered)
{
    Font& font = MakeDejaVu(16);
    // Four codes below 32 and one letter. Only the letter may reach the cache and the glyph table,
    // and the request as a whole still succeeds.
    const std::vector<uint16_t> text = {'\t', '\n', 1, 31, 'a'};
    ASSERT_TRUE(Cache(font, text));
    const FontImpl& impl = font.GetImpl();
    ASSERT_EQ(impl.GetCharacterCache().size(), 1u);
    EXPECT_NE(Cached(impl, 'a', 16), nullptr);
    EXPECT_EQ(impl.m_CharacterRects.size(), 1u);
}

TEST_F(DynamicFontTest, CachedGlyphsAreNotRenderedAgain)
{
    // With false the font takes the direct path, on which glyph pixels go to the device as
    // uploads. Counting those calls shows whether anything was rendered again.
    Font& font = MakeDejaVu(16, false);
    ASSERT_TRUE(Cache(font, UTF16("abcabc")));
    const size_t uploads = device.LogOf({"UploadTextureSubData2D"}).size();
    // Six characters, but three distinct keys.
    EXPECT_EQ(font.GetImpl().GetCharacterCache().size(), 3u);
    ASSERT_TRUE(Cache(font, UTF16("cab")));
    EXPECT_EQ(device.LogOf({"UploadTextureSubData2D"}).size(), uploads);
    // Another size or style is another glyph.
    ASSERT_TRUE(Cache(font, UTF16("a"), 20));
    ASSERT_TRUE(Cache(font, UTF16("a"), 0, 1));
    // The three letters from before, plus 'a' at size 20 and 'a' in style 1 at the font's own
    // size.
    EXPECT_EQ(font.GetImpl().GetCharacterCache().size(), 5u);
}

TEST_F(DynamicFontTest, TheDirectPathClearsAndUploadsThroughTheDevice)
{
    Font& font = MakeDejaVu(16, false);
    // Making the font has already uploaded once, before any text is asked for.
    std::vector<std::string> uploads = Calls("UploadTextureSubData2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The zero fill: the whole atlas, format 61.
    EXPECT_NE(uploads[0].find("65536, 0, 0, 0, 256, 256, 61"), std::string::npos) << uploads[0];
    // One new glyph adds one upload.
    ASSERT_TRUE(Cache(font, UTF16("H")));
    uploads = Calls("UploadTextureSubData2D");
    ASSERT_EQ(uploads.size(), 2u);
    // An if instead of a skip, so the number of uploads is checked with any FreeType and only the
    // exact size needs the golden one.
    if (IsGoldenFreeType())
    {
        // 120 bytes are the 10 x 12 pixels of 'H', written at (1, 1), inside the border. The
        // border itself is not sent, since the zero fill has already cleared it.
        EXPECT_NE(uploads[1].find("120, 0, 1, 1, 10, 12, 61"), std::string::npos) << uploads[1];
    }
}

TEST_F(DynamicFontTest, AFullAtlasGrowsAndKeepsEveryGlyphOfTheText)
{
    Font& font = MakeDejaVu(32);
    FontImpl& impl = font.GetImpl();
    // 150 characters in 256 x 256 pixels leave about 436 pixels each, a square of less than 21 a
    // side, which is too little at size 32. The atlas therefore has to grow during this one
    // request.
    std::vector<uint16_t> text;
    for (uint16_t c = 0x21; c < 0x21 + 150; ++c)
        text.push_back(c);
    ASSERT_TRUE(Cache(font, text));
    EXPECT_GT(impl.m_TexWidth * impl.m_TexHeight, 256 * 256);
    Texture2D* texture = static_cast<Texture2D*>(impl.GetTexturePointer());
    // The texture must be resized together with the font's own dimensions, because uv values are
    // fractions of them.
    EXPECT_EQ(texture->GetDataWidth(), impl.m_TexWidth);
    EXPECT_EQ(texture->GetDataHeight(), impl.m_TexHeight);
    // Glyphs placed before the growth must be there as well as those placed after it.
    for (uint16_t c : text)
        EXPECT_NE(Cached(impl, c, 32), nullptr) << c;
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(DynamicFontTest, GrowingDoublesTheShorterSideAndWidensBlocks)
{
    Font& font = MakeDejaVu(16);
    FontImpl& impl = font.GetImpl();
    // The sides are equal, so the height doubles. Four times 10 is 40, whose next power of two,
    // 64, is below the current 128, and a block does not shrink.
    impl.GrowTexture(10);
    EXPECT_EQ(impl.m_TexWidth, 256);
    EXPECT_EQ(impl.m_TexHeight, 512);
    EXPECT_EQ(impl.m_BlockSize, 128);
    impl.GrowTexture(40); // next power of two of 160: 256
    // The width is now the shorter side, 256 against 512, so it is the one to double.
    EXPECT_EQ(impl.m_TexWidth, 512);
    EXPECT_EQ(impl.m_BlockSize, 256);
    impl.GrowTexture(1000); // never wider than the atlas
    EXPECT_EQ(impl.m_TexHeight, 1024);
    // Four times 1000 would ask for 4096, but the block is held to the width of 512.
    EXPECT_EQ(impl.m_BlockSize, 512);
}

TEST_F(DynamicFontTest, TextNeedingMoreThanTheLimitReportsOncePerRequestAndKeepsTheLimit)
{
    Font& font = MakeDejaVu(16, false);
    // 200 characters at size 500 in 4096 x 4096 pixels leave a square of about 289 a side for
    // each, so the text cannot fit even at the limit.
    std::vector<uint16_t> text;
    for (uint16_t c = 0x100; c < 0x100 + 200; ++c)
        text.push_back(c);
    const char* message = "Failed to update dynamic font (DejaVu) texture; all the needed characters do not fit onto a single texture (max "
                          "size 4096). Try using less text or a smaller font size.";
    EXPECT_FALSE(Cache(font, text, 500));
    EXPECT_EQ(log.CountContaining(message), 1u);
    EXPECT_EQ(font.GetImpl().m_TexWidth, 4096);
    EXPECT_EQ(font.GetImpl().m_TexHeight, 4096);
    // The same request again fails again and adds one more message, while the atlas, already at
    // the limit, does not grow.
    EXPECT_FALSE(Cache(font, text, 500));
    EXPECT_EQ(log.CountContaining(message), 2u);
    EXPECT_EQ(font.GetImpl().m_TexWidth, 4096);
    EXPECT_EQ(font.GetImpl().m_TexHeight, 4096);
}

TEST_F(DynamicFontTest, TheLimitIsTheDeviceMaximumWhenSmaller)
{
    // Must be set before the font is made, because loading builds the atlas and reads the limit.
    // The blocks wanted at first would need 256, hence the report during loading.
    Caps().maxTextureSize = 128;
    Font& font = MakeDejaVu(16);
    EXPECT_EQ(log.CountContaining("(max size 128)"), 1u);
    EXPECT_EQ(font.GetImpl().m_TexWidth, 128);
    // The next rebuild works at the limit.
    EXPECT_TRUE(font.RebuildDynamicTexture());
    EXPECT_EQ(static_cast<Texture2D*>(font.GetImpl().GetTexturePointer())->GetDataWidth(), 128);
}

TEST_F(DynamicFontTest, BoldAndItalicAreMadeWhenTheFaceHasNone)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    FontImpl& impl = font.GetImpl();
    GlyphBitmap plain, bold, italic;
    ASSERT_TRUE(TextRendering::RenderGlyphBitmap(impl, 'H', 0, 0, 1.0f, plain));
    const int32_t plainWidth = plain.width;
    ASSERT_TRUE(TextRendering::RenderGlyphBitmap(impl, 'H', 0, 1, 1.0f, bold));
    // Three pixels wider than the plain 10, and the advance grows by the same 3, from 12 to 15, so
    // bold letters do not run into each other.
    EXPECT_EQ(bold.width, 13);
    EXPECT_EQ(bold.advance, 15.0f);
    ASSERT_TRUE(TextRendering::RenderGlyphBitmap(impl, 'H', 0, 2, 1.0f, italic));
    EXPECT_EQ(italic.width, 13);
    // Slanting widens the glyph but leaves its number of rows alone.
    EXPECT_EQ(italic.rows, plain.rows);
    EXPECT_EQ(plainWidth, 10);
    // The default style is added to every request but not to the key.
    impl.m_DefaultStyle = 1;
    ASSERT_TRUE(impl.AddCharacterToTexture('H', 16, 0, 1.0f));
    // Looked up with style 0, as requested, yet the advance is the 15 of the bold glyph. A changed
    // default style therefore does not show in the key of an entry.
    EXPECT_EQ(Cached(impl, 'H', 16)->advance, 15.0f);
}

TEST_F(DynamicFontTest, ARenderingScaleGivesFontUnitsAtTheFontSize)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    GlyphBitmap doubled;
    // Scale 2 renders at twice the pixels, but the quad is divided by the scale again: 18 / 2 = 9.
    // The advance of 12 is the one the unscaled glyph has.
    ASSERT_TRUE(TextRendering::RenderGlyphBitmap(font.GetImpl(), 'H', 16, 0, 2.0f, doubled));
    EXPECT_EQ(doubled.width, 18);
    EXPECT_EQ(doubled.vert.width, 9.0f);
    EXPECT_EQ(doubled.advance, 12.0f);
}

TEST_F(DynamicFontTest, RenderingModes)
{
    Font& font = MakeDejaVu(16);
    FontImpl& impl = font.GetImpl();
    impl.m_FontRenderingMode = 2;
    GlyphBitmap mono;
    ASSERT_TRUE(TextRendering::RenderGlyphBitmap(impl, 'a', 0, 0, 1.0f, mono));
    std::set<uint8_t> values;
    // Rows are pitch bytes apart, which may be more than the width, so only the first width bytes
    // of a row are looked at.
    for (int32_t y = 0; y < mono.rows; ++y)
        for (int32_t x = 0; x < mono.width; ++x)
            values.insert(mono.pixels[y * mono.pitch + x]);
    // Mode 2 gives no grey: each pixel is fully off or fully on, and both must occur.
    EXPECT_EQ(values, (std::set<uint8_t>{0, 255}));
    for (int32_t mode : {0, 1, 3})
    {
        impl.m_FontRenderingMode = mode;
        GlyphBitmap grey;
        EXPECT_TRUE(TextRendering::RenderGlyphBitmap(impl, 'a', 0, 0, 1.0f, grey)) << mode;
    }
    // Checked before the unknown mode is set, so it proves that the four known modes log nothing.
    EXPECT_EQ(log.Entries().size(), 0u);
    impl.m_FontRenderingMode = 7;
    GlyphBitmap unknown;
    // An unknown mode is reported but does not stop the glyph from being rendered.
    EXPECT_TRUE(TextRendering::RenderGlyphBitmap(impl, 'a', 0, 0, 1.0f, unknown));
    EXPECT_EQ(log.CountContaining("Unknown font rendering mode."), 1u);
}

TEST_F(DynamicFontTest, ASpaceIsPlacedEmptyWithItsAdvanceAndAMissingCharacterWithNone)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    FontImpl& impl = font.GetImpl();
    ASSERT_TRUE(impl.AddCharacterToTexture(' ', 16, 0, 1.0f));
    const CharacterInfo* space = Cached(impl, ' ', 16);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->advance, 5.0f);
    // The bitmap of a space is empty, so only the border is reserved: 0 + 2 = 2.
    EXPECT_EQ(impl.m_Packer.GetPlaced()[0].width, 2);
    // A private-use code no face maps.
    ASSERT_TRUE(impl.AddCharacterToTexture(0xE123, 16, 0, 1.0f));
    // The call succeeds and leaves an entry, so the code counts as handled although it has neither
    // pixels nor advance.
    EXPECT_EQ(Cached(impl, 0xE123, 16)->advance, 0.0f);
}

// Records what the platform is asked.
struct SystemFontQuestions
{
    // Swaps the process-wide lookup function for one that notes its question. The old services are
    // copied first, or the destructor would have nothing to put back.
    SystemFontQuestions()
    {
        current = this;
        saved = TextRendering::GetSystemFontServices();
        TextRendering::GetSystemFontServices().findSystemFont = [](const char* family, bool bold, bool italic,
                                                                    TextRendering::SystemFontAnswer&) {
            // The style flags become " b" and " i" behind the family, so one string holds the
            // whole question.
            current->asked.push_back(std::string(family) + (bold ? " b" : "") + (italic ? " i" : ""));
            // Answering false makes the search go on to its next candidate, which brings the whole
            // order to light.
            return false;
        };
    }
    ~SystemFontQuestions() { TextRendering::GetSystemFontServices() = saved; }
    // The lambda captures nothing and reaches the recorder through this pointer, so one recorder
    // at a time can be in use.
    static SystemFontQuestions* current;
    TextRendering::SystemFontServices saved;
    std::vector<std::string> asked;
};
SystemFontQuestions* SystemFontQuestions::current = nullptr;

TEST_F(DynamicFontTest, AStyledNameWithoutAFaceIsSearchedAsTheFamilyWithTheStyleThenPlain)
{
    Font& font = MakeFont();
    FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontNames.push_back(core::string("Arial Bold Italic", kMemString));
    SystemFontQuestions questions;
    // The style asked for is 0, so the bold and italic in the second question come from the words
    // of the name.
    EXPECT_EQ(TextRendering::FindFaceForCharacter(impl, impl.m_FontNames, 0, 'a'), nullptr);
    ASSERT_GE(questions.asked.size(), 4u);
    EXPECT_EQ(questions.asked[0], "Arial Bold Italic");
    EXPECT_EQ(questions.asked[1], "Arial b i");
    EXPECT_EQ(questions.asked[2], "Arial");
    // Then the fallback families, from "Arial" on.
    EXPECT_EQ(questions.asked[3], "Arial");
    EXPECT_EQ(questions.asked.back(), "LastResort");
}

TEST_F(DynamicFontTest, ThePlatformsAnswerIsOpenedAndIndexed)
{
    Font& font = MakeFont();
    FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontNames.push_back(core::string("Sans Substitute", kMemString));
    SystemFontQuestions questions;
    // Replaces the recorder's own function with one that finds a face. The destructor still
    // restores the services saved at the start.
    TextRendering::GetSystemFontServices().findSystemFont = [](const char* family, bool, bool, TextRendering::SystemFontAnswer& answer) {
        SystemFontQuestions::current->asked.push_back(family);
        // The answer names another family than the one asked for, and the face is accepted all the
        // same.
        answer.family = core::string("DejaVu Sans", kMemString);
        answer.path = core::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kMemString);
        return true;
    };
    EXPECT_NE(TextRendering::FindFaceForCharacter(impl, impl.m_FontNames, 0, 'a'), nullptr);
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"Sans Substitute"}));
    // The face stays open in the font: the platform is not asked again.
    EXPECT_NE(TextRendering::FindFaceForCharacter(impl, impl.m_FontNames, 0, 'b'), nullptr);
    EXPECT_EQ(questions.asked.size(), 1u);
}

TEST_F(DynamicFontTest, FallbackFontAssetsLendTheirFaces)
{
    Font& dejaVu = MakeDejaVu(16);
    Font& font = MakeFont();
    FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    impl.m_FontNames.push_back(core::string("DejaVu Sans", kMemString));
    // The font has no data of its own, just a name equal to the family of the font in its fallback
    // list, from which the face is then taken.
    impl.m_FallbackFonts.push_back(PPtr<Font>(dejaVu.GetInstanceID()));
    EXPECT_NE(TextRendering::FindFaceForCharacter(impl, impl.m_FontNames, 0, 'a'), nullptr);
    // Its own line metrics come from the lent face.
    float ascent = 0.0f, line = 0.0f;
    EXPECT_TRUE(TextRendering::GetFaceLineMetrics(impl, impl.m_FontNames, 16, ascent, line));
    // The ascents can be compared because both are for size 16.
    EXPECT_FLOAT_EQ(ascent, dejaVu.GetImpl().m_Ascent);
}

TEST_F(DynamicFontTest, TheFallbackFamiliesEndWithLastResort)
{
    const dynamic_array<core::string>& families = TextRendering::GetOSFallbackFamilies();
    // Stops the test before index 8 is read from a list that is too short.
    ASSERT_GE(families.size(), 10u);
    EXPECT_EQ(families[0], core::string("Arial"));
    EXPECT_EQ(families[8], core::string("Nirmala UI"));
    EXPECT_EQ(families.back(), core::string("LastResort"));
}

TEST_F(DynamicFontTest, TheFreeTypeVersionIsKnown)
{
    EXPECT_TRUE(TextRendering::IsFreeTypeInitialized());
    EXPECT_FALSE(TextRendering::GetFreeTypeVersion().empty());
}

TEST_F(DynamicFontTest, TheAtlasMatchesItsKeptImage)
{
    SKIP_UNLESS_GOLDEN_FREETYPE();
    Font& font = MakeDejaVu(16);
    // The three requests fill the atlas in this order, so a change to a text, a size, a style or
    // the order changes the picture. Style 3 is bold and italic together, 1 + 2.
    ASSERT_TRUE(Cache(font, UTF16("The quick brown fox jumps over the lazy dog. 0123456789")));
    ASSERT_TRUE(Cache(font, UTF16("Bold & italic!"), 24, 3));
    ASSERT_TRUE(Cache(font, UTF16("SMALL caps"), 10));
    const FontImpl& impl = font.GetImpl();
    const TextureData* data = static_cast<Texture2D*>(impl.GetTexturePointer())->GetTextureData();
    ASSERT_NE(data, nullptr);
    const int32_t width = impl.m_TexWidth, height = impl.m_TexHeight;
    // Grey coverage on opaque pixels; the atlas's first row at the top.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const uint8_t* atlas = data->GetImageData(0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Turns the rows over: atlas row y goes to buffer row height - 1 - y, so with a height
            // of 256, row 0 goes to row 255. The cast makes the product a size_t before it is
            // multiplied further.
            uint8_t* out = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            out[0] = out[1] = out[2] = atlas[y * width + x];
            out[3] = 255;
        }
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/TextRendering/Golden/DejaVuAtlas.png", "DejaVuAtlas", width,
                                   height, rgba));
}
} // namespace
