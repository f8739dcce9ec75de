/*
 * Works out how much width a GUI content leaves for its text and asks the text module for the
 * matching cached layout. GetGUIContentWrapWidth can be called alone; DrawGUIContentText passes
 * its result straight on.
 */
#include "Runtime/IMGUI/Module/GUIContentText.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Core/Strings/UTF16String.h"

float GetGUIContentWrapWidth(const Rectf& rectangle, const Vector2f& imageSize, bool wordWrap, int32_t imagePosition)
{
    if (!wordWrap)
        return 0.0f;
    // Both sizes are divisors below, so a missing image must not get there. Only an image on the
    // left takes width from the text.
    if (imagePosition == kImageLeft && imageSize.x > 0.0f && imageSize.y > 0.0f)
    {
        // The image is scaled down to fit the rectangle, never up.
        float scale = std::min(rectangle.width / imageSize.x, rectangle.height / imageSize.y);
        // A 100 x 100 image in a 200 x 50 rectangle gives min(2, 0.5) = 0.5, so it takes
        // floor(50.5) = 50 and leaves 150 for the text.
        scale = std::clamp(scale, 0.0f, 1.0f);
        return rectangle.width - std::floor(imageSize.x * scale + 0.5f);
    }
    return rectangle.width;
}

CachedTextMesh* DrawGUIContentText(const Rectf& rectangle, const UTF16String& text, const Vector2f& imageSize, TextRendering::Font* font,
                                   int32_t fontSize, bool wordWrap, const GUITextStyleValues& style, int32_t imagePosition, float scale)
{
    if (wordWrap && imagePosition == kImageOnly)
        return nullptr;
    TextRenderingModule* module = GetTextRenderingModule();
    if (module == nullptr)
        return nullptr;
    const float wrapWidth = GetGUIContentWrapWidth(rectangle, imageSize, wordWrap, imagePosition);
    return module->GetCachedTextMesh(text, font, style.alignment, 3, style.richText, true, ColorRGBA32::FromColorRGBAf(style.color), fontSize,
                                     wrapWidth, 16.0f, 1.0f, scale, style.fontStyle);
}
