/*
 * Finds installed fonts by family and arranges the fallback list for missing glyphs. Static
 * initialisation registers both lookups with the dynamic fonts' services, which then reach this
 * code through function pointers. The fallback array is filled on the first request and shared by
 * later ones.
 */
#include "Classes/Kestu/SystemFonts.h"

#include <algorithm>
#include <cstring>

#include "PlatformLayer/CoreText/CTFontDescriptor.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/TextRendering/DynamicFont.h"

namespace
{
const char* s_FallbackFonts[kFallbackFontCount + 1];
bool s_FallbackFontsArranged = false;

// The dynamic fonts' questions about installed fonts.
bool AnswerSystemFont(const char* family, bool bold, bool italic, TextRendering::SystemFontAnswer& answer)
{
    const SystemFont font = FindSystemFont(family, false, (bold ? kSystemFontTraitBold : 0) | (italic ? kSystemFontTraitItalic : 0));
    answer.family = font.family.c_str();
    answer.path = font.path.c_str();
    answer.bold = font.bold;
    answer.italic = font.italic;
    return !font.path.empty();
}

// Initialised for its side effect. Only function pointers are stored, so the preferred language is
// not read until the fallback list is first asked for.
const bool s_SystemFontsInstalled = [] {
    TextRendering::SystemFontServices& services = TextRendering::GetSystemFontServices();
    services.findSystemFont = &AnswerSystemFont;
    services.fallbackFamilies = &GetFallbackFontNames;
    return true;
}();
}

void ArrangeFallbackFonts(const char* preferredLanguage, const char* (&fonts)[kFallbackFontCount + 1])
{
    static constexpr const char* kDefaultOrder[kFallbackFontCount + 1] = {
        "Hiragino Kaku Gothic ProN",
        "Heiti TC",
        "Heiti SC",
        "Apple SD Gothic Neo",
        ".Sukhumvit Set UI",
        "AppleGothic",
        "Noto Sans Yi",
        "Helvetica",
        "Helvetica Neue",
        "Arial Hebrew",
        "Kohinoor Devanagari",
        "Kohinoor Bangla",
        "Kohinoor Telugu",
        "Lao Sangam MN",
        "Geeza Pro",
        ".LastResort",
        nullptr,
    };
    // Runs to index 16 inclusive, so the terminating null is copied too.
    for (int i = 0; i <= kFallbackFontCount; ++i)
        fonts[i] = kDefaultOrder[i];
    // Korean and Chinese text look for their own fonts first.
    static constexpr const char* kKoreanFirst[4] = {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"};
    static constexpr const char* kChineseFirst[4] = {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"};
    // Only the first two characters count, so "zh-Hans" and "zh-Hant" get the same order. Both
    // lists rearrange the default's first four names, so no font is lost or doubled.
    if (preferredLanguage != nullptr && std::strncmp(preferredLanguage, "ko", 2) == 0)
        std::copy_n(kKoreanFirst, 4, fonts);
    else if (preferredLanguage != nullptr && std::strncmp(preferredLanguage, "zh", 2) == 0)
        std::copy_n(kChineseFirst, 4, fonts);
}

SystemFont FindSystemFont(const char* family, bool bold, uint32_t traits)
{
    SystemFont font;
    if (bold)
        traits |= kSystemFontTraitBold;
    CTFontMatch match;
    if (!CTFontDescriptorMatchFamily(family, traits, match))
        return font;
    font.name = match.name.c_str();
    font.family = match.family.c_str();
    font.style = match.style.c_str();
    // The strict comparison leaves room for the terminator: 255 bytes are kept, 256 are not. An
    // empty path makes AnswerSystemFont report no font even though the names are filled.
    if (match.path.size() < kSystemFontPathCapacity)
        font.path = match.path.c_str();
    // Taken from the match, not the request, so they can differ from the traits asked for.
    font.italic = (match.symbolicTraits & kCTFontTraitItalic) != 0;
    font.bold = (match.symbolicTraits & kCTFontTraitBold) != 0;
    return font;
}

const char* const* ShellFallbackFonts()
{
    if (!s_FallbackFontsArranged)
    {
        s_FallbackFontsArranged = true;
        ArrangeFallbackFonts(GetPreferredLanguage(), s_FallbackFonts);
    }
    return s_FallbackFonts;
}

const char* const* GetFallbackFontNames() { return ShellFallbackFonts(); }
