#pragma once
// An avatar mask's two parts as the animation core takes them: the 13 body
// part flags as a bit mask over the human pose values, and the transform
// paths as path hashes. Pure; any thread.
#include <cstddef>
#include <cstdint>

constexpr int32_t kHumanMaskFlagCount = 13; // body parts of a human mask
constexpr int32_t kHumanPoseMaskWords = 3;  // 96 bits over the human pose values

// Bit n of the mask is bit n % 32 of word n / 32; bits no flag covers are 0.
void HumanMaskToPoseMask(const int32_t (&flags)[kHumanMaskFlagCount], uint32_t (&mask)[kHumanPoseMaskWords]);

struct TransformMaskElement
{
    const char* path;
    float weight;
};
struct SkeletonMaskElement
{
    uint32_t pathHash;
    float weight;
};
// The CRC-32 of each path, weights kept, in order.
void TransformMaskToSkeletonMask(const TransformMaskElement* elements, size_t count, SkeletonMaskElement* out);
