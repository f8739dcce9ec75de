#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class CachedTextMesh;
class UTF16String;
namespace TextRendering { class Font; }

// Image positions of GUI content.
enum GUIImagePosition : int32_t
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// The style values the GUI passes through to the text module untouched.
struct GUITextStyleValues
{
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool richText = false;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
};

// The cached layout of a GUI content's text from the text module, with the
// wrap width that the word-wrap setting and the content's image (its pixel
// size, zero for none) leave: the style's alignment as anchor, the anchor's
// column as alignment, pixel correct, tab size 16, line spacing 1. Null when
// word wrap is on for an image-only content, or when there is no text module.
CachedTextMesh* DrawGUIContentText(const Rectf& rectangle, const UTF16String& text, const Vector2f& imageSize, TextRendering::Font* font,
                                   int32_t fontSize, bool wordWrap, const GUITextStyleValues& style, int32_t imagePosition, float scale = 1.0f);
// The wrap width alone (0 without word wrap).
float GetGUIContentWrapWidth(const Rectf& rectangle, const Vector2f& imageSize, bool wordWrap, int32_t imagePosition);
