#include "Classes/Kestu/SystemFonts.h"

#include <cstring>

#include "PlatformLayer/CoreText/CTFontDescriptor.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
constexpr int kFallbackFontCount = 16;

// Null-terminated; the first four are rearranged for Korean and Chinese.
const char* s_FallbackFonts[kFallbackFontCount + 1] = {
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
bool s_FallbackFontsArranged = false;

void ArrangeFirstFour(const char* first, const char* second, const char* third, const char* fourth)
{
    s_FallbackFonts[0] = first;
    s_FallbackFonts[1] = second;
    s_FallbackFonts[2] = third;
    s_FallbackFonts[3] = fourth;
}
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
    if (match.path.size() < kSystemFontPathCapacity)
        font.path = match.path.c_str();
    font.italic = (match.symbolicTraits & kCTFontTraitItalic) != 0;
    font.bold = (match.symbolicTraits & kCTFontTraitBold) != 0;
    return font;
}

const char* const* ShellFallbackFonts()
{
    if (!s_FallbackFontsArranged)
    {
        s_FallbackFontsArranged = true;
        const char* language = GetPreferredLanguage();
        if (language != nullptr && std::strncmp(language, "ko", 2) == 0)
            ArrangeFirstFour("Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC");
        else if (language != nullptr && std::strncmp(language, "zh", 2) == 0)
            ArrangeFirstFour("Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo");
    }
    return s_FallbackFonts;
}

const char* const* GetFallbackFontNames() { return ShellFallbackFonts(); }
