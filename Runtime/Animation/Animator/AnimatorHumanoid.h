#pragma once
// A humanoid animator's own stages: its avatar skeleton's human nodes bound
// to the transforms of its hierarchy, the animation core's avatar steps run
// on its records inside its jobs, and the skeleton pose written back.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Transform;
struct AnimatorAvatarData;
namespace gaitrix
{
struct AnimationNodeOutput;
struct AvatarConstant;
struct RootMotionOutput;
} // namespace gaitrix

// Main thread, at binding. Per avatar skeleton node, the transform below the
// root whose path hash is the node's, for a human bone's node and the nodes
// from the human's root up to the top; none for the others, and nothing at
// all for a generic avatar.
void BindSkeletonTransforms(const gaitrix::AvatarConstant& constant, Transform& root, dynamic_array<InstanceID>& transforms);
// The bound transforms of the human's bones, which the generic curve
// bindings leave to the pose.
void CollectHumanBoneTransforms(const gaitrix::AvatarConstant& constant, const dynamic_array<InstanceID>& transforms,
                                dynamic_array<Transform*>& out);

// The steps below run inside one animator's job and touch only its records;
// each does nothing for an avatar that is not humanoid.

// Several inputs of one animator: their human poses blended by weight into
// the output's, as its values are. Begin before the first input, add each
// input's result, end with the weight summed.
void BeginHumanPoseBlend(gaitrix::AnimationNodeOutput& output);
// Before each input: the pose places its body by the motion the first pass
// blended, as no input keeps its own.
void ShareBlendedMotion(const gaitrix::AnimationNodeOutput& output, gaitrix::AnimationNodeOutput& input);
void AddHumanPoseBlend(gaitrix::AnimationNodeOutput& output, const gaitrix::AnimationNodeOutput& input, float weight);
void EndHumanPoseBlend(gaitrix::AnimationNodeOutput& output, float weightSum);

// The controller job's avatar evaluation: the frame input, the pivot
// correction (the motion's velocity is corrected in place) and the avatar
// moved by the frame's motion.
void EvaluateHumanoidRootMotion(AnimatorAvatarData& avatar, gaitrix::RootMotionOutput& motion, bool linearVelocityBlending);
// The human pose job: the evaluation's poses retargeted onto the human's
// skeleton, the feet stabilised when the clips ask for foot IK; the single
// layer's pose also places the body. Asks the finish stage for its IK pass.
void RunHumanPoseStage(AnimatorAvatarData& avatar, const gaitrix::AnimationNodeOutput& output, bool singleLayer);
// The human finish job: when its IK pass is asked for, IK on the working
// pose and the human pose into the avatar's skeleton pose.
void RunHumanFinishStage(AnimatorAvatarData& avatar);
// Whether the finish stage runs its IK pass.
void SetHumanIKPass(AnimatorAvatarData& avatar, bool run);
bool GetHumanIKPass(const AnimatorAvatarData& avatar);
// After the animator's update: the first evaluation lasts until a step with time.
void FinishHumanoidUpdate(AnimatorAvatarData& avatar, float deltaTime);

// Main thread: the skeleton pose into the bound transforms but the excluded
// one (the root, which the move pass writes), once a finish stage made it; a
// setter runs only for a value that differs. Answers whether any transform
// was written.
bool WriteSkeletonTransforms(const AnimatorAvatarData& avatar, const Transform* excluded);
