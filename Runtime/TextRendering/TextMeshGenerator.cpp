/*
 * Lays out UTF-16 text as one quad per character, with rich text, wrapping and alignment, and
 * copies the result into a Mesh. Generate must come first, then Layout, then GetTextRect and
 * BuildMesh. Layout moves a pen along the text; the insert methods place characters on a
 * provisional baseline, and AlignLine and FinishLine shift a whole line into place once its end is
 * known. Vertices, cursor positions, widths and sizes share the character index, with quad i at
 * vertex i * 4, so hidden characters keep their slots too. The vertex buffer belongs to the caller
 * and must outlive the generator.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRendering
{
namespace
{
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineBreak = 10;
constexpr uint16_t kSpace = 32;

// Values beyond the int range stick at its ends. The constructor adds 0.5 first to round the font
// size: 13 at ratio 1.5 gives 19.5, and floor(20.0) is 20.
int32_t FloorToInt(double value)
{
    const double f = std::floor(value);
    return f > 2147483647.0 ? INT32_MAX : f < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(f);
}

// Drops the fraction towards zero. NaN and values outside the int range give 0, since converting
// them would be undefined.
int32_t TruncToInt(double value)
{
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return static_cast<int32_t>(value);
}
} // namespace

// The text is copied, while the vertices stay in the caller's buffer. m_Formats is built from
// m_PixelFontSize, so that member has to be declared before it in the class. A font size of 0
// takes the font's own size.
TextMeshGenerator::TextMeshGenerator(const uint16_t* text, int32_t length, FontImpl& font, const TextLayoutSettings& settings,
                                     UIVertex* vertices, int32_t vertexCount)
    : m_Text(kMemTempAlloc)
    , m_Font(font)
    , m_Settings(settings)
    , m_Vertices(vertices)
    , m_VertexCapacity(std::max(vertexCount, 0))
    , m_PixelFontSize(FloorToInt(static_cast<double>(settings.fontSize != 0 ? settings.fontSize : font.GetOwner().m_FontSize) *
                                     settings.sizeRatio +
                                 0.5))
    , m_Changes(kMemTempAlloc)
    , m_Formats(settings.fontStyle, settings.color, m_PixelFontSize, kMemTempAlloc)
    , m_MinY(FLT_MAX)
    , m_CursorPositions(kMemTempAlloc)
    , m_Widths(kMemTempAlloc)
    , m_Sizes(kMemTempAlloc)
    , m_Lines(kMemTempAlloc)
{
    if (text != nullptr && length > 0)
        m_Text.assign(text, text + length);
    for (dynamic_array<uint16_t>& list : m_Indices)
        list.set_memory_label(kMemTempAlloc);
}

// Rounds to whole pixels and returns to layout units: at scale 2, 3.3 becomes floor(7.1) / 2 =
// 3.5. Without pixel correction, or with a scale that is not above zero, the value passes
// unchanged, which also avoids dividing by zero.
float TextMeshGenerator::Snap(float value) const
{
    const float scale = m_Settings.pixelScale;
    if (!m_Settings.pixelCorrect || !(scale > 0.0f))
        return value;
    return std::floor(value * scale + 0.5f) / scale;
}

// A font metric at the top format's size.
float TextMeshGenerator::ScaledByTopSize(float value) const
{
    const int32_t size = m_Formats.Top().size;
    const int32_t fontSize = m_Font.GetOwner().m_FontSize;
    // A metric of 18 from a font of size 16 becomes 36 at size 32. If either size is 0 there is no
    // ratio, and the metric stays as it is.
    if (size != 0 && fontSize != 0)
        value *= static_cast<float>(std::min(size, kMaxFontPixelSize)) / static_cast<float>(fontSize);
    return value;
}

// Null when the whole quad does not fit in the buffer. Callers then skip the vertices but still
// record cursor and width, so the layout itself goes on.
UIVertex* TextMeshGenerator::VerticesOf(int32_t index) const
{
    if (m_Vertices == nullptr || index < 0 || static_cast<int64_t>(index) * 4 + 4 > m_VertexCapacity)
        return nullptr;
    return m_Vertices + static_cast<size_t>(index) * 4;
}

// Prepares what Layout reads: format changes in final sizes, cached glyphs, the tab width, the
// character limit and arrays of matching length.
void TextMeshGenerator::Generate()
{
    const int32_t length = static_cast<int32_t>(m_Text.size());
    if (m_Settings.richText)
        ParseRichTextTags(m_Text.data(), length, m_Changes);

    for (FormatChange& change : m_Changes)
    {
        if ((change.flags & kFormatSize) != 0)
        {
            // A size of 0 falls back to m_PixelFontSize, which already contains sizeRatio, so it
            // gets scaleFactor alone. With scaleFactor 2 and sizeRatio 1.5, a tag size of 20
            // becomes 60, and 0 with a pixel size of 15 becomes 30. This must precede the caching
            // below, which has to see the final sizes.
            change.size = change.size != 0
                              ? TruncToInt(static_cast<double>(change.size) * m_Settings.scaleFactor * m_Settings.sizeRatio)
                              : TruncToInt(static_cast<double>(m_PixelFontSize) * m_Settings.scaleFactor);
        }
        if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            if (change.material < 0 || change.material >= kMaxTextMaterials)
            {
                WarningString(Format("Only %d materials are allowed per TextMesh.", kMaxTextMaterials));
                change.material = 0;
            }
            // One more than the highest material used, as BuildMesh makes that many submeshes.
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    // Rendering glyphs may rebuild atlases and refresh other text meshes,
    // which must not destroy objects under the caller.
    const int32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestruction);
    // The space is cached on its own because the tab width depends on it even when the text
    // contains none.
    const uint16_t space = kSpace;
    m_Font.CacheFontForText(&space, 1, m_PixelFontSize, m_Settings.fontStyle, nullptr, m_Settings.pixelScale);
    m_Font.CacheFontForText(m_Text.data(), length, m_PixelFontSize, m_Settings.fontStyle, &m_Changes, m_Settings.pixelScale);
    SetExecutionRestrictions(previous);

    // A font without a width for the space would give tabs no width, so 4 units stand in.
    float spaceWidth = m_Font.GetCharacterWidth(kSpace, m_PixelFontSize, m_Settings.fontStyle, &m_Report, m_Settings.pixelScale);
    if (spaceWidth == 0.0f)
        spaceWidth = 4.0f;
    // Tab stops lie a whole number of units apart: 4 spaces of 4.6 make 18.4, cut to 18.
    m_TabWidth = static_cast<float>(TruncToInt(static_cast<double>(m_Settings.tabSize) * spaceWidth));

    // One quad is held back for the closing line break, so 44 vertices allow 10 characters. A
    // buffer too small even for that gives a negative number, raised to 0 below.
    int32_t limit = std::min((m_VertexCapacity - 4) / 4, length);
    limit = std::max(limit, 0);
    if (static_cast<int64_t>(limit) * 4 + 4 > kMaxTextMeshVertices)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        limit = kMaxTextMeshCharacters;
    }
    m_CharacterLimit = limit;
    // The extra element belongs to the closing line break, which Layout handles at index limit.
    m_CursorPositions.resize_initialized(static_cast<size_t>(limit) + 1, Vector2f(0, 0));
    m_Widths.resize_initialized(static_cast<size_t>(limit) + 1, 0.0f);
    m_Sizes.resize_initialized(static_cast<size_t>(limit) + 1, 0.0f);
    m_Indices[0].reserve(static_cast<size_t>(limit) * 6);
    m_VertexCount = 0;
}

// Puts the four corners on the pen, so the quad has no area. The slot still needs defined vertices
// because BuildMesh copies it; no triangles are added for it.
void TextMeshGenerator::CollapsedQuad(int32_t index)
{
    UIVertex* v = VerticesOf(index);
    if (v == nullptr)
        return;
    const ColorRGBA32 color = m_Formats.Top().color;
    for (int k = 0; k < 4; ++k)
    {
        v[k].position = Vector3f(m_PenX, m_PenY, 0.0f);
        v[k].color = color;
        v[k].uv0 = Vector2f(0, 0);
    }
}

// Consumes the changes due at the current character and skips the characters of their tags. A
// 3-character tag at position 5 hides 5, 6 and 7, and layout goes on at 8. The loop also handles
// tags that follow each other directly.
void TextMeshGenerator::ApplyFormatChanges()
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].position <= m_Index)
    {
        const FormatChange& change = m_Changes[m_NextChange++];
        m_Formats.Apply(change);
        const bool quad = (change.flags & kFormatQuad) != 0 && (change.flags & kFormatClosing) == 0;
        if (quad && m_Index < m_CharacterLimit)
        {
            // The image takes the slot of its tag's first character; the remaining ones are hidden
            // by the loop below.
            InsertQuadImage(change);
            ++m_Index;
        }
        const int32_t end = std::min(change.position + change.length, m_CharacterLimit);
        while (m_Index < end)
        {
            CollapsedQuad(m_Index);
            // Hidden characters sit at the pen with no width, so a line that ends in a tag is
            // still measured to its true right edge.
            m_CursorPositions[m_Index] = Vector2f(m_PenX, m_PenY);
            m_Widths[m_Index] = 0.0f;
            m_Sizes[m_Index] = 0.0f;
            ++m_Index;
        }
    }
    // Recorded after the changes are applied, as FinishLine takes the line height from the largest
    // size on the line. The index is at most the character limit, for which the array has an
    // element.
    m_Sizes[m_Index] = static_cast<float>(m_Formats.Top().size);
}

// Returns false if the text was cut off, ran past the height or had a word broken to fit the
// width. The loop runs one step past the last character, so that a closing line break finishes the
// last line.
bool TextMeshGenerator::Layout()
{
    for (m_Index = 0; m_Index <= m_CharacterLimit; ++m_Index)
    {
        ApplyFormatChanges();
        const uint16_t code = m_Index < m_CharacterLimit ? m_Text[m_Index] : kLineBreak;
        const float ascent = Snap(ScaledByTopSize(m_Font.m_Ascent));
        // The cursor sits at the top of the line, one ascent above the baseline. The line's own
        // advance is added later in FinishLine.
        m_CursorPositions[m_Index] = Vector2f(m_PenX, m_PenY - ascent);
        bool ok = true;
        switch (code)
        {
            case kTab: ok = InsertTab(); break;
            case kSpace: InsertSpace(); break;
            case kLineBreak: ok = InsertLineBreak(); break;
            default: ok = InsertCharacter(code); break;
        }
        // False from an insert method means that FinishLine has already shortened the arrays, so
        // nothing may be written at this index any more.
        if (!ok)
            return false;
        m_VertexCount = std::min((m_Index + 1) * 4, m_VertexCapacity);
    }
    return m_Fits;
}

// Called after the character's quad is written, since a wrap has to move that quad along with the
// rest of its word.
bool TextMeshGenerator::StartWordAndAdvance(float width)
{
    // The first character after whitespace opens a new word; its index and x are what WrapLine
    // uses to carry the word over.
    if (m_Whitespace > 0)
    {
        m_Whitespace = 0;
        m_WordStart = m_Index;
        m_WordStartX = m_PenX;
    }
    // At width 100, a character 10 wide at pen 95 wraps. After the wrap the pen counts from the
    // new line's start, so the width is added to that.
    if (m_Settings.extents.x > 0.0f && m_PenX + width > m_Settings.extents.x)
    {
        if (!WrapLine())
            return false;
    }
    m_PenX += width;
    m_LineWidth += width;
    m_WordWidth += width;
    return true;
}

// Places one glyph at the pen: snapped edges, kerning, quad, triangles, then the advance. The quad
// uses the glyph's box, while the pen moves by the character's width, which may differ.
bool TextMeshGenerator::InsertCharacter(uint16_t code)
{
    const FormatStackEntry& top = m_Formats.Top();
    const int32_t size = top.size;
    const int32_t style = top.style;
    const float scale = m_Settings.pixelScale;
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterInfo(code, size, style, vert, uv, flipped, &m_Report, scale);
    const float width = Snap(m_Font.GetCharacterWidth(code, size, style, &m_Report, scale));
    m_Widths[m_Index] = width;
    // A glyph without a box gets one as wide as its advance and with no height, so edges read from
    // its quad still show the space it takes.
    if (vert.width == 0.0f)
    {
        vert.width = width;
        vert.height = 0.0f;
    }
    float left = Snap(vert.x);
    float right = Snap(vert.x + vert.width);
    // Glyph boxes count y upwards and the layout counts it downwards, hence the sign change.
    float topEdge = Snap(-vert.y);
    float bottom = Snap(-(vert.y + vert.height));

    // -1 stands for no previous character. Kerning is given at the font's own size: -2 at size 16
    // becomes -4 for a glyph of size 32. It moves the pen before the quad is placed.
    if (m_Font.HasKerning() && m_Previous != -1)
    {
        float amount = 0.0f;
        if (m_Font.GetKerning(m_Previous, code, amount))
        {
            const int32_t fontSize = m_Font.GetOwner().m_FontSize;
            if (m_PixelFontSize != 0 && size != 0 && fontSize != 0)
                amount *= static_cast<float>(size) / static_cast<float>(fontSize);
            amount = Snap(amount);
            m_PenX += amount;
            m_LineWidth += amount;
            m_WordWidth += amount;
        }
    }

    if (m_Font.m_CharacterPadding == 0 && scale > 0.0f)
    {
        if (Texture* texture = m_Font.GetTexturePointer())
        {
            // Without padding the quad and its texels grow by half a pixel.
            const float grow = 0.5f / scale;
            left -= grow;
            right += grow;
            topEdge -= grow;
            bottom += grow;
            // The step takes the sign of the extent, so a mirrored glyph with negative width grows
            // outwards too. Moving the start by half a texel and widening by a whole one adds half
            // a texel at either end.
            const float texelX = texture->GetDataWidth() != 0 ? std::copysign(1.0f, uv.width) / static_cast<float>(texture->GetDataWidth()) : 0.0f;
            const float texelY = texture->GetDataHeight() != 0 ? std::copysign(1.0f, uv.height) / static_cast<float>(texture->GetDataHeight()) : 0.0f;
            uv.x -= texelX * 0.5f;
            uv.width += texelX;
            uv.y -= texelY * 0.5f;
            uv.height += texelY;
        }
    }

    if (UIVertex* v = VerticesOf(m_Index))
    {
        const float x = m_PenX, y = m_PenY;
        v[0].position = Vector3f(x + left, y + topEdge, 0.0f);
        v[1].position = Vector3f(x + right, y + topEdge, 0.0f);
        v[2].position = Vector3f(x + right, y + bottom, 0.0f);
        v[3].position = Vector3f(x + left, y + bottom, 0.0f);
        v[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
        v[3].uv0 = Vector2f(uv.x, uv.y);
        v[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
        v[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
        // Swapping two opposite corners transposes the image, which undoes the turned storage of a
        // flipped glyph.
        if (flipped)
            std::swap(v[0].uv0, v[2].uv0);
        for (int k = 0; k < 4; ++k)
            v[k].color = top.color;
        const uint16_t n = static_cast<uint16_t>(m_Index * 4);
        dynamic_array<uint16_t>& list = m_Indices[std::clamp(top.material, 0, kMaxTextMaterials - 1)];
        // Two triangles per quad: character 3 starts at vertex 12 and gives 13, 14, 12 and 14, 15,
        // 12. Lists grow in character order, and FinishLine relies on that when it drops a tail.
        for (uint16_t offset : {1, 2, 0, 2, 3, 0})
            list.push_back(static_cast<uint16_t>(n + offset));
    }

    if (!StartWordAndAdvance(width))
        return false;
    m_Previous = code;
    return true;
}

// Stands an image on the baseline, as tall as the current text size and as wide as its proportions
// ask: at size 20 a quad of 2 by 1 becomes 40 wide. It wraps like a character.
bool TextMeshGenerator::InsertQuadImage(const FormatChange& change)
{
    const FormatStackEntry& top = m_Formats.Top();
    float height = Snap(static_cast<float>(top.size));
    if (height == 0.0f)
    {
        // Without a text size the font's own size serves, and failing that its ascent.
        const int32_t fontSize = m_Font.GetOwner().m_FontSize;
        height = Snap(fontSize != 0 ? static_cast<float>(fontSize) : m_Font.m_Ascent);
    }
    // A quad of no height has no shape to keep: it takes no width.
    const float width = change.quad.height != 0.0f ? Snap(height * change.quad.width / change.quad.height) : 0.0f;
    const float x = m_PenX, y = m_PenY;
    if (UIVertex* v = VerticesOf(m_Index))
    {
        const Rectf& q = change.quad;
        v[0].position = Vector3f(x, y - height, 0.0f);
        v[1].position = Vector3f(x + width, y - height, 0.0f);
        v[2].position = Vector3f(x + width, y, 0.0f);
        v[3].position = Vector3f(x, y, 0.0f);
        v[0].uv0 = Vector2f(q.x, q.y + q.height);
        v[1].uv0 = Vector2f(q.x + q.width, q.y + q.height);
        v[2].uv0 = Vector2f(q.x + q.width, q.y);
        v[3].uv0 = Vector2f(q.x, q.y);
        for (int k = 0; k < 4; ++k)
            v[k].color = top.color;
        const uint16_t n = static_cast<uint16_t>(m_Index * 4);
        dynamic_array<uint16_t>& list = m_Indices[std::clamp(top.material, 0, kMaxTextMaterials - 1)];
        for (uint16_t offset : {1, 2, 0, 2, 3, 0})
            list.push_back(static_cast<uint16_t>(n + offset));
    }
    m_CursorPositions[m_Index] = Vector2f(x, y);
    m_Widths[m_Index] = width;
    m_Sizes[m_Index] = height;
    if (!StartWordAndAdvance(width))
        return false;
    m_Previous = 0;
    return true;
}

// A space does not wrap, even past the width; the word after it does. Its quad has width but no
// triangles.
void TextMeshGenerator::InsertSpace()
{
    const FormatStackEntry& top = m_Formats.Top();
    const float width = Snap(m_Font.GetCharacterWidth(kSpace, top.size, top.style, &m_Report, m_Settings.pixelScale));
    if (UIVertex* v = VerticesOf(m_Index))
    {
        v[0].position = v[3].position = Vector3f(m_PenX, m_PenY, 0.0f);
        v[1].position = v[2].position = Vector3f(m_PenX + width, m_PenY, 0.0f);
        for (int k = 0; k < 4; ++k)
        {
            v[k].color = top.color;
            v[k].uv0 = Vector2f(0, 0);
        }
    }
    m_Widths[m_Index] = width;
    // Set at the first space of a run, so a wrapped line is measured without the spaces at its
    // end.
    if (m_Whitespace == 0)
        m_LineEnd = m_Index - 1;
    ++m_Whitespace;
    m_LineWidth += width;
    m_WordWidth = 0.0f;
    m_PenX += width;
}

bool TextMeshGenerator::InsertTab()
{
    // Unlike a space, the tab counts as part of the line, so the measured end includes it.
    if (m_Whitespace == 0)
        m_LineEnd = m_Index;
    ++m_Whitespace;
    // Tab stops closer than a unit cannot be counted: the pen stays.
    float next = m_PenX;
    float stop = 0.0f;
    if (m_TabWidth >= 1.0f)
    {
        // The next stop lies strictly beyond the pen: with a tab width of 16, pen 35 goes to 48,
        // and so does pen 32.
        stop = m_TabWidth * static_cast<float>(std::floor(m_PenX / m_TabWidth) + 1.0f);
        next = Snap(stop);
    }
    // Must be taken before the pen moves, as it is the distance to the stop.
    m_Widths[m_Index] = next - m_PenX;
    m_LineWidth = next;
    m_PenX = next;
    CollapsedQuad(m_Index);
    m_WordWidth = 0.0f;
    if (m_TabWidth >= 1.0f && m_Settings.extents.x > 0.0f && m_Settings.extents.x < stop)
        return WrapLine();
    return true;
}

// Closes the line and resets the horizontal state for the next; m_PenY is moved on by FinishLine.
// On an empty line the measured end lies before the start, so AlignLine leaves it at x 0.
bool TextMeshGenerator::InsertLineBreak()
{
    CollapsedQuad(m_Index);
    m_Widths[m_Index] = 0.0f;
    // Spaces before an explicit break count towards the alignment, unlike those before a wrap.
    m_LineEnd = m_Index - 1;
    AlignLine(m_LineStart, m_Index, m_LineEnd);
    m_Widest = std::max(m_Widest, m_LineWidth);
    if (!FinishLine(m_LineStart, m_Index + 1))
        return false;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_Whitespace = 0;
    m_WordWidth = 0.0f;
    m_WordStartX = 0.0f;
    m_LineStart = m_LineEnd = m_WordStart = m_Index + 1;
    return true;
}

// Ends the line before the current word and moves the characters already placed for that word to
// the next line.
bool TextMeshGenerator::WrapLine()
{
    if (m_WordStart == m_LineStart)
    {
        // One word wider than the line breaks before this character.
        m_WordStart = m_Index;
        m_WordWidth = 0.0f;
        m_WordStartX = m_PenX;
        m_LineEnd = m_Index - 1;
        // The text is kept, but breaking inside a word makes Layout report that it did not fit.
        m_Fits = false;
    }
    AlignLine(m_LineStart, m_WordStart - 1, m_LineEnd);
    m_Widest = std::max(m_Widest, m_WordStartX);
    if (!FinishLine(m_LineStart, m_WordStart))
        return false;
    // The word was placed relative to the old baseline, so it needs the advance FinishLine has
    // just made. A word starting at x 40 with the pen at 95 moves back by 40 and leaves the pen at
    // 55.
    OffsetCharacters(m_WordStart, m_Index, -m_WordStartX, m_LastAdvance);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_LineEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

// Shifts a line so that its left edge, centre or right edge lies at x 0. A centred line from 5 to
// 105 has its centre at 55 and ends up from -50 to 50. Measuring stops at measuredTo, but the
// characters up to last move along.
void TextMeshGenerator::AlignLine(int32_t first, int32_t last, int32_t measuredTo)
{
    if (measuredTo < first || first < 0 || measuredTo >= static_cast<int32_t>(m_CursorPositions.size()))
        return;
    float left = m_CursorPositions[first].x;
    float right = m_CursorPositions[measuredTo].x + m_Widths[measuredTo];
    // Uses the outer quad edges, so the glyphs' side gaps do not count.
    if (m_Settings.alignByGeometry)
    {
        const UIVertex* a = VerticesOf(first);
        const UIVertex* m = VerticesOf(measuredTo);
        if (a != nullptr && m != nullptr)
        {
            left = a[0].position.x;
            right = m[1].position.x;
        }
    }
    float reference;
    switch (m_Settings.alignment)
    {
        case 0: reference = left; break;
        case 1: reference = (left + right) * 0.5f; break;
        case 2: reference = right; break;
        default: return;
    }
    OffsetCharacters(first, last, -Snap(reference), 0.0f);
}

// Fixes the line's height from its largest character, moves it down to its baseline and records
// it. Returns false when the line is below the allowed height and must be dropped. The end index
// is exclusive.
bool TextMeshGenerator::FinishLine(int32_t first, int32_t end)
{
    float largest = 0.0f;
    for (int32_t i = std::max(first, 0); i < end && i < static_cast<int32_t>(m_Sizes.size()); ++i)
        largest = std::max(largest, m_Sizes[i]);
    const int32_t fontSize = m_Font.GetOwner().m_FontSize;
    const float capped = std::min(largest, static_cast<float>(kMaxFontPixelSize));
    const float ratio = largest != 0.0f && fontSize != 0 ? capped / static_cast<float>(fontSize) : 1.0f;
    const float ascent = Snap(m_Font.m_Ascent * ratio);
    const float descent = Snap(m_Font.m_Descent * ratio);
    const float lineSpacing = m_Font.GetOwner().m_LineSpacing;
    const float rawSpacing = largest != 0.0f && fontSize != 0 ? capped * lineSpacing / static_cast<float>(fontSize) : lineSpacing;
    const float spacing = Snap(rawSpacing);
    // Descent is negative below the baseline, so ascent minus descent is the glyph height and
    // leading is the rest of the spacing.
    const float leading = spacing - (ascent - descent);
    // The first baseline lies one ascent down, putting the text's top at y 0. With ascent 12,
    // descent -4 and spacing 20, leading is 4 and the next advance is 4 + 12 + 4 = 20 at a line
    // spacing of 1.
    const float advance = Snap(m_Lines.empty() ? ascent : m_Settings.lineSpacing * (leading + ascent - m_PreviousDescent));
    m_LastAdvance = advance;

    OffsetCharacters(first, end - 1, 0.0f, advance);
    m_PenY += advance;

    if (m_Settings.extents.y < m_PenY - descent)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            // Nothing from this line on is kept.
            m_VertexCount = std::min(first * 4, m_VertexCapacity);
            m_CursorPositions.resize_uninitialized(static_cast<size_t>(std::max(first, 0)));
            m_Widths.resize_uninitialized(static_cast<size_t>(std::max(first, 0)));
            m_Sizes.resize_uninitialized(static_cast<size_t>(std::max(first, 0)));
            for (dynamic_array<uint16_t>& list : m_Indices)
            {
                // Triangles of dropped characters go too.
                size_t keep = 0;
                // Indices of kept characters are below first * 4 and come first in the list, so
                // the first larger one marks the cut.
                while (keep < list.size() && list[keep] < first * 4)
                    ++keep;
                list.resize_uninitialized(keep);
            }
            return false;
        }
    }

    if (m_Settings.alignByGeometry)
    {
        // The vertical bounds follow the quads here, and the font's ascent and descent in the
        // other case.
        for (int32_t i = std::max(first, 0); i < end; ++i)
        {
            if (const UIVertex* v = VerticesOf(i))
            {
                for (int k = 0; k < 4; ++k)
                {
                    m_MinY = std::min(m_MinY, v[k].position.y);
                    m_MaxY = std::max(m_MaxY, v[k].position.y);
                }
            }
        }
    }
    else
    {
        m_MinY = std::min(m_MinY, m_PenY - ascent);
        m_MaxY = std::max(m_MaxY, m_PenY - descent);
    }
    m_PreviousDescent = descent;
    m_Lines.push_back(UILineInfo{m_LineStart, TruncToInt(rawSpacing), m_PenY - ascent, leading});
    return true;
}

// Moves quads and cursor positions together so that they stay in step. The last index is
// inclusive, unlike FinishLine's end, and both ends are clamped to the stored positions.
void TextMeshGenerator::OffsetCharacters(int32_t first, int32_t last, float dx, float dy)
{
    for (int32_t i = std::max(first, 0); i <= last && i < static_cast<int32_t>(m_CursorPositions.size()); ++i)
    {
        if (UIVertex* v = VerticesOf(i))
        {
            for (int k = 0; k < 4; ++k)
            {
                v[k].position.x += dx;
                v[k].position.y += dy;
            }
        }
        m_CursorPositions[i].x += dx;
        m_CursorPositions[i].y += dy;
    }
}

// Lines are already aligned around x 0, so a width of 100 spans 0 to 100, -50 to 50 or -100 to 0
// for left, centre and right. An unknown alignment gives no width.
Rectf TextMeshGenerator::GetTextRect() const
{
    float minY = m_MinY, maxY = m_MaxY;
    if (minY > maxY)
        minY = maxY = 0.0f; // no line was kept
    minY = Snap(minY);
    maxY = Snap(maxY);
    float width = Snap(m_Widest);
    float x = 0.0f;
    switch (m_Settings.alignment)
    {
        case 0: x = 0.0f; break;
        case 1: x = Snap(-width * 0.5f); break;
        case 2: x = -width; break;
        default: width = 0.0f; break;
    }
    return Rectf(x, minY, width, maxY - minY);
}

// The new mesh is handed to the caller, who has to destroy it; null means that it could not be
// created.
Mesh* CreateTextMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemFont, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->AwakeAfterLoad(kTextMeshAwakeMode);
    mesh->SetHideFlags(kTextMeshHideFlags);
    return mesh;
}

// Fills the given mesh or, if it is null, stores a new one in the caller's pointer. Const because
// the layout is just read, so it must be complete by now.
void TextMeshGenerator::BuildMesh(Mesh*& mesh, const Rectf& textRect) const
{
    if (mesh != nullptr)
        mesh->Clear(false);
    else
        mesh = CreateTextMesh();
    if (mesh == nullptr)
        return;
    // Counts the whole buffer up to the cap and not just the laid-out part, so the caller must
    // have initialised the vertices.
    const uint32_t count = static_cast<uint32_t>(std::min(m_VertexCapacity, kMaxBuiltTextMeshVertices));
    const uint32_t streams[kMaxVertexStreams] = {kTextVertexChannelMask, 0, 0, 0};
    mesh->ResizeVertices(count, kTextVertexChannelMask, 0, kDefaultChannelFormats, streams);
    const VertexData& data = mesh->GetWritableVertexData();
    const VertexChannelData position = data.GetChannelData(kShaderChannelVertex);
    const VertexChannelData color = data.GetChannelData(kShaderChannelColor);
    const VertexChannelData uv = data.GetChannelData(kShaderChannelTexCoord0);
    if (position.pointer != nullptr && color.pointer != nullptr && uv.pointer != nullptr && m_Vertices != nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const UIVertex& v = m_Vertices[i];
            // Channels are interleaved, so each vertex is found by the channel's stride and copied
            // as bytes.
            std::memcpy(position.pointer + static_cast<size_t>(i) * position.stride, &v.position, sizeof(Vector3f));
            std::memcpy(color.pointer + static_cast<size_t>(i) * color.stride, &v.color, sizeof(ColorRGBA32));
            std::memcpy(uv.pointer + static_cast<size_t>(i) * uv.stride, &v.uv0, sizeof(Vector2f));
        }
    }
    // Submesh m belongs to material m. A material without triangles keeps an empty submesh, so the
    // numbering does not shift.
    mesh->SetSubMeshCount(static_cast<uint32_t>(m_MaterialCount), false);
    for (int32_t m = 0; m < m_MaterialCount; ++m)
    {
        const dynamic_array<uint16_t>& list = m_Indices[m];
        if (!list.empty())
            mesh->SetIndexData(m, static_cast<uint32_t>(list.size()), list.data(), kPrimitiveTriangles, kMeshIndices16Bit);
    }
    mesh->SetChannelsDirty(kTextVertexChannelMask, true);
    // Centre and half size: x -50 with width 100 gives centre 0 and half size 50. The bounds come
    // from the text rectangle, not from the vertices, and have no depth.
    const AABB bounds(Vector3f(textRect.x + textRect.width * 0.5f, textRect.y + textRect.height * 0.5f, 0.0f),
                      Vector3f(textRect.width * 0.5f, textRect.height * 0.5f, 0.0f));
    mesh->SetLocalAABB(bounds);
}
} // namespace TextRendering
