/*
 * Carries a humanoid avatar from binding to written transforms. BindSkeletonTransforms stores one
 * instance ID per avatar node, and the later stages share the avatar's input, memory, scratch and
 * output records. In an update the blended human pose is retargeted in the scratch, which raises
 * m_RunIKPass; the finish stage works only while that flag is set and then marks the skeleton pose
 * ready, which WriteSkeletonTransforms waits for.
 */
#include "Runtime/Animation/Animator/AnimatorHumanoid.h"

#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Animator/AnimatorHierarchyMatching.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/NativeTypes.h"

namespace
{
// The avatar node of the human skeleton's node, -1 for none.
int32_t AvatarNodeOf(const gaitrix::AvatarConstant& constant, int32_t humanNode)
{
    // Both the human index and the avatar node read through it are range checked, so a result of 0
    // or more can index the skeleton's nodes directly.
    if (humanNode < 0 || uint32_t(humanNode) >= constant.m_HumanSkeletonIndexCount)
        return -1;
    const int32_t node = constant.m_HumanSkeletonIndices[humanNode];
    const gaitrix::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    return skeleton != nullptr && node >= 0 && uint32_t(node) < skeleton->m_NodeCount ? node : -1;
}

// The avatar nodes of the human's bones.
template <class Visit>
void ForEachHumanBoneNode(const gaitrix::AvatarConstant& constant, Visit visit)
{
    // m_Human is read without a check, so callers test IsHumanoidAvatar first.
    const gaitrix::HumanConstant& human = *constant.m_Human;
    for (int32_t bone = 0; bone < gaitrix::kHumanBoneCount; ++bone)
    {
        const int32_t node = AvatarNodeOf(constant, human.humanBoneNode[bone]);
        if (node >= 0)
            visit(node);
    }
}

// The stages that dereference the records test this first; an avatar missing one of the four is
// treated like a generic one.
bool Humanoid(const AnimatorAvatarData& avatar)
{
    return avatar.constant != nullptr && gaitrix::IsHumanoidAvatar(*avatar.constant) && avatar.input != nullptr && avatar.memory != nullptr &&
           avatar.scratch != nullptr && avatar.output != nullptr;
}

// The scratch reads the node output's motion for the length of a step; the
// scratch never owns it.
class BorrowedRootMotion
{
public:
    // m_Previous is initialised before the body replaces the pointer; the destructor puts it back
    // when the scope ends, so the borrowed motion does not stay in the scratch past the step.
    BorrowedRootMotion(gaitrix::AvatarScratch& scratch, gaitrix::RootMotionOutput* motion) : m_Scratch(scratch), m_Previous(scratch.m_RootMotion)
    {
        scratch.m_RootMotion = motion;
    }
    ~BorrowedRootMotion() { m_Scratch.m_RootMotion = m_Previous; }
    BorrowedRootMotion(const BorrowedRootMotion&) = delete;
    BorrowedRootMotion& operator=(const BorrowedRootMotion&) = delete;

private:
    gaitrix::AvatarScratch& m_Scratch;
    gaitrix::RootMotionOutput* m_Previous;
};

Transform* ResolveTransform(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? Object::IDToPointer(id) : nullptr;
    return CheckedObjectCast<Transform>(object);
}
} // namespace

void BindSkeletonTransforms(const gaitrix::AvatarConstant& constant, Transform& root, dynamic_array<InstanceID>& transforms)
{
    transforms.clear();
    const gaitrix::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    // The IDs are read by node index below, so a skeleton with fewer IDs than nodes binds nothing;
    // the list stays empty and its readers find no transforms.
    if (!gaitrix::IsHumanoidAvatar(constant) || skeleton == nullptr || skeleton->m_NodeCount == 0 || skeleton->m_NodeIDCount < skeleton->m_NodeCount)
        return;
    dynamic_array<uint8_t> marked(kMemTempAlloc);
    marked.resize_initialized(skeleton->m_NodeCount, 0);
    ForEachHumanBoneNode(constant, [&](int32_t node) { marked[size_t(node)] = 1; });
    // The chain from the human's root up; parents come before their children.
    for (int32_t node = AvatarNodeOf(constant, 0); node >= 0 && marked.size() > size_t(node); node = skeleton->m_Nodes[node].parentIndex)
    {
        marked[size_t(node)] = 1;
        // The parent index must fall at each step or the walk ends, so it cannot loop: a chain 5,
        // 2, 0 is marked and then -1 ends it.
        if (skeleton->m_Nodes[node].parentIndex >= node)
            break;
    }
    dynamic_array<PathedTransform> paths(kMemTempAlloc);
    CollectPathedTransforms(root, kEmptyPathHashState, paths);
    transforms.resize_initialized(skeleton->m_NodeCount, kInstanceIDNone);
    for (uint32_t node = 0; node < skeleton->m_NodeCount; ++node)
    {
        // An unmarked node, or one without a matching path, still gets an entry, so the list stays
        // indexed by avatar node.
        Transform* transform = marked[node] != 0 ? FindPathedTransform(paths, skeleton->m_NodeIDs[node]) : nullptr;
        transforms[node] = transform != nullptr ? transform->GetInstanceID() : kInstanceIDNone;
    }
}

