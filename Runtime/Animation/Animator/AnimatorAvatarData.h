#pragma once
// The avatar data set of one animator: the avatar constant in use and the
// animation core's per-animator input, memory, workspace and output, with
// the animator's own record of its root's world pose and its update flags.
// Made and freed on the main thread after the animator's last job finished.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"

namespace gaitrix
{
struct AvatarConstant;
struct Skeleton;
struct SkeletonPose;
struct ValueArrayConstant;
struct AvatarFrameInput;
struct AvatarMemory;
struct AvatarPoseOutput;
struct AvatarScratch;
namespace memory
{
class Allocator;
}
} // namespace gaitrix

struct AnimatorAvatarData
{
    gaitrix::AvatarConstant* constant = nullptr;
    bool ownsConstant = false; // a generated generic constant, freed with the set
    gaitrix::AvatarFrameInput* input = nullptr;
    gaitrix::AvatarMemory* memory = nullptr;
    gaitrix::AvatarScratch* scratch = nullptr;
    gaitrix::AvatarPoseOutput* output = nullptr;

    // What the update's jobs write every frame, kept off the cache lines of
    // the fields the main thread reads between the jobs (whatever the
    // object's alignment), so that reading those does not wait for the
    // lines to come back from the job's processor.
    char jobWrittenBefore[64];
    Vector3f rootPosition = Vector3f(0, 0, 0);
    Quaternionf rootRotation = Quaternionf(0, 0, 0, 1);
    Vector3f rootScale = Vector3f(1, 1, 1);
    bool transformsWritten = false;
    char jobWrittenAfter[64];
    // Set at creation, so the first step after binding runs even when culled.
    bool forceUpdate = true;
    // A humanoid's skeleton transform bindings: per avatar skeleton node, the
    // transform its pose is written to, none for a node the pose leaves alone.
    dynamic_array<InstanceID> skeletonTransforms{kMemAnimation};

    bool IsBound() const { return constant != nullptr; }
};

// The set over the avatar's constant; with none, a generated generic one
// (no skeleton, no human, no root-motion node) when the animator keeps its
// transform hierarchy, else nothing. False, with the set empty, when
// nothing can be bound or the allocator runs out.
bool CreateAnimatorAvatarData(AnimatorAvatarData& data, const gaitrix::AvatarConstant* avatarConstant, bool hasTransformHierarchy,
                              gaitrix::memory::Allocator& allocator);
// Frees what the set holds (the generated constant too) and empties it.
void ReleaseAnimatorAvatarData(AnimatorAvatarData& data, gaitrix::memory::Allocator& allocator);

// The pose an avatar's nodes rest in: its default pose, else its skeleton
// pose; null without either or when it does not cover the skeleton.
const gaitrix::SkeletonPose* AvatarRestPose(const gaitrix::AvatarConstant& constant);

// Per node of the skeleton, its position, rotation and scale slots among the
// values (three entries, -1 for none), matched by the node's path hash;
// empty without nodes.
void BuildSkeletonNodeBindings(const gaitrix::Skeleton* skeleton, const gaitrix::ValueArrayConstant* values, dynamic_array<int32_t>& bindings);
