#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

namespace TextRendering
{
// Flags of a rich-text tag.
enum FormatFlags : uint32_t
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatQuad = 32,
    kFormatClosing = 0x8000,
};

// One rich-text tag of a text.
struct FormatChange
{
    int32_t position = 0;  // index of its '<'
    int32_t length = 0;    // characters from '<' to '>' inclusive
    int32_t reserved = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    Rectf quad = Rectf(0, 0, 1, 1);
    uint32_t flags = 0;
};

// The tags of a text, in text order. Tags that do not nest (a closing tag
// without its opening one, tags left open, tags named "x", "y", "width" or
// "height") discard the whole list: the text is then plain.
void ParseRichTextTags(const uint16_t* text, int32_t length, dynamic_array<FormatChange>& changes);

// One level of the format stack a layout keeps while it walks the tags.
struct FormatStackEntry
{
    int32_t style;
    ColorRGBA32 color;
    int32_t size;
    int32_t material;
    Rectf rect; // (0, 0, 1, 1); nothing changes it
};

// The stack of formats in force; never empty.
class FormatStack
{
public:
    FormatStack(int32_t style, ColorRGBA32 color, int32_t size, MemoryLabel label);

    const FormatStackEntry& Top() const { return m_Entries.back(); }
    // A closing record pops (the first entry stays), an opening one pushes the
    // top with its changes.
    void Apply(const FormatChange& change);

private:
    dynamic_array<FormatStackEntry> m_Entries;
};
} // namespace TextRendering
