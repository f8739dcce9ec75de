/*
 * Expands body part flags into pose value bits through a fixed table of bit runs, and hashes
 * transform paths one by one into an array the caller provides.
 */
#include "Runtime/Animation/Animator/AvatarMaskConversion.h"

#include <cstring>

#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
// Which body part flag selects each run of pose value bits.
struct BitRun
{
    int32_t first;
    int32_t last;
    int32_t flag;
};
// Both ends are inclusive and a flag may own several runs: flag 1 sets bits 1 to 9, then 62 and 63
// in word 1 and 64 in word 2.
constexpr BitRun kHumanMaskRuns[] = {
    {0, 0, 0},   {1, 9, 1},   {62, 64, 1}, {10, 21, 2}, {65, 65, 2}, {22, 29, 3}, {66, 66, 3}, {30, 37, 4},  {67, 67, 4},  {38, 46, 5},
    {68, 68, 5}, {47, 55, 6}, {69, 69, 6}, {60, 60, 7}, {61, 61, 8}, {56, 56, 9}, {57, 57, 10}, {58, 58, 11}, {59, 59, 12},
};
} // namespace

void HumanMaskToPoseMask(const int32_t (&flags)[kHumanMaskFlagCount], uint32_t (&mask)[kHumanPoseMaskWords])
{
    std::memset(mask, 0, sizeof(mask));
    for (const BitRun& run : kHumanMaskRuns)
    {
        if (flags[run.flag] == 0)
            continue;
        for (int32_t bit = run.first; bit <= run.last; ++bit)
            mask[bit / 32] |= 1u << (bit % 32);
    }
}

void TransformMaskToSkeletonMask(const TransformMaskElement* elements, size_t count, SkeletonMaskElement* out)
{
    for (size_t i = 0; i < count; ++i)
    {
        // A null path hashes like an empty one, since strlen needs a string.
        const char* path = elements[i].path != nullptr ? elements[i].path : "";
        out[i] = {CRC32Finish(CRC32Update(CRC32Begin(), path, std::strlen(path))), elements[i].weight};
    }
}
