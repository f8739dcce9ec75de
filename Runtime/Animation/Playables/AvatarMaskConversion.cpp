/*
 * Converts an avatar mask's body-part flags into human pose bits, and its transform paths into
 * hashed skeleton mask elements.
 */
#include "Runtime/Animation/Playables/AvatarMaskConversion.h"

#include <cstring>

#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
// The human pose bits each body part selects: [first, last] runs.
struct BodyPartBits
{
    int first;
    int last;
    int part;
};
// A part may own several runs: part 1 selects bits 1 to 9 and 62 to 64. Together the runs cover
// bits 0 to 69 once each.
constexpr BodyPartBits kBodyPartBits[] = {
    {0, 0, 0},   {1, 9, 1},   {62, 64, 1}, {10, 21, 2}, {65, 65, 2}, {22, 29, 3}, {66, 66, 3}, {30, 37, 4}, {67, 67, 4},
    {38, 46, 5}, {68, 68, 5}, {47, 55, 6}, {69, 69, 6}, {60, 60, 7}, {61, 61, 8}, {56, 56, 9}, {57, 57, 10}, {58, 58, 11},
    {59, 59, 12},
};
} // namespace

gaitrix::HumanPoseMask HumanPoseMaskFromBodyParts(const int32_t* flags, size_t count)
{
    gaitrix::HumanPoseMask mask = gaitrix::HumanPoseMask::Empty();
    for (const BodyPartBits& run : kBodyPartBits)
    {
        // The count is tested first so a short flag array is never read past its end. With two
        // non-zero flags, only bits 0 to 9 and 62 to 64 are set.
        if (size_t(run.part) >= count || flags[run.part] == 0)
            continue;
        for (int bit = run.first; bit <= run.last; ++bit)
            mask.Set(bit, true);
    }
    return mask;
}

gaitrix::SkeletonMask* SkeletonMaskFromTransforms(const AvatarMaskTransform* transforms, size_t count, gaitrix::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    dynamic_array<gaitrix::SkeletonMaskElement> elements(count, kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        // A null path is hashed as the empty string, because strlen needs a real string.
        const char* path = transforms[i].path != nullptr ? transforms[i].path : "";
        elements[i] = {gaitrix::ComputeNameID(path, std::strlen(path)), transforms[i].weight};
    }
    return gaitrix::CreateSkeletonMask(uint32_t(count), elements.data(), allocator);
}
