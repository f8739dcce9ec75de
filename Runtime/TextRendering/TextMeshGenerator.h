#pragma once
#include <cfloat>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/TextRendering/RichText.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/TextRendering/UIVertex.h"

class Mesh;

namespace TextRendering
{
class FontImpl;

// What one layout is given.
struct TextLayoutSettings
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;          // 0: the font's size
    // Width limit (0 or less: no wrapping) and height limit (the largest
    // float: none).
    Vector2f extents = Vector2f(0, FLT_MAX);
    bool richText = false;
    int32_t fontStyle = 0;
    float scaleFactor = 1.0f;      // multiplies sizes given in tags
    float lineSpacing = 1.0f;
    float pixelScale = 1.0f;       // pixels per layout unit
    float sizeRatio = 1.0f;        // multiplies the font size
    int32_t alignment = 0;         // 0 left, 1 centre, 2 right
    int32_t tabSize = 4;           // in spaces
    bool pixelCorrect = false;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// Lays one text out into glyph quads: four vertices per character (tags and
// whitespace included, so vertex i belongs to character i div 4), triangles
// per material, a cursor position, width and size per character, one record
// per line and the rectangle the text covers. Coordinates have x right and
// y down, the first line starting at y 0. Construct, Generate, Layout, then
// read. The vertex array is the caller's and limits the characters. Main
// thread.
class TextMeshGenerator
{
public:
    TextMeshGenerator(const uint16_t* text, int32_t length, FontImpl& font, const TextLayoutSettings& settings, UIVertex* vertices,
                      int32_t vertexCount);

    // Parses tags, resolves their sizes and materials, renders the glyphs
    // the text needs, fixes the tab width and the character limit.
    void Generate();
    // False when the text did not fit (a word broken inside, a line past the
    // height limit).
    bool Layout();
    Rectf GetTextRect() const;
    // Fills the mesh (creating it when null) with the vertices, the
    // materials' triangles and the bounds of the text rectangle.
    void BuildMesh(Mesh*& mesh, const Rectf& textRect) const;

    int32_t GetPixelFontSize() const { return m_PixelFontSize; }
    int32_t GetCharacterLimit() const { return m_CharacterLimit; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    // Vertices the layout wrote (4 per character it kept).
    int32_t GetVertexCount() const { return m_VertexCount; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const dynamic_array<float>& GetCharacterWidths() const { return m_Widths; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    const dynamic_array<FormatChange>& GetFormatChanges() const { return m_Changes; }
    float GetTabWidth() const { return m_TabWidth; }
    // Report bits of the glyph lookups (1 size, 2 style override on a static font).
    uint32_t GetReportBits() const { return m_Report; }

private:
    float Snap(float value) const;
    float ScaledByTopSize(float value) const;
    void ApplyFormatChanges();
    void CollapsedQuad(int32_t index);
    bool InsertCharacter(uint16_t code);
    bool InsertQuadImage(const FormatChange& change);
    void InsertSpace();
    bool InsertTab();
    bool InsertLineBreak();
    bool WrapLine();
    bool StartWordAndAdvance(float width);
    void AlignLine(int32_t first, int32_t last, int32_t measuredTo);
    bool FinishLine(int32_t first, int32_t end);
    void OffsetCharacters(int32_t first, int32_t last, float dx, float dy);
    UIVertex* VerticesOf(int32_t index) const;

    dynamic_array<uint16_t> m_Text;
    FontImpl& m_Font;
    TextLayoutSettings m_Settings;
    UIVertex* m_Vertices;
    int32_t m_VertexCapacity;
    int32_t m_PixelFontSize;

    dynamic_array<FormatChange> m_Changes;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
    FormatStack m_Formats;
    size_t m_NextChange = 0;
    int32_t m_Index = 0;
    int32_t m_VertexCount = 0;
    float m_PenX = 0.0f;
    float m_PenY = 0.0f;
    int32_t m_LineStart = 0;
    int32_t m_LineEnd = 0;
    int32_t m_WordStart = 0;
    float m_WordStartX = 0.0f;
    float m_WordWidth = 0.0f;
    float m_LineWidth = 0.0f;
    int32_t m_Whitespace = 0;
    int32_t m_Previous = -1;
    float m_PreviousDescent = 0.0f;
    float m_LastAdvance = 0.0f;
    float m_MinY;
    float m_MaxY = 0.0f;
    float m_Widest = 0.0f;
    int32_t m_MaterialCount = 1;
    float m_TabWidth = 0.0f;
    int32_t m_CharacterLimit = 0;
    bool m_Fits = true;
    uint32_t m_Report = 0;
    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<float> m_Widths;
    dynamic_array<float> m_Sizes;
    dynamic_array<UILineInfo> m_Lines;
};

// Creates the Mesh a text layout is kept in: registered, awake in mode 4,
// hide flags 61.
Mesh* CreateTextMesh();
} // namespace TextRendering
