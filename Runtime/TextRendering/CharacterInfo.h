#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace TextRendering
{
// One glyph: where it lies in the font texture and how it sits on the pen.
// Rectangles are in font units; glyphs of the glyph atlas have a negative uv
// height (their rows run top-down). Size, style, scale and the last used
// frame are not stored.
struct CharacterInfo
{
    DECLARE_SERIALIZE(CharacterInfo)

    uint32_t index = 0xFFFFFFFFu; // -1 in data: the element's position
    Rectf uv = Rectf(0, 0, 0, 0);
    Rectf vert = Rectf(0, 0, 0, 0); // left bearing, top above the baseline, width, height (negative)
    float advance = 0.0f;
    int32_t size = 0; // 0 in data: the font's size
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    bool flipped = false; // stored rotated by a quarter turn
};

// What identifies a glyph in the character cache.
struct CharacterKey
{
    uint32_t index;
    int32_t size;
    int32_t style;
    float scale;
};

inline CharacterKey KeyOf(const CharacterInfo& info)
{
    return CharacterKey{info.index, info.size, info.style, info.scale};
}

// Index ascending, size ascending, style descending (unsigned), scale ascending.
inline bool CharacterKeyLess(const CharacterKey& a, const CharacterKey& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return static_cast<uint32_t>(a.style) > static_cast<uint32_t>(b.style);
    return a.scale < b.scale;
}

inline bool CharacterKeyEquals(const CharacterKey& a, const CharacterKey& b)
{
    return a.index == b.index && a.size == b.size && a.style == b.style && a.scale == b.scale;
}

// The two characters of a kerning entry.
struct KerningCharacters
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(pair)
    uint16_t first = 0;
    uint16_t second = 0;
};

// One kerning entry: the extra advance between two characters.
struct KerningPair
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(pair)
    KerningCharacters first;
    float second = 0.0f;
};

inline bool KerningLess(const KerningPair& a, const KerningPair& b)
{
    return a.first.first != b.first.first ? a.first.first < b.first.first : a.first.second < b.first.second;
}

template <class TransferFunction>
void KerningCharacters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

template <class TransferFunction>
void KerningPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}
} // namespace TextRendering
