#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

namespace gaitrix
{
namespace testing
{
// Bones the reference humanoid may lack; the children of a missing bone hang
// from its parent, offset by the missing bone's rest translation.
enum HumanoidVariant : uint32_t
{
    kFullHumanoid = 0,
    kWithoutNeck = 1 << 0,
    kWithoutUpperChest = 1 << 1,
    kWithoutChest = 1 << 2,
    kWithoutShoulders = 1 << 3,
    kWithoutEyes = 1 << 4,
};

// A humanoid of about 1.8 m, built in code: node 0 the root, then the body
// bones (all 25 in the full variant) with rest translations, masses summing
// to 1 and a muscle frame with plausible limits each; no fingers. The avatar
// constant has every offset set: its skeleton is the human's, its poses the
// rest pose, a name-ID entry per node, the index maps, and a root-motion
// skeleton of the root and the hips with its pose and index map.
struct TestHumanoid
{
    Skeleton* skeleton;
    SkeletonPose* restPose;
    HumanHand* leftHand;
    HumanHand* rightHand;
    HumanConstant* human;
    Skeleton* rootMotionSkeleton;
    SkeletonPose* rootMotionPose;
    AvatarConstant* avatar;
};

TestHumanoid CreateReferenceHumanoid(memory::Allocator& allocator, uint32_t variant = kFullHumanoid);
void DestroyReferenceHumanoid(TestHumanoid& humanoid, memory::Allocator& allocator);

// The node ID of a transform path ("Hips/Spine/Chest"); the root's path is empty.
uint32_t TestPathID(const char* path);
} // namespace testing
} // namespace gaitrix
