#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/TextRendering/UIVertex.h"

namespace TextRendering
{
class FontImpl;

// The populate settings scripts pass (their TextGenerationSettings).
struct TextGenerationSettings
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    int32_t verticalOverflow = 0;   // 1: overflow
    int32_t horizontalOverflow = 0; // 1: overflow
    bool updateBounds = false;
    int32_t anchor = 0;             // 0..8
    Vector2f extents = Vector2f(0, 0);
    Vector2f pivot = Vector2f(0, 0);
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// The native record of a script text generator: one populate call's quads,
// per-character and per-line records and extents, relative to the pivot
// with y up. Main thread.
class TextGenerator
{
public:
    TextGenerator();

    // Lays the text out, with best fit when asked; error bits 4 without a
    // font (nothing generated), 1 and 2 for size and style overrides on a
    // static font.
    void Populate(const core::string& text, FontImpl* font, const TextGenerationSettings& settings, uint32_t& errors);
    // The same from the text's UTF-16 characters, as scripts hold it: they
    // must be what the UTF-8 text decodes to (no NUL, no surrogate), and
    // utf8Length is that text's length in bytes, which sizes the quads.
    void Populate(const uint16_t* text, int32_t length, size_t utf8Length, FontImpl* font, const TextGenerationSettings& settings,
                  uint32_t& errors);

    dynamic_array<UIVertex> vertices;
    dynamic_array<UICharInfo> characters;
    dynamic_array<UILineInfo> lines;
    bool valid = false;
    float extentsWidth = 0.0f;
    float extentsHeight = 0.0f;
    int32_t vertexCount = 0;
    int32_t fontSizeUsed = 0;

    // What scripts read: the character count is 0 unless valid.
    int32_t GetCharacterCount() const { return valid ? static_cast<int32_t>(characters.size()) : 0; }
};
} // namespace TextRendering
