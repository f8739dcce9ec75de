#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/String.h"

// Dynamic fonts: the font library's start and end, the faces of a font (its
// own data, its fallback assets, the operating system's fonts and a fixed
// list of fallback families, then the built-in font) and the rendering of
// one glyph. The font library stays inside DynamicFont.cpp. Nothing here is
// locked: main thread.

namespace TextRendering
{
class Font;
class FontImpl;
struct FontFaceMap;
// An open face, as the font library knows it.
struct FontFace;

// Class hooks of the font asset.
void InitializeFreeType();
void CleanupFreeType();
bool IsFreeTypeInitialized();
// The library's version, "2.12.1".
core::string GetFreeTypeVersion();

FontFaceMap* CreateFontFaceMap(MemoryLabel label);
// Closes every face of the map.
void DestroyFontFaceMap(FontFaceMap* faces);

// Opens the font's embedded data as its face and fixes its ascent and line
// spacing (the first step of a dynamic font's load).
void LoadFontFromMemory(FontImpl& font);

// The face of the font, its fallback assets or the operating system that
// maps the character, searching the names in order (a name ending in " Bold"
// or " Italic" also as the family with that style), then the fallback
// families; null when none has it.
FontFace* FindFaceForCharacter(FontImpl& font, const dynamic_array<core::string>& names, int32_t style, int32_t code);

// One rendered glyph: 8-bit coverage rows of `pitch` bytes (null when the
// glyph has no pixels), the quad on the pen in font units and the advance.
struct GlyphBitmap
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;
    Rectf vert = Rectf(0, 0, 0, 0);
    float advance = 0.0f;
};

// Size 0 means the font's size. The pixels stay valid until the next call.
// False (all zero) when no face has the character or it does not render.
bool RenderGlyphBitmap(FontImpl& font, int32_t code, int32_t size, int32_t style, float scale, GlyphBitmap& out);

// Ascent and line height of the first name's plain face at the pixel size;
// its descent too when asked (negative, below the baseline), which font
// assets keep from when they were made.
bool GetFaceLineMetrics(FontImpl& font, const dynamic_array<core::string>& names, int32_t pixelSize, float& ascent, float& lineHeight,
                        float* descent = nullptr);

// Fills the font's kerning table from the kerning its first name's plain
// face holds for every pair of the characters first..last, in font units
// at the font's size (how font assets keep it from when they were made);
// answers the number of pairs.
int32_t ReadFaceKerning(FontImpl& font, int32_t first, int32_t last);

// The families searched after a font's own names: a fixed list, the
// platform's fallback families, then "LastResort". Built on first use.
const dynamic_array<core::string>& GetOSFallbackFamilies();

// What the text system asks the platform about installed fonts: the font
// file of a family with the traits (an empty path is no answer), and the
// platform's null-terminated fallback family list. The shell installs them;
// without them no system font is found.
struct SystemFontAnswer
{
    core::string family;
    core::string path;
    bool bold = false;
    bool italic = false;
};
struct SystemFontServices
{
    bool (*findSystemFont)(const char* family, bool bold, bool italic, SystemFontAnswer& answer) = nullptr;
    const char* const* (*fallbackFamilies)() = nullptr;
};
SystemFontServices& GetSystemFontServices();

// The built-in font "Arial.ttf", looked up once; null when the built-in
// resources lack it.
Font* GetBuiltinFont();
} // namespace TextRendering
