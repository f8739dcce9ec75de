#pragma once
#include <cstdint>

// The fixed vocabulary of the humanoid. The name accessors index their tables
// without a range check.
namespace gaitrix
{
constexpr int kHumanBoneCount = 25;
constexpr int kHumanMuscleCount = 55;
constexpr int kHumanFingerCount = 5;
constexpr int kHumanPhalanxCount = 3;
constexpr int kHumanFingerMuscleCount = 4;
constexpr int kHandDoFCount = kHumanFingerCount * kHumanFingerMuscleCount;
constexpr int kHumanTDoFCount = 8;
constexpr int kHumanGoalCount = 4;

enum HumanBone : int32_t
{
    kHips,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

enum HumanGoalIndex : int32_t
{
    kLeftFootGoal,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal,
};

const char* GetHumanBoneName(int index);
const char* GetMuscleName(int index);
const char* GetFingerName(int index);
const char* GetPhalanxName(int index);
const char* GetFingerMuscleName(int index);
// The human bone a translation DoF moves, or -1 outside 0-7.
int32_t GetTDoFBoneIndex(int index);
// The human bone at the end of a goal's chain.
int32_t GetGoalBoneIndex(int goal);
} // namespace gaitrix
