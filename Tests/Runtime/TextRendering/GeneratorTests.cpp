/*
 * Runs TextGenerator on short strings and checks the font size it settles on, its error value,
 * line and character records, vertices and extents. A test fills a TextGenerationSettings with
 * Box, changes a few fields and passes it to the Populate helper, which hands back a generator
 * that is already filled in. The best fit test compares that result with TextMeshGenerator run
 * directly through FitsAt, one size at a time. The static font tests use a hand-made one-glyph
 * font, so their expected numbers do not depend on FreeType.
 */
#include "Tests/Runtime/TextRendering/TextTestSupport.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRendering::Font;
using TextRendering::TextGenerationSettings;
using TextRendering::TextGenerator;

namespace
{
using GeneratorTest = TextTest;

// Pivot (0, 1) makes the box's top left corner the origin. With y up, the first line's top is then
// at 0 and later lines have negative y.
TextGenerationSettings Box(float width, float height)
{
    TextGenerationSettings settings;
    settings.extents = Vector2f(width, height);
    settings.pivot = Vector2f(0, 1);
    return settings;
}

// A null font is passed on as a null FontImpl, which lets a test reach the generator's own
// handling of a missing font. The error value comes back through the reference, the rest through
// the returned generator.
TextGenerator Populate(Font* font, const char* text, const TextGenerationSettings& settings, uint32_t& errors)
{
    TextGenerator generator;
    generator.Populate(core::string(text, kMemString), font != nullptr ? &font->GetImpl() : nullptr, settings, errors);
    return generator;
}

// A static font of size 10 with the one glyph 'a', 5 wide.
void MakeStaticSizeTen(Font& font)
{
    font.m_FontSize = 10;
    TextRendering::CharacterInfo glyph;
    glyph.index = 'a';
    // The rectangle is x, y, width, height, so a height of -8 takes the glyph from y 8 down to 0.
    glyph.vert = Rectf(0, 8, 5, -8);
    // Tests below rely on this advance: the second character of "aa" has its cursor at x 5.
    glyph.advance = 5.0f;
    font.GetImpl().m_CharacterRects.push_back(glyph);
    font.AwakeAfterLoad(1);
}

// Whether a plain layout of the text fits the box at the size.
bool FitsAt(Font& font, const char* text, const Vector2f& box, int32_t size)
{
    const std::vector<uint16_t> characters = UTF16(text);
    // One quad of four vertices per character and one more for the closing line break: the 23
    // characters of the best fit text need 96 vertices.
    std::vector<UIVertex> vertices(characters.size() * 4 + 4, DefaultUIVertex());
    TextRendering::TextLayoutSettings layout;
    layout.fontSize = size;
    // TextGenerator adds the same 0.0001 to its extents, as the 20.0001 expected for a width of 20
    // further down shows. Without it the two would measure slightly different boxes and could
    // disagree on a size that only just fits.
    layout.extents = Vector2f(box.x + 0.0001f, box.y + 0.0001f);
    layout.pixelCorrect = true;
    TextRendering::TextMeshGenerator generator(characters.data(), static_cast<int32_t>(characters.size()), font.GetImpl(), layout,
                                               vertices.data(), static_cast<int32_t>(vertices.size()));
    // Layout comes after Generate and returns whether the text stayed inside the extents.
    generator.Generate();
    return generator.Layout();
}

TEST_F(GeneratorTest, BestFitEndsAtTheLargestSizeThatFits)
{
    Font& font = MakeDejaVu(16);
    const char* text = "Best fit finds the size";
    const Vector2f box(170, 60);
    // The box is chosen so that the answer lies inside the range.
    int32_t largest = 0;
    // The expected size is found by trying each size from 10 to 40 and keeping the last one that
    // fits, so it owes nothing to the search inside TextGenerator.
    for (int32_t size = 10; size <= 40; ++size)
        if (FitsAt(font, text, box, size))
            largest = size;
    // An answer equal to 10 or 40 could also come from a search that merely stopped at a limit.
    // Being under 40 also keeps largest + 1 within the range tried above.
    ASSERT_GT(largest, 10);
    ASSERT_LT(largest, 40);
    ASSERT_FALSE(FitsAt(font, text, box, largest + 1));

    TextGenerationSettings settings = Box(box.x, box.y);
    settings.bestFit = true;
    settings.bestFitMinSize = 10;
    settings.bestFitMaxSize = 40;
    settings.fontSize = 16;
    uint32_t errors = 0;
    const TextGenerator generator = Populate(&font, text, settings, errors);
    EXPECT_TRUE(generator.valid);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(generator.fontSizeUsed, largest);
    if (IsGoldenFreeType())
    {
        // The exact number depends on glyph metrics, so it is checked for the golden FreeType
        // alone; the comparison with largest holds for other builds too.
        EXPECT_EQ(largest, 26);
    }
}

TEST_F(GeneratorTest, BothOverflowsTurnBestFitOff)
{
    Font& font = MakeDejaVu(16);
    TextGenerationSettings settings = Box(10, 10);
    settings.bestFit = true;
    settings.bestFitMinSize = 10;
    settings.bestFitMaxSize = 40;
    // 33 lies inside the best fit range but is neither of its ends, so getting it back shows that
    // the requested size was used without a search.
    settings.fontSize = 33;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    uint32_t errors = 0;
    EXPECT_EQ(Populate(&font, "overflowing", settings, errors).fontSizeUsed, 33);
    // With one overflow it still searches.
    settings.verticalOverflow = 0;
    // The 10 expected here is bestFitMinSize: the search ends at its lower limit for this small
    // box.
    EXPECT_EQ(Populate(&font, "overflowing", settings, errors).fontSizeUsed, 10);
}

// Without updateBounds the generator reports the box it was given, plus the small margin. With it,
// the width becomes that of the unwrapped line, while the height, which does not overflow, stays
// at 100.0001.
TEST_F(GeneratorTest, UpdateBoundsWithHorizontalOverflowTakesTheWidestLine)
{
    Font& font = MakeDejaVu(16);
    TextGenerationSettings settings = Box(20, 100);
    settings.horizontalOverflow = 1;
    uint32_t errors = 0;
    const TextGenerator kept = Populate(&font, "a rather wide line", settings, errors);
    EXPECT_FLOAT_EQ(kept.extentsWidth, 20.0001f);
    settings.updateBounds = true;
    const TextGenerator widened = Populate(&font, "a rather wide line", settings, errors);
    EXPECT_GT(widened.extentsWidth, 100.0f);
    EXPECT_FLOAT_EQ(widened.extentsHeight, 100.0001f);
    EXPECT_EQ(widened.lines.size(), 1u);
}

TEST_F(GeneratorTest, AnchorFourWithACentredPivotCentresTheText)
{
    Font& font = MakeDejaVu(16);
    TextGenerationSettings settings = Box(200, 100);
    settings.anchor = 4;
    // A pivot in the middle of the box puts the origin there, so centred text has to extend
    // equally far to both sides of 0.
    settings.pivot = Vector2f(0.5f, 0.5f);
    uint32_t errors = 0;
    const TextGenerator generator = Populate(&font, "Centre", settings, errors);
    ASSERT_TRUE(generator.valid);
    const UICharInfo& first = generator.characters[0];
    // The final record belongs to the closing line break. "Centre" gives 7 records, so the last
    // letter is at index 5, which is size() - 2.
    const UICharInfo& last = generator.characters[generator.characters.size() - 2];
    EXPECT_NEAR((first.cursorPos.x + last.cursorPos.x + last.charWidth) / 2, 0.0f, 1.0f);
    // The line's top and bottom straddle y 0, y up.
    const float top = generator.lines[0].topY;
    // The descent is negative below the baseline, so subtracting it adds to the height: an ascent
    // of 9 and a descent of -3 would give 12.
    const float height = font.GetImpl().m_Ascent - font.GetImpl().m_Descent;
    EXPECT_NEAR(top - height / 2, 0.0f, 1.0f);
}

TEST_F(GeneratorTest, PivotTopLeftPutsTheFirstLineAtTheOrigin)
{
    Font& font = MakeDejaVu(16);
    uint32_t errors = 0;
    const TextGenerator generator = Populate(&font, "Top\nleft", Box(200, 100), errors);
    ASSERT_EQ(generator.lines.size(), 2u);
    EXPECT_EQ(generator.lines[0].topY, 0.0f);
    EXPECT_LT(generator.lines[1].topY, 0.0f);
    EXPECT_EQ(generator.characters[0].cursorPos, Vector2f(0, 0));
    // "Top\nleft" has 8 characters, the line break included, and the closing line break makes 9
    // quads, or 36 vertices.
    EXPECT_EQ(generator.vertexCount, 9 * 4);
    EXPECT_EQ(generator.vertices.size(), 36u);
    // The first glyph's quad lies below its cursor, y up.
    EXPECT_LT(generator.vertices[3].position.y, 0.0f);
}

// The one character is the closing line break, which gets a record, a quad and a line even when
// there is no text before it.
TEST_F(GeneratorTest, EmptyTextIsOneCharacterOnOneLine)
{
    Font& font = MakeDejaVu(16);
    uint32_t errors = 0;
    const TextGenerator generator = Populate(&font, "", Box(100, 100), errors);
    EXPECT_TRUE(generator.valid);
    EXPECT_EQ(generator.vertexCount, 4);
    EXPECT_EQ(generator.GetCharacterCount(), 1);
    EXPECT_EQ(generator.lines.size(), 1u);
}

// Unlike empty text, a missing font does not even leave the closing line break behind.
TEST_F(GeneratorTest, NoFontIsErrorFourAndNothing)
{
    uint32_t errors = 0;
    const TextGenerator generator = Populate(nullptr, "text", Box(100, 100), errors);
    EXPECT_EQ(errors, 4u);
    EXPECT_FALSE(generator.valid);
    EXPECT_EQ(generator.GetCharacterCount(), 0);
    EXPECT_TRUE(generator.vertices.empty());
}

TEST_F(GeneratorTest, AStaticFontReportsSizeAndStyleOverrides)
{
    Font& font = MakeFont();
    MakeStaticSizeTen(font);
    TextGenerationSettings settings = Box(100, 100);
    uint32_t errors = 0;
    EXPECT_TRUE(Populate(&font, "aa", settings, errors).valid);
    EXPECT_EQ(errors, 0u);
    settings.fontSize = 20;
    settings.fontStyle = 1;
    const TextGenerator overridden = Populate(&font, "aa", settings, errors);
    // 3 is the bits 1 and 2 together, one for the size override and one for the style override.
    // Neither makes the result invalid.
    EXPECT_EQ(errors, 3u);
    EXPECT_TRUE(overridden.valid);
    // The advance stays at 5 although size 20 was asked of a size 10 font; scaling the glyph would
    // have put the second cursor at 10.
    EXPECT_EQ(overridden.characters[1].cursorPos.x, 5.0f);
}

// Asked for no size, a static font lays out at its own size whatever the
// scale factor: each line is its ascent minus its descent high.
TEST_F(GeneratorTest, AStaticFontAtSizeZeroMeasuresItsOwnLineHeightPerLine)
{
    Font& font = MakeFont();
    MakeStaticSizeTen(font);
    font.m_LineSpacing = 12.0f;
    font.GetImpl().m_Ascent = 9.0f;
    font.GetImpl().m_Descent = -3.0f;
    // The box has no height, so the heights expected below can come only from measuring the text,
    // with vertical overflow and updateBounds both on.
    TextGenerationSettings settings = Box(100, 0);
    settings.scaleFactor = 2.0f;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    uint32_t errors = 0;
    const TextGenerator one = Populate(&font, "aa", settings, errors);
    EXPECT_EQ(errors, 0u);
    ASSERT_TRUE(one.valid);
    EXPECT_FLOAT_EQ(one.extentsHeight, 12.0f);
    EXPECT_FLOAT_EQ(one.characters[1].cursorPos.x, 5.0f) << "glyphs keep the font's own advance";
    const TextGenerator two = Populate(&font, "a\na", settings, errors);
    ASSERT_TRUE(two.valid);
    EXPECT_FLOAT_EQ(two.extentsHeight, 24.0f);
}
} // namespace