void CollectHumanBoneTransforms(const gaitrix::AvatarConstant& constant, const dynamic_array<InstanceID>& transforms, dynamic_array<Transform*>& out)
{
    out.clear();
    if (transforms.empty() || !gaitrix::IsHumanoidAvatar(constant))
        return;
    ForEachHumanBoneNode(constant, [&](int32_t node) {
        // The list is indexed by avatar node, as BindSkeletonTransforms lays it out. Bones that
        // resolve to nothing are left out, so a position in the result does not tell the bone.
        if (size_t(node) < transforms.size())
        {
            if (Transform* transform = ResolveTransform(transforms[size_t(node)]))
                out.push_back(transform);
        }
    });
}

void BeginHumanPoseBlend(gaitrix::AnimationNodeOutput& output)
{
    if (output.m_HumanPose != nullptr)
        gaitrix::HumanPose::ClearForAccumulation(*output.m_HumanPose);
}

void ShareBlendedMotion(const gaitrix::AnimationNodeOutput& output, gaitrix::AnimationNodeOutput& input)
{
    if (output.m_RootMotion != nullptr && input.m_RootMotion != nullptr)
        *input.m_RootMotion = *output.m_RootMotion;
}

void AddHumanPoseBlend(gaitrix::AnimationNodeOutput& output, const gaitrix::AnimationNodeOutput& input, float weight)
{
    // An input whose status lacks kNodeHasHumanPose adds neither pose nor flags, whatever its
    // buffer still holds.
    if (output.m_HumanPose != nullptr && input.m_HumanPose != nullptr && (input.m_Status & kNodeHasHumanPose) != 0)
    {
        gaitrix::HumanPose::AccumulateWeighted(*output.m_HumanPose, *input.m_HumanPose, weight);
        // The flags are or-ed: one contributing input with foot IK turns it on for the blend,
        // whatever its weight.
        output.m_Status |= input.m_Status & (kNodeHasHumanPose | kNodeApplyFootIK);
    }
}

void EndHumanPoseBlend(gaitrix::AnimationNodeOutput& output, float weightSum)
{
    if (output.m_HumanPose == nullptr)
        return;
    // The caller passes the sum of the weights it added: inputs at 0.5 and 0.25 end with 0.75.
    gaitrix::HumanPose::NormalizeAccumulated(*output.m_HumanPose, weightSum);
    // RunHumanPoseStage reads the base whenever it exists, so it has to be refreshed from the
    // finished blend, not from the raw sums.
    if (output.m_HumanPoseBase != nullptr)
        gaitrix::HumanPose::Copy(*output.m_HumanPoseBase, *output.m_HumanPose, false);
}

void EvaluateHumanoidRootMotion(AnimatorAvatarData& avatar, gaitrix::RootMotionOutput& motion, bool linearVelocityBlending)
{
    if (!Humanoid(avatar))
        return;
    gaitrix::AvatarFrameInput& input = *avatar.input;
    input.m_DeltaTime = motion.deltaTime;
    input.m_LinearVelocityBlending = linearVelocityBlending ? 1 : 0;
    const BorrowedRootMotion borrowed(*avatar.scratch, &motion);
    gaitrix::EvaluateAvatarRootMotion(*avatar.constant, input, *avatar.memory, *avatar.output, *avatar.scratch);
    // Runs second, so the avatar moves by the motion as the evaluation above left it.
    gaitrix::ApplyRootMotionToAvatarX(*avatar.constant, input, *avatar.scratch, avatar.memory->m_AvatarX);
}

