#pragma once
// What the two evaluation passes of the animation playables read and write:
// the animator's evaluation context (fixed between bindings), the input
// description a parent hands each child, and the node output (a node state
// of the animation core) a pass writes into.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

// The animator's bindings as the playables see them; read-only while a
// graph evaluates, so any number of jobs may share it.
struct AnimationPlayableEvaluationConstant
{
    // The clip table (entries found by clip pointer) and, through its value
    // constant, the binding table {path hash, value kind, slot}.
    const gaitrix::ClipSetCurveIndices* clipSet = nullptr;
    // The bound properties' values read at binding: what a value no clip
    // animates falls back to.
    const gaitrix::ValueArray* defaultValues = nullptr;
    // The binding root's own position, rotation and scale slots.
    gaitrix::XformValueSlots rootSlots = {-1, -1, -1};
    // The animator's avatar and, per avatar skeleton node, its position,
    // rotation and scale slots (three each, -1 for none; null when none is bound).
    const gaitrix::AvatarConstant* avatar = nullptr;
    const int32_t* nodeBindings = nullptr;
    // Off: the clips hand their motion on as displacements over their own
    // step, which the animator turns into velocities over its delta time.
    bool linearVelocityBlending = false;
    // The avatar's root bone, for the layer masks that may exclude it.
    bool hasRootBone = false;
    uint32_t rootBonePathHash = 0;
    bool rootMotion = false;        // root motion is wanted
    bool humanoid = false;          // the avatar is humanoid
    bool humanoidPass = false;      // the humanoid pose is built this evaluation
    bool noSecondHumanPose = false; // node states carry one pose only
    // The clips share the set's sampling: clip memory is sized by the set's
    // entry, not by the clip's own curve count.
    bool sharedBindings = false;

    bool IsHumanoid() const { return humanoid || humanoidPass; }
};

// What a parent asks of one child's pass.
struct AnimationPlayableEvaluationInput
{
    bool genericValues = true;                         // generic (non-root) values are wanted
    uint8_t additive = 0;                              // the child plays in an additive layer
    const gaitrix::HumanPoseMask* bodyMask = nullptr;  // null: the whole body
    const gaitrix::ValueArray* defaultValues = nullptr;  // replaces the context's defaults
    const gaitrix::ValueArray* fallbackValues = nullptr; // what values the child leaves alone keep
};

// Bits of a node output's status word.
enum AnimationNodeStatus : uint32_t
{
    kNodeHasRootMotion = 1u << 0, // the clips below carry root or motion curves
    kNodeHasHumanPose = 1u << 1,  // the humanoid pose was produced
    kNodeApplyFootIK = 1u << 2,   // the pose asks for foot IK
};

using AnimationNodeOutput = gaitrix::AnimationNodeOutput;

// The defaults a pass fills missing values from: the input's override, else the context's.
inline const gaitrix::ValueArray* EvaluationDefaults(const AnimationPlayableEvaluationConstant& context,
                                                     const AnimationPlayableEvaluationInput& input)
{
    return input.defaultValues != nullptr ? input.defaultValues : context.defaultValues;
}
