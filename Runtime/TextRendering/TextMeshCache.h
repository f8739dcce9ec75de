#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Mesh;

namespace TextRendering
{
class Font;
class FontImpl;
}

// One finished text layout of the cache: its settings, the Mesh it was
// built into, its rectangle and the cursor position before every character
// (plus the closing line break). Main thread.
class CachedTextMesh
{
public:
    CachedTextMesh();
    ~CachedTextMesh();
    CachedTextMesh(const CachedTextMesh&) = delete;
    CachedTextMesh& operator=(const CachedTextMesh&) = delete;

    // Lays the text out again into the mesh.
    void Generate();
    // Where the text goes in the rectangle by the anchor (rounded when pixel correct).
    Vector2f GetTextOffset(const Rectf& rectangle) const;
    Vector2f GetRawTextOffset(const Rectf& rectangle) const;
    Vector2f GetCursorPosition(const Rectf& rectangle, int32_t index) const;
    int32_t GetCursorIndexAtPosition(const Rectf& rectangle, const Vector2f& point) const;

    Mesh* mesh = nullptr;
    InstanceID meshID = kInstanceIDNone;  // the mesh's, while it is alive
    InstanceID fontID = kInstanceIDNone;
    Rectf textRect = Rectf(0, 0, 0, 0);
    int32_t anchor = 0;
    bool pixelCorrect = false;
    float wrapWidth = 0.0f;
    int32_t alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int32_t fontSize = 0;
    float pixelScale = 1.0f;
    int32_t fontStyle = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    dynamic_array<uint16_t> text;
    dynamic_array<Vector2f> cursorPositions;
    int32_t lastUsedFrame = 0;
};

// The cached layout of the text, made (and appended) when no entry has the
// same settings. A null font means the built-in font.
CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int32_t length, TextRendering::Font* font, int32_t anchor, int32_t alignment,
                                  bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t fontSize, float wrapWidth, float tabSize,
                                  float lineSpacing, float pixelScale, int32_t fontStyle);
// Every frame: entries unused for more than five frames go, their meshes at once.
void ReleaseUnusedTextMeshes();
void ClearTextMeshCache();
// After glyph atlases changed: the cache is emptied and every text mesh regenerated.
void RefreshAllTextMeshes();
void RebuildAllDynamicFonts();
const dynamic_array<CachedTextMesh*>& GetTextMeshCache();
int32_t GetNumCharactersThatFitWithinWidth(TextRendering::Font& font, const uint16_t* characters, int32_t count, int32_t fontSize,
                                           int32_t fontStyle, float width);

// The module's start-up and clean-up (module callback lists 0 and 2).
void InitializeTextRenderingModule();
void CleanupTextRenderingModule();
