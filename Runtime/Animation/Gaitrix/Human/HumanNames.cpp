/*
 * Holds the fixed strings and index maps for the humanoid's bones, muscles, fingers and goals,
 * behind plain accessors. The position in a table is the index used elsewhere, and
 * HumanCurveNameTable hashes many of these strings into curve IDs, so rewording one changes its ID
 * and reordering moves its curve.
 */
#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"

namespace gaitrix
{
namespace
{
// Indexed by bone constants such as kSpine, so the order must follow theirs. A string left out
// would leave the last entry null and still compile.
const char* const kBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",     "RightFoot",
    "Spine",         "Chest",         "UpperChest",    "Neck",         "Head",          "LeftShoulder", "RightShoulder",
    "LeftUpperArm",  "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",     "RightHand",    "LeftToes",
    "RightToes",     "LeftEye",       "RightEye",      "Jaw",
};

// Muscle i is human curve 42 + i: Left Lower Leg Stretch is muscle 24 and so curve 66.
const char* const kMuscleNames[kHumanMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right",
    "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out",
    "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out",
    "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up",
    "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out",
};

const char* const kFingerNames[kHumanFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[kHumanPhalanxCount] = {"Proximal", "Intermediate", "Distal"};
// Spread stands second, between the first and second stretch; finger curves are numbered in this
// order.
const char* const kFingerMuscleNames[kHumanFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// Each entry yields three curves from 137 on: the neck, entry 3, has 146 to 148.
const int32_t kTDoFBones[kHumanTDoFCount] = {kSpine, kChest, kUpperChest, kNeck, kLeftUpperLeg, kRightUpperLeg, kLeftShoulder, kRightShoulder};
// Has to agree with the end bones of kGoalChains in HumanIK.cpp, as both are indexed by goal.
const int32_t kGoalBones[kHumanGoalCount] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
} // namespace

// These name lookups need an index within their table, from 0 to its count minus one.
const char* GetHumanBoneName(int index) { return kBoneNames[index]; }
const char* GetMuscleName(int index) { return kMuscleNames[index]; }
const char* GetFingerName(int index) { return kFingerNames[index]; }
const char* GetPhalanxName(int index) { return kPhalanxNames[index]; }
const char* GetFingerMuscleName(int index) { return kFingerMuscleNames[index]; }
// Gives -1 out of range, which is not an index GetHumanBoneName can take.
int32_t GetTDoFBoneIndex(int index) { return index >= 0 && index < kHumanTDoFCount ? kTDoFBones[index] : -1; }
int32_t GetGoalBoneIndex(int goal) { return kGoalBones[goal]; }
} // namespace gaitrix
