#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/UTF16String.h"

// The text module's interface: how the immediate-mode GUI reaches laid-out
// text (GetTextRenderingModule, ModuleInterfaces.h). The text module
// implements it; every caller treats a null GetTextRenderingModule as "no
// text". Main thread.

class CachedTextMesh;
namespace TextRendering { class Font; }

class TextRenderingModule
{
public:
    // The operations, in slot order.
    // The cached layout of the text with these settings, made when missing;
    // a null font means the built-in one. Anchor 9 finds an entry of any
    // anchor and alignment; alignment 3 takes the anchor's column.
    virtual CachedTextMesh* GetCachedTextMesh(const UTF16String& text, TextRendering::Font* font, int32_t anchor, int32_t alignment,
                                              bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t fontSize, float wrapWidth,
                                              float tabSize, float lineSpacing, float pixelScale, int32_t fontStyle) = 0; // 0
    // The cursor before character index, the entry placed in the rectangle.
    virtual Vector2f GetCursorPosition(const CachedTextMesh& entry, const Rectf& rectangle, int32_t index) = 0;       // 1
    // The character index nearest the point.
    virtual int32_t GetCursorIndexAtPosition(const CachedTextMesh& entry, const Rectf& rectangle, const Vector2f& point) = 0; // 2
    virtual void ClearCache() = 0;                                                                                    // 3
    // How many of the characters fit the width at the size and style; -1
    // when a character has no width.
    virtual int32_t GetNumCharactersThatFitWithinWidth(TextRendering::Font& font, const UTF16Char* characters, int32_t count,
                                                       int32_t fontSize, int32_t fontStyle, float width) = 0;     // 4

protected:
    ~TextRenderingModule() = default;
};
