/*
 * Lays out one text for scripts and stores its quads, characters and lines relative to the pivot
 * with y up. Populate cleans the settings, derives the limits and the pixel size, then runs a new
 * TextMeshGenerator over the text in a loop. With best fit the loop bisects the size, and each
 * trial is a full layout; only the last pass reaches the code that publishes results. That code
 * turns the measured rectangle into an offset and applies it to all stored positions while
 * flipping y.
 */
#include "Runtime/TextRendering/TextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Core/Math/FiniteValues.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRendering
{
namespace
{
// Keeps limits slightly above the extents against rounding.
constexpr float kExtentsSlack = 0.0001f;

// A script may hand in any float; each one the layout multiplies, floors or
// divides by is finite, or the setting's default.
TextGenerationSettings FiniteSettings(const TextGenerationSettings& s)
{
    const TextGenerationSettings defaults;
    TextGenerationSettings finite = s;
    finite.scaleFactor = FiniteOr(s.scaleFactor, defaults.scaleFactor);
    finite.lineSpacing = FiniteOr(s.lineSpacing, defaults.lineSpacing);
    finite.extents = Vector2f(FiniteOr(s.extents.x, defaults.extents.x), FiniteOr(s.extents.y, defaults.extents.y));
    finite.pivot = Vector2f(FiniteOr(s.pivot.x, defaults.pivot.x), FiniteOr(s.pivot.y, defaults.pivot.y));
    return finite;
}

// Where the text rectangle goes so that the anchor sits on the pivot.
Vector2f GetAnchorOffset(const Vector2f& extents, const Rectf& rect, int32_t anchor, const Vector2f& pivot)
{
    // An anchor outside 0..8 keeps both at zero, so only the pivot moves the text.
    float x0 = 0.0f, y0 = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        // Anchors run row by row from the top left: 5 is column 2, row 1.
        const int32_t column = anchor % 3, row = anchor / 3;
        x0 = column == 0 ? 0.0f : column == 1 ? extents.x / 2 : extents.x;
        y0 = row == 0 ? -rect.y : row == 1 ? (extents.y - rect.height) / 2 - rect.y : extents.y - (rect.y + rect.height);
    }
    const float x = x0 - pivot.x * extents.x;
    // The pivot counts y from the bottom while the layout runs down, hence 1 - pivot.y. With
    // extents 100 x 50, anchor 4, pivot (0.5, 0.5) and a rectangle at y 0 of height 20, y0 is 15
    // and y is -10; after the flip the text spans 10 to -10.
    const float y = y0 - (1.0f - pivot.y) * extents.y;
    // Rounds to whole units, halves upwards.
    return Vector2f(std::floor(x + 0.5f), std::floor(y + 0.5f));
}
} // namespace

TextGenerator::TextGenerator() : vertices(kMemFont), characters(kMemFont), lines(kMemFont) {}

void TextGenerator::Populate(const core::string& text, FontImpl* font, const TextGenerationSettings& s, uint32_t& errors)
{
    const UTF16String characterText(text.c_str(), kMemTempAlloc);
    Populate(characterText.GetText(), characterText.GetLength(), text.size(), font, s, errors);
}

