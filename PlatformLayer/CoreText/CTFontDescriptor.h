#pragma once
#include <cstdint>
#include <string>

// Symbolic traits of a font descriptor.
enum CTFontSymbolicTraits : uint32_t
{
    kCTFontTraitItalic = 1u << 0,
    kCTFontTraitBold = 1u << 1,
};

// The attributes of an installed font that matched a descriptor.
struct CTFontMatch
{
    std::string name;   // full name, "DejaVu Sans Bold"
    std::string family; // "DejaVu Sans"
    std::string style;  // "Bold"
    std::string path;   // the font file
    uint32_t symbolicTraits = 0;
};

// The installed font of the family that best fits the traits. The match must
// keep the family name: false (and the match untouched) when no installed
// font has that family, however close another family would come. Any thread.
bool CTFontDescriptorMatchFamily(const char* family, uint32_t symbolicTraits, CTFontMatch& match);