void RunHumanPoseStage(AnimatorAvatarData& avatar, const gaitrix::AnimationNodeOutput& output, bool singleLayer)
{
    if (!Humanoid(avatar) || output.m_HumanPose == nullptr)
        return;
    gaitrix::AvatarScratch& scratch = *avatar.scratch;
    if (scratch.m_HumanPose == nullptr || scratch.m_HumanPoseBase == nullptr)
        return;
    gaitrix::HumanPose::Copy(*scratch.m_HumanPose, *output.m_HumanPose, false);
    gaitrix::HumanPose::Copy(*scratch.m_HumanPoseBase, output.m_HumanPoseBase != nullptr ? *output.m_HumanPoseBase : *output.m_HumanPose, false);
    avatar.input->m_ApplyFootIK = (output.m_Status & kNodeApplyFootIK) != 0 ? 1 : 0;
    const BorrowedRootMotion borrowed(scratch, output.m_RootMotion);
    gaitrix::RetargetAvatar(*avatar.constant, *avatar.input, scratch, *avatar.memory, *avatar.output, singleLayer);
    avatar.output->m_RunIKPass = 1;
}

void RunHumanFinishStage(AnimatorAvatarData& avatar)
{
    // The flag is only read here: WriteHumanTransforms still needs it to pick the humanoids to
    // write, and clears it then.
    if (!Humanoid(avatar) || avatar.output->m_RunIKPass == 0)
        return;
    // IK works on the pose that the next call turns into the skeleton pose, so the order matters.
    gaitrix::EvaluateAvatarIK(*avatar.constant, *avatar.input, *avatar.scratch, *avatar.memory, *avatar.output, avatar.output->m_ComputeHints != 0);
    gaitrix::WriteAvatarSkeletonPose(*avatar.constant, *avatar.input, *avatar.scratch, *avatar.memory, *avatar.output);
    avatar.memory->m_SkeletonPoseOutputReady = true;
}

void SetHumanIKPass(AnimatorAvatarData& avatar, bool run)
{
    if (avatar.output != nullptr)
        avatar.output->m_RunIKPass = run ? 1 : 0;
}

bool GetHumanIKPass(const AnimatorAvatarData& avatar) { return avatar.output != nullptr && avatar.output->m_RunIKPass != 0; }

void FinishHumanoidUpdate(AnimatorAvatarData& avatar, float deltaTime)
{
    if (Humanoid(avatar))
        gaitrix::ClearFirstEvaluation(*avatar.memory, deltaTime);
}

bool WriteSkeletonTransforms(const AnimatorAvatarData& avatar, const Transform* excluded)
{
    // Before its first evaluation the pose holds nothing to write.
    const gaitrix::SkeletonPose* pose = avatar.scratch != nullptr ? avatar.scratch->m_SkeletonPose : nullptr;
    // A bound list longer than the pose is refused whole, as the node indexes the pose below; an
    // empty list passes and answers false.
    if (pose == nullptr || avatar.memory == nullptr || !avatar.memory->m_SkeletonPoseOutputReady || avatar.skeletonTransforms.size() > pose->m_Count)
        return false;
    bool wrote = false;
    for (size_t node = 0; node < avatar.skeletonTransforms.size(); ++node)
    {
        Transform* transform = ResolveTransform(avatar.skeletonTransforms[node]);
        if (transform == nullptr || transform == excluded)
            continue;
        const gaitrix::xform& x = pose->m_X[node];
        const Vector3f position(x.t.x, x.t.y, x.t.z);
        const Quaternionf rotation(x.q.x, x.q.y, x.q.z, x.q.w);
        const Vector3f scale(x.s.x, x.s.y, x.s.z);
        // Each channel is compared on its own, so a bone that only rotated runs one setter.
        if (!(transform->GetLocalPosition() == position))
            transform->SetLocalPosition(position);
        if (!(transform->GetLocalRotation() == rotation))
            transform->SetLocalRotation(rotation);
        if (!(transform->GetLocalScale() == scale))
            transform->SetLocalScale(scale);
        // Set for each transform reached, also when all three values already matched.
        wrote = true;
    }
    return wrote;
}
