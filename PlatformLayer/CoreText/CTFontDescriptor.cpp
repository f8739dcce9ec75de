/*
 * Looks up an installed font by family and traits through fontconfig. CTFontDescriptorMatchFamily
 * builds a request pattern, lets fontconfig choose the closest font and accepts it only if it
 * carries the requested family name. The configuration is loaded on the first lookup, and one
 * mutex covers both the loading and the whole lookup.
 */
#include "PlatformLayer/CoreText/CTFontDescriptor.h"

#include <fontconfig/fontconfig.h>
#include <cstdlib>
#include <mutex>

namespace
{
// The font configuration is loaded once; one lookup at a time uses it.
std::mutex s_Mutex;
FcConfig* s_Config = nullptr;

// Released when the process ends, so leak checkers see fontconfig's caches go.
void ReleaseConfiguration()
{
    std::lock_guard<std::mutex> guard(s_Mutex);
    if (s_Config != nullptr)
        FcConfigDestroy(s_Config);
    s_Config = nullptr;
    FcFini();
}

// Call with s_Mutex held; it does not lock by itself.
FcConfig* Configuration()
{
    if (s_Config == nullptr)
    {
        s_Config = FcInitLoadConfigAndFonts();
        std::atexit(ReleaseConfiguration);
    }
    return s_Config;
}

std::string StringAttribute(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(value));
}

// A font can list several family names, for instance in different languages, so all are tried.
// Case is ignored: "dejavu sans" finds "DejaVu Sans".
bool HasFamily(FcPattern* pattern, const char* family)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    {
        if (value != nullptr && FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0)
            return true;
    }
    return false;
}

// A missing attribute counts as regular or upright. Weights heavier than bold also count as bold,
// semi-bold does not, and oblique counts as italic.
uint32_t TraitsOf(FcPattern* pattern)
{
    uint32_t traits = 0;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= FC_WEIGHT_BOLD)
        traits |= kCTFontTraitBold;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(pattern, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN)
        traits |= kCTFontTraitItalic;
    return traits;
}
}

bool CTFontDescriptorMatchFamily(const char* family, uint32_t symbolicTraits, CTFontMatch& match)
{
    if (family == nullptr || family[0] == '\0')
        return false;
    std::lock_guard<std::mutex> guard(s_Mutex);
    FcConfig* config = Configuration();
    if (config == nullptr)
        return false;

    FcPattern* request = FcPatternCreate();
    if (request == nullptr)
        return false;
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(request, FC_WEIGHT, (symbolicTraits & kCTFontTraitBold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request, FC_SLANT, (symbolicTraits & kCTFontTraitItalic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch. The configuration's rules may add fallback
    // families to the request, so the result is later compared with the caller's family and not
    // with the request.
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);

    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, request, &result);
    FcPatternDestroy(request);
    if (found == nullptr)
        return false;

    // Matching always answers some font; only one of the asked family counts.
    const bool keepsFamily = result == FcResultMatch && HasFamily(found, family);
    if (keepsFamily)
    {
        // The strings are copied out here because fontconfig's pointers belong to the pattern
        // destroyed below. The traits are those of the font found: a bold request may be answered
        // by a regular font with no bold trait.
        match.name = StringAttribute(found, FC_FULLNAME);
        match.family = StringAttribute(found, FC_FAMILY);
        match.style = StringAttribute(found, FC_STYLE);
        match.path = StringAttribute(found, FC_FILE);
        match.symbolicTraits = TraitsOf(found);
    }
    FcPatternDestroy(found);
    return keepsFamily;
}
