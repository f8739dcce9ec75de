#pragma once
// An avatar mask as a layer mixer keeps it: the thirteen body-part flags of
// its human mask as a mask over the human pose, and its transform paths as
// a skeleton mask of path hashes and weights.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

namespace gaitrix
{
struct SkeletonMask;
}

// Body parts of an avatar mask's human mask, in its order.
constexpr size_t kAvatarMaskBodyPartCount = 13;

// A part counts when its flag is not 0. Fewer flags than the body parts
// leave the rest excluded.
gaitrix::HumanPoseMask HumanPoseMaskFromBodyParts(const int32_t* flags, size_t count);

// One entry of an avatar mask's transform list: a path below the animator's
// root, names joined by "/", and its weight.
struct AvatarMaskTransform
{
    const char* path;
    float weight;
};

// Each path hashed as the bindings hash paths. Null for an empty list.
gaitrix::SkeletonMask* SkeletonMaskFromTransforms(const AvatarMaskTransform* transforms, size_t count, gaitrix::memory::Allocator& allocator);
