#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// An installed font that a family lookup found; all empty and false when
// none was found.
struct SystemFont
{
    core::string name;
    core::string family;
    core::string style;
    core::string path;
    bool bold = false;
    bool italic = false;
};

// Symbolic traits of a lookup: bit 0 italic, bit 1 bold.
constexpr uint32_t kSystemFontTraitItalic = 1u << 0;
constexpr uint32_t kSystemFontTraitBold = 1u << 1;
// Longest font path the record holds, in bytes with the terminator; a
// longer one cannot be represented and leaves the path empty.
constexpr size_t kSystemFontPathCapacity = 256;

// The installed font of the family closest to the traits (bold added when
// asked for); the match must keep the family. Main thread.
SystemFont FindSystemFont(const char* family, bool bold, uint32_t traits);

// Fonts that supply glyphs a font lacks, null-terminated, for the dynamic
// fonts. Arranged once for the preferred language on the first call.
const char* const* GetFallbackFontNames();
const char* const* ShellFallbackFonts();

constexpr int kFallbackFontCount = 16;
// The fallback list for a preferred-language tag (null for none), with its
// terminating null.
void ArrangeFallbackFonts(const char* preferredLanguage, const char* (&fonts)[kFallbackFontCount + 1]);
