/*
 * Builds and frees a small humanoid rig whose shape comes from one table of rest bones. A variant
 * bit mask picks which optional bones to leave out. The layout step turns table and mask into node
 * arrays, and creation fills the skeleton, its axes, the rest pose, the human and the avatar from
 * those same arrays, so node indices agree throughout. A second skeleton of two nodes, root and
 * hips, serves root motion. Human and avatar are given the pointers that the returned struct also
 * holds, so teardown must go through that struct and release each block once.
 */
#include "Tests/Support/Animation/ReferenceHumanoid.h"

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace gaitrix
{
namespace testing
{
namespace
{
// Radians per degree: a table limit of 60 is stored in the axes as about 1.047.
constexpr float kDegree = 0.017453292f;

// A body bone at rest: its parent bone (-1: the root node), translation from
// the parent, mass and the muscle limits in degrees per axis (twist x, then
// the two swing axes y, z).
struct BoneRest
{
    int32_t parent;
    // The fourth lane is 0 in every row, which lets lengths be taken with a four-lane dot product.
    float4 t;
    float mass;
    float limitMin[3];
    float limitMax[3];
};

// Left is -x; the character faces +z.
const BoneRest kRest[kHumanBoneCount] = {
    /* Hips */ {-1, {0, 1.0f, 0, 0}, 0.145f, {0, 0, 0}, {0, 0, 0}},
    /* LeftUpperLeg */ {kHips, {-0.09f, -0.05f, 0, 0}, 0.12f, {-60, -60, -90}, {60, 60, 50}},
    /* RightUpperLeg */ {kHips, {0.09f, -0.05f, 0, 0}, 0.12f, {-60, -60, -90}, {60, 60, 50}},
    /* LeftLowerLeg */ {kLeftUpperLeg, {0, -0.42f, 0, 0}, 0.05f, {-90, 0, -80}, {90, 0, 80}},
    /* RightLowerLeg */ {kRightUpperLeg, {0, -0.42f, 0, 0}, 0.05f, {-90, 0, -80}, {90, 0, 80}},
    /* LeftFoot */ {kLeftLowerLeg, {0, -0.42f, 0, 0}, 0.014f, {0, -30, -50}, {0, 30, 50}},
    /* RightFoot */ {kRightLowerLeg, {0, -0.42f, 0, 0}, 0.014f, {0, -30, -50}, {0, 30, 50}},
    /* Spine */ {kHips, {0, 0.1f, 0, 0}, 0.03f, {-40, -40, -40}, {40, 40, 40}},
    /* Chest */ {kSpine, {0, 0.12f, 0, 0}, 0.1f, {-40, -40, -40}, {40, 40, 40}},
    /* UpperChest */ {kChest, {0, 0.12f, 0, 0}, 0.1f, {-20, -20, -20}, {20, 20, 20}},
    /* Neck */ {kUpperChest, {0, 0.15f, 0, 0}, 0.012f, {-40, -40, -40}, {40, 40, 40}},
    /* Head */ {kNeck, {0, 0.1f, 0, 0}, 0.07f, {-40, -40, -40}, {40, 40, 40}},
    /* LeftShoulder */ {kUpperChest, {-0.04f, 0.1f, 0, 0}, 0.01f, {0, -15, -15}, {0, 15, 30}},
    /* RightShoulder */ {kUpperChest, {0.04f, 0.1f, 0, 0}, 0.01f, {0, -15, -15}, {0, 15, 30}},
    /* LeftUpperArm */ {kLeftShoulder, {-0.13f, 0, 0, 0}, 0.027f, {-90, -90, -60}, {90, 100, 100}},
    /* RightUpperArm */ {kRightShoulder, {0.13f, 0, 0, 0}, 0.027f, {-90, -90, -60}, {90, 100, 100}},
    /* LeftLowerArm */ {kLeftUpperArm, {-0.28f, 0, 0, 0}, 0.016f, {-90, 0, -80}, {90, 0, 80}},
    /* RightLowerArm */ {kRightUpperArm, {0.28f, 0, 0, 0}, 0.016f, {-90, 0, -80}, {90, 0, 80}},
    /* LeftHand */ {kLeftLowerArm, {-0.25f, 0, 0, 0}, 0.006f, {0, -40, -80}, {0, 40, 80}},
    /* RightHand */ {kRightLowerArm, {0.25f, 0, 0, 0}, 0.006f, {0, -40, -80}, {0, 40, 80}},
    /* LeftToes */ {kLeftFoot, {0, -0.08f, 0.12f, 0}, 0.002f, {0, 0, -50}, {0, 0, 50}},
    /* RightToes */ {kRightFoot, {0, -0.08f, 0.12f, 0}, 0.002f, {0, 0, -50}, {0, 0, 50}},
    /* LeftEye */ {kHead, {-0.03f, 0.07f, 0.08f, 0}, 0.0f, {0, -20, -10}, {0, 20, 15}},
    /* RightEye */ {kHead, {0.03f, 0.07f, 0.08f, 0}, 0.0f, {0, -20, -10}, {0, 20, 15}},
    /* Jaw */ {kHead, {0, -0.02f, 0.05f, 0}, 0.0f, {0, -10, -10}, {0, 10, 10}},
};

// The hips are never lacking, whatever the mask. Creation relies on this, as it looks up the hips'
// node without checking for -1. Shoulders and eyes go in pairs, so the rig stays symmetrical.
bool Lacks(uint32_t variant, int bone)
{
    switch (bone)
    {
        case kNeck: return (variant & kWithoutNeck) != 0;
        case kUpperChest: return (variant & kWithoutUpperChest) != 0;
        case kChest: return (variant & kWithoutChest) != 0;
        case kLeftShoulder:
        case kRightShoulder: return (variant & kWithoutShoulders) != 0;
        case kLeftEye:
        case kRightEye: return (variant & kWithoutEyes) != 0;
        default: return false;
    }
}

// The four vectors run in parallel, one entry per node, and start with the root as node 0. Bones
// follow from node 1, so a node index is not a bone index.
struct Layout
{
    std::vector<int32_t> parents{-1};
    std::vector<uint32_t> ids{TestPathID("")};
    std::vector<xform> rest{XformIdentity()};
    std::vector<std::string> paths{""};
    // Node of each bone, or -1 when the variant lacks it. It has no initial value; the layout loop
    // writes each entry before a later bone reads it.
    int32_t boneNode[kHumanBoneCount];
};

// Places the present bones in bone order (parents come first in that order).
Layout LayOut(uint32_t variant)
{
    Layout layout;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        layout.boneNode[bone] = -1;
        if (Lacks(variant, bone))
            continue;
        float4 t = kRest[bone].t;
        int32_t parent = kRest[bone].parent;
        // A missing parent is skipped and its offset added to the child's, so the child keeps its
        // place in the body. Plain addition is enough because all rest rotations are identity.
        // Without a neck, the head hangs from the upper chest at 0.1 + 0.15 = 0.25 up; if both
        // chest bones are missing too, it hangs from the spine at 0.49.
        while (parent != -1 && layout.boneNode[parent] == -1)
        {
            t = t + kRest[parent].t;
            parent = kRest[parent].parent;
        }
        const int32_t parentNode = parent == -1 ? 0 : layout.boneNode[parent];
        // This reference points into the vector that grows below, so the new path has to be built
        // before the push.
        const std::string& parentPath = layout.paths[parentNode];
        const std::string path = parentPath.empty() ? GetHumanBoneName(bone) : parentPath + "/" + GetHumanBoneName(bone);
        // The size before the push is the index the new node gets. The hips come first and so are
        // always node 1.
        layout.boneNode[bone] = static_cast<int32_t>(layout.parents.size());
        layout.parents.push_back(parentNode);
        layout.ids.push_back(TestPathID(path.c_str()));
        layout.rest.push_back(xform{t, QuatIdentity(), {1, 1, 1, 1}});
        layout.paths.push_back(path);
    }
    return layout;
}

// The transforms are in node order and must number at least as many as the pose's nodes.
SkeletonPose* CreatePose(const Skeleton* skeleton, const std::vector<xform>& transforms, memory::Allocator& allocator)
{
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    for (uint32_t i = 0; i < pose->m_Count; ++i)
        pose->m_X[i] = transforms[i];
    return pose;
}

HumanHand* CreateEmptyHand(memory::Allocator& allocator)
{
    HumanHand* hand = allocator.Construct<HumanHand>();
    // Node 0 is a real node, the root, so an absent finger has to be marked with -1.
    for (int32_t& node : hand->fingerNode)
        node = -1;
    return hand;
}
} // namespace

uint32_t TestPathID(const char* path) { return ComputeNameID(path); }

TestHumanoid CreateReferenceHumanoid(memory::Allocator& allocator, uint32_t variant)
{
    const Layout layout = LayOut(variant);
    TestHumanoid humanoid{};
    const uint32_t count = static_cast<uint32_t>(layout.parents.size());
    humanoid.skeleton = CreateTestSkeleton(allocator, count, layout.parents.data(), layout.ids.data(), true);
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = layout.boneNode[bone];
        // An absent bone has no axes to fill. The root belongs to no bone, so its axes stay as the
        // skeleton was created.
        if (node == -1)
            continue;
        SkeletonAxes& axes = humanoid.skeleton->m_Axes[node];
        const BoneRest& rest = kRest[bone];
        axes.limitMin = float4{rest.limitMin[0] * kDegree, rest.limitMin[1] * kDegree, rest.limitMin[2] * kDegree, 0};
        axes.limitMax = float4{rest.limitMax[0] * kDegree, rest.limitMax[1] * kDegree, rest.limitMax[2] * kDegree, 0};
        const float4 t = layout.rest[node].t;
        // Distance to the parent node actually used, merged offsets included. Without shoulders,
        // the upper arm's offset is 0.17 sideways and 0.1 up, giving about 0.197 instead of 0.13.
        axes.length = std::sqrt(Dot4(t, t));
    }
    humanoid.restPose = CreatePose(humanoid.skeleton, layout.rest, allocator);
    humanoid.leftHand = CreateEmptyHand(allocator);
    humanoid.rightHand = CreateEmptyHand(allocator);

    HumanConstant* human = allocator.Construct<HumanConstant>();
    human->m_RootX = XformIdentity();
    human->m_Skeleton = humanoid.skeleton;
    human->m_SkeletonPose = humanoid.restPose;
    human->m_LeftHand = humanoid.leftHand;
    human->m_RightHand = humanoid.rightHand;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        human->humanBoneNode[bone] = layout.boneNode[bone];
        // The mass of a missing bone is dropped, not passed to its parent: without the neck the
        // masses sum to 0.012 less.
        human->humanBoneMass[bone] = layout.boneNode[bone] != -1 ? kRest[bone].mass : 0.0f;
    }
    human->bodyScale = 1.0f;
    human->upperArmTwistShare = 0.5f;
    human->forearmTwistShare = 0.5f;
    human->upperLegTwistShare = 0.5f;
    human->lowerLegTwistShare = 0.5f;
    human->armStretchLimit = 0.05f;
    human->legStretchLimit = 0.05f;
    human->feetSpacing = 0.0f;
    humanoid.human = human;

    // The root and the hips, for the root-motion maps.
    const int32_t rootMotionParents[] = {-1, 0};
    // Both nodes reuse the IDs they have in the full skeleton, so the two skeletons name the same
    // bones alike.
    const uint32_t rootMotionIDs[] = {layout.ids[0], layout.ids[static_cast<size_t>(layout.boneNode[kHips])]};
    humanoid.rootMotionSkeleton = CreateTestSkeleton(allocator, 2, rootMotionParents, rootMotionIDs, false);
    // Entries 0 and 1 are root and hips, which holds only while the hips are the first bone laid
    // out.
    humanoid.rootMotionPose = CreatePose(humanoid.rootMotionSkeleton, {layout.rest[0], layout.rest[1]}, allocator);

    AvatarConstant* avatar = CreateAvatarConstant(humanoid.skeleton, humanoid.restPose, humanoid.restPose, human, humanoid.rootMotionSkeleton,
                                                  layout.boneNode[kHips], XformIdentity(), allocator);
    avatar->m_RootMotionSkeletonPose = humanoid.rootMotionPose;
    avatar->m_RootMotionSkeletonIndexCount = 2;
    int32_t* rootMotionIndices = allocator.ConstructArray<int32_t>(2);
    SkeletonBuildIndexArray(rootMotionIndices, humanoid.rootMotionSkeleton, humanoid.skeleton);
    avatar->m_RootMotionSkeletonIndices = rootMotionIndices;
    avatar->m_SkeletonNameIDCount = count;
    // The IDs are copied into allocator memory because the layout is a local that ends with this
    // function.
    uint32_t* nameIDs = allocator.ConstructArray<uint32_t>(count);
    for (uint32_t i = 0; i < count; ++i)
        nameIDs[i] = layout.ids[i];
    avatar->m_SkeletonNameIDs = nameIDs;
    humanoid.avatar = avatar;
    return humanoid;
}

void DestroyReferenceHumanoid(TestHumanoid& humanoid, memory::Allocator& allocator)
{
    // The ID array is reachable only through the avatar, so it has to be freed before the avatar
    // is destroyed.
    if (humanoid.avatar != nullptr)
        allocator.Free(humanoid.avatar->m_SkeletonNameIDs.Get());
    DestroyAvatarConstant(humanoid.avatar, allocator);
    DestroySkeletonPose(humanoid.rootMotionPose, allocator);
    DestroyTestSkeleton(humanoid.rootMotionSkeleton, allocator);
    allocator.Free(humanoid.human);
    allocator.Free(humanoid.rightHand);
    allocator.Free(humanoid.leftHand);
    DestroySkeletonPose(humanoid.restPose, allocator);
    DestroyTestSkeleton(humanoid.skeleton, allocator);
    // Clears the caller's struct so that no pointer to freed memory stays in it.
    humanoid = TestHumanoid{};
}
} // namespace testing
} // namespace gaitrix
