#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The block of built-in common strings: NUL-terminated texts back to back,
// ending with the empty text. A text's offset is the sum of the lengths plus
// one of the texts before it ("AABB" at 0, "AnimationClip" at 5, "Type*" at
// 1061, the empty text at 1067). Serialized type trees name these texts by
// offset, and the type-tree writer and reader share this one table; a
// ConstantString that points into the block is never counted or freed.

inline constexpr char kCommonStringBlock[] =
#define COMMON_STRING(text) text "\0"
#include "Runtime/Core/Strings/CommonStrings.inc"
#undef COMMON_STRING
    ; // the literal's own terminator is the final, empty text

constexpr size_t kCommonStringBlockSize = sizeof(kCommonStringBlock);

// Texts in the block, the final empty one included.
constexpr size_t kCommonStringCount = 1
#define COMMON_STRING(text) +1
#include "Runtime/Core/Strings/CommonStrings.inc"
#undef COMMON_STRING
    ;

constexpr uint32_t kCommonStringEmptyOffset = static_cast<uint32_t>(kCommonStringBlockSize - 1);

namespace CommonStringsDetail
{
constexpr std::array<uint32_t, kCommonStringCount> ComputeOffsets()
{
    std::array<uint32_t, kCommonStringCount> offsets{};
    size_t index = 0;
    offsets[index++] = 0;
    for (size_t i = 0; i + 1 < kCommonStringBlockSize; ++i)
    {
        if (kCommonStringBlock[i] == '\0')
            offsets[index++] = static_cast<uint32_t>(i + 1);
    }
    return offsets;
}
}

// Offsets of the texts in block order; the last is the empty text.
inline constexpr std::array<uint32_t, kCommonStringCount> kCommonStringOffsets = CommonStringsDetail::ComputeOffsets();

static_assert(kCommonStringOffsets[kCommonStringCount - 1] == kCommonStringEmptyOffset, "the block ends with the empty text");

inline const char* GetCommonStringEmpty() { return kCommonStringBlock + kCommonStringEmptyOffset; }

inline bool IsInCommonStringBlock(const char* text)
{
    // Compared as integers: the pointer may belong to any other allocation.
    const uintptr_t address = reinterpret_cast<uintptr_t>(text);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(kCommonStringBlock);
    return address >= begin && address < begin + kCommonStringBlockSize;
}

// The text that begins at the offset, or null when no text begins there
// (offsets come from files).
inline const char* GetCommonStringAtOffset(uint32_t offset)
{
    if (offset >= kCommonStringBlockSize)
        return nullptr;
    if (offset != 0 && kCommonStringBlock[offset - 1] != '\0')
        return nullptr;
    return kCommonStringBlock + offset;
}

// The offset of a pointer into the block.
inline uint32_t GetCommonStringOffset(const char* blockText)
{
    return static_cast<uint32_t>(blockText - kCommonStringBlock);
}