void TextGenerator::Populate(const uint16_t* text, int32_t length, size_t utf8Length, FontImpl* font, const TextGenerationSettings& settings,
                             uint32_t& errors)
{
    const TextGenerationSettings s = FiniteSettings(settings);
    errors = 0;
    // Stays false on an early return: arrays of an earlier call may remain, but GetCharacterCount
    // answers 0.
    valid = false;
    if (font == nullptr)
    {
        errors = kTextGeneratorErrorNoFont;
        return;
    }
    const int32_t alignment = s.anchor >= 0 && s.anchor <= 8 ? s.anchor % 3 : 0;

    // Finite factors can still overflow to infinity; the limits stay numbers.
    const float width = Clamp(s.extents.x * s.scaleFactor + kExtentsSlack, -FLT_MAX, FLT_MAX);
    const float height = Clamp(s.extents.y * s.scaleFactor + kExtentsSlack, -FLT_MAX, FLT_MAX);
    // An overflowing direction gets no practical limit. The finite width and height are kept for
    // the extents below, so FLT_MAX never enters the anchor arithmetic.
    const float widthLimit = s.horizontalOverflow == 1 ? FLT_MAX : width;
    const float heightLimit = s.verticalOverflow == 1 ? FLT_MAX : height;

    int32_t fontSize = s.fontSize;
    // Size 0 means the font's own size, for dynamic fonts only.
    if (fontSize == 0 && font->IsDynamic())
        fontSize = font->GetOwner().m_FontSize;

    // With both directions overflowing there is no limit to fit the text to.
    const bool bestFit = s.bestFit && !(s.verticalOverflow == 1 && s.horizontalOverflow == 1);
    // Takes the larger of the two sizes, so a maximum below the minimum collapses the range to the
    // minimum.
    int32_t hi = std::min(kMaxFontPixelSize, FloorToInt32Saturated(static_cast<double>(std::max(s.bestFitMinSize, s.bestFitMaxSize)) * s.scaleFactor));
    int32_t lo = std::min(kMaxFontPixelSize, FloorToInt32Saturated(static_cast<double>(s.bestFitMinSize) * s.scaleFactor));
    const int32_t requested = std::min(kMaxFontPixelSize, FloorToInt32Saturated(static_cast<double>(fontSize) * s.scaleFactor));
    // std::clamp needs ordered bounds, and a negative scale factor reverses them: sizes 10 and 40
    // at scale -1 give lo -10 and hi -40. The search below is then skipped.
    int32_t size = bestFit ? std::clamp(requested, std::min(lo, hi), std::max(lo, hi)) : requested;

    // Each UTF-16 character comes from at least one UTF-8 byte, so four vertices per byte cover a
    // quad per character, with one quad to spare: 5 bytes give 24. The 64-bit product cannot wrap
    // before it is capped below.
    const int64_t vertexTotal = static_cast<int64_t>(utf8Length) * 4 + 4;
    TextLayoutSettings layout;
    layout.color = s.color;
    // Stays at the requested size during the search; a trial size reaches the generator only
    // through sizeRatio, for example 30 / 20 = 1.5.
    layout.fontSize = requested;
    layout.extents = Vector2f(widthLimit, heightLimit);
    layout.richText = s.richText;
    layout.fontStyle = s.fontStyle;
    layout.scaleFactor = s.scaleFactor;
    layout.lineSpacing = s.lineSpacing;
    layout.pixelScale = 1.0f;
    layout.alignment = alignment;
    layout.tabSize = kTextGeneratorTabSize;
    layout.pixelCorrect = true;
    layout.generateOutOfBounds = s.generateOutOfBounds;
    layout.alignByGeometry = s.alignByGeometry;

    for (;;)
    {
        // Clearing first resets every vertex to the default, so nothing of the previous trial is
        // left.
        vertices.clear();
        vertices.resize_initialized(static_cast<size_t>(std::min<int64_t>(vertexTotal, INT32_MAX)), DefaultUIVertex());
        layout.sizeRatio = requested != 0 ? static_cast<float>(size) / static_cast<float>(requested) : 1.0f;
        TextMeshGenerator generator(text, length, *font, layout, vertices.data(),
                                    static_cast<int32_t>(vertices.size()));
        generator.Generate();
        const bool fits = generator.Layout();
        // Narrows lo..hi to the largest size that fits. From 10..40 starting at 20: it fits, so lo
        // is 20 and the next size 30; that fails, so hi is 29 and the next size 25. If even the
        // minimum fails, hi drops below lo and the size comes out as lo again, which the final
        // pass uses.
        if (bestFit && lo < hi)
        {
            if (fits)
                lo = size;
            else
                hi = size - 1;
            // Rounds up so that the next size lies above lo while lo < hi. Rounding down would try
            // 20 for ever in the range 20..21.
            size = (lo + hi + 1) / 2;
            continue;
        }

        errors |= generator.GetReportBits() & (kFontReportSizeOverride | kFontReportStyleOverride);
        fontSizeUsed = size;
        const Rectf rect = generator.GetTextRect();
        extentsWidth = s.updateBounds && s.horizontalOverflow == 1 ? rect.width : width;
        extentsHeight = s.updateBounds && s.verticalOverflow == 1 ? rect.height : height;
        const Vector2f offset = GetAnchorOffset(Vector2f(extentsWidth, extentsHeight), rect, s.anchor, s.pivot);

        // The generator's count is capped by the buffer, so the resize below only shrinks it and
        // no uninitialized vertex appears.
        vertexCount = std::min(generator.GetVertexCount(), static_cast<int32_t>(vertices.size()));
        vertices.resize_uninitialized(static_cast<size_t>(vertexCount));
        for (UIVertex& v : vertices)
        {
            v.position.x += offset.x;
            // The offset is in the layout's downward y, so it is added before the sign changes.
            // Cursors and line tops follow the same order.
            v.position.y = -(v.position.y + offset.y);
        }
        const dynamic_array<Vector2f>& cursors = generator.GetCursorPositions();
        const dynamic_array<float>& widths = generator.GetCharacterWidths();
        characters.resize_uninitialized(cursors.size());
        // There may be more cursor positions than widths; the extra ones get width 0.
        for (size_t i = 0; i < cursors.size(); ++i)
            characters[i] = UICharInfo{Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y)), i < widths.size() ? widths[i] : 0.0f};
        // Copied because the generator ends with this pass.
        lines.assign(generator.GetLines().begin(), generator.GetLines().end());
        for (UILineInfo& line : lines)
            line.topY = -(line.topY + offset.y);
        valid = true;
        return;
    }
}
} // namespace TextRendering