namespace
{
// Looks at vertex positions, cursors, character widths and the two extents. A generator without
// vertices or characters is judged by its extents alone.
bool AllFinite(const TextGenerator& generator)
{
    for (const UIVertex& v : generator.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z))
            return false;
    for (const UICharInfo& c : generator.characters)
        if (!std::isfinite(c.cursorPos.x) || !std::isfinite(c.cursorPos.y) || !std::isfinite(c.charWidth))
            return false;
    return std::isfinite(generator.extentsWidth) && std::isfinite(generator.extentsHeight);
}

// Each case edits a fresh copy of the plain settings, so one bad value cannot carry over into the
// next case. The case name is added to each failure message, since the expectations are shared by
// the whole table.
TEST_F(GeneratorTest, NonFiniteAndHugeFloatsFromAScriptLayOutAsTheirDefaultsOrAtTheSizeLimit)
{
    Font& font = MakeDejaVu(16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::function<void(TextGenerationSettings&)> edit;
        int32_t sizeUsed;  // -1: the same as the untouched settings
        size_t lines = 2;  // extents of 0 (the default) hold no line
    };
    // An infinite scale factor counts as unset, but 3e38 is still a finite float and is therefore
    // applied: 16 times that is far beyond the limit, and the size ends at 500. The best fit case
    // ends at 12, its upper limit, because the 400 by 200 box has ample room for two short lines.
    const Case cases[] = {
        {"NaN scale factor", [&](TextGenerationSettings& s) { s.scaleFactor = nan; }, -1},
        {"infinite scale factor", [&](TextGenerationSettings& s) { s.scaleFactor = inf; }, -1},
        {"minus infinite scale factor", [&](TextGenerationSettings& s) { s.scaleFactor = -inf; }, -1},
        {"huge scale factor", [&](TextGenerationSettings& s) { s.scaleFactor = 3e38f; }, 500},
        {"NaN scale factor with best fit", [&](TextGenerationSettings& s) {
             s.scaleFactor = nan;
             s.bestFit = true;
             s.bestFitMinSize = 10;
             s.bestFitMaxSize = 12;
         }, 12},
        {"NaN extents", [&](TextGenerationSettings& s) { s.extents = Vector2f(nan, nan); }, -1, 0},
        {"infinite extents", [&](TextGenerationSettings& s) { s.extents = Vector2f(inf, -inf); }, -1, 0},
        {"zero extents, for comparison", [&](TextGenerationSettings& s) { s.extents = Vector2f(0, 0); }, -1, 0},
        {"NaN pivot", [&](TextGenerationSettings& s) { s.pivot = Vector2f(nan, inf); }, -1},
        {"NaN line spacing", [&](TextGenerationSettings& s) { s.lineSpacing = nan; }, -1},
    };
    const TextGenerationSettings plain = [] {
        TextGenerationSettings s = Box(400, 200);
        s.fontSize = 16;
        s.horizontalOverflow = 1;
        return s;
    }();
    uint32_t errors = 0;
    // The size of the untouched settings is measured instead of written down, and cases marked -1
    // are compared with it.
    const int32_t plainSize = Populate(&font, "two\nlines", plain, errors).fontSizeUsed;
    for (const Case& c : cases)
    {
        TextGenerationSettings settings = plain;
        c.edit(settings);
        const TextGenerator generator = Populate(&font, "two\nlines", settings, errors);
        EXPECT_TRUE(generator.valid) << c.name;
        EXPECT_EQ(generator.fontSizeUsed, c.sizeUsed < 0 ? plainSize : c.sizeUsed) << c.name;
        EXPECT_EQ(generator.lines.size(), c.lines) << c.name;
        EXPECT_TRUE(AllFinite(generator)) << c.name;
    }
}
} // namespace
