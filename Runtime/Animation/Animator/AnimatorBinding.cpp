/*
 * Connects an animator to its avatar, its playable graph and the properties its clips animate, and
 * takes those connections down again. Rebind is the full path: it clears, binds the avatar,
 * creates the playables, binds the clip curves and collects the affected renderers, each step
 * using what earlier ones left in the members. Prepare runs that path on demand when a part is
 * absent. Teardown waits on the job fence before it frees anything a job may still use.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/Animator/AnimatorHierarchyMatching.h"
#include "Runtime/Animation/Animator/AnimatorHumanoid.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Director/PlayableGraph.h"

Transform* Animator::GetOwnTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// The stored root is an ID that may no longer resolve to a transform; the animator's own transform
// then stands in. The result can still be null when there is no game object.
Transform* Animator::GetAvatarRoot() const
{
    if (m_AvatarRoot != kInstanceIDNone)
    {
        Object* root = Object::IDToPointer(m_AvatarRoot);
        if (root != nullptr && root->IsDerivedFrom(&NativeType::Transform))
            return static_cast<Transform*>(root);
    }
    return GetOwnTransform();
}

Avatar* Animator::ResolveAvatar() const
{
    Object* avatar = DereferenceInstanceID(m_Avatar.instanceID, false);
    return CheckedObjectCast<Avatar>(avatar);
}

// This getter can trigger a full Rebind. A generated constant is reported as null, so callers see
// only a constant that came from an avatar asset.
const gaitrix::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_AvatarData.IsBound())
        Rebind();
    return m_AvatarData.IsBound() && !m_AvatarData.ownsConstant ? m_AvatarData.constant : nullptr;
}

// While outputs are being written the bindings are in use, so Rebind and ClearBindings both do
// nothing until the guard bit is cleared.
bool Animator::CanBind() const { return (m_Guards & kAnimatorWritingOutputs) == 0; }

void Animator::Rebind()
{
    if (!CanBind() || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // The order matters: generic binding reads the avatar constant and avatar root, and the
    // controller playable has to exist before clips are collected from the outputs. The renderers
    // come last because they are found through the finished float bindings.
    ClearBindings();
    BindAvatar();
    if (!m_AvatarData.IsBound())
        return;
    CreatePlayableGraph();
    CreateControllerPlayable();
    BindGenericProperties();
    SetupPlayables();
    CollectAnimatedRenderers();
}

void Animator::ClearBindings()
{
    if (!CanBind())
        return;
    // Listeners drop what they cached of this animator's bindings.
    Object::InvokeEvent(this, kObjectEventAnimator);
    // The job may still be reading or writing the buffers freed below, so it has to finish first.
    SyncFence(m_JobFence);
    ReleaseGenericBindings();
    ReleaseAnimatorAvatarData(m_AvatarData, m_Allocator);
    ReferenceList::Clear(m_AvatarLinks);
    m_AvatarRoot = kInstanceIDNone;
    // An animator still in the manager keeps its graph and controller playable across a rebind;
    // one outside it stops the graph and lets the playable go.
    if (!IsAddedToManager())
    {
        if (PlayableGraph* graph = GetGraph())
        {
            graph->Stop();
            ReleaseControllerPlayable();
        }
    }
}

void Animator::ReleaseGenericBindings()
{
    // Repeated here because BindGenericProperties calls this method directly, without passing
    // through ClearBindings.
    SyncFence(m_JobFence);
    ReleaseUpdateBuffers();
    if (m_GenericBindings != nullptr)
    {
        KESTU_DELETE(m_GenericBindings, kMemAnimation);
        m_GenericBindings = nullptr;
    }
    // The bindings keep a pointer to the clip set, so they are deleted before it. The pointer here
    // is null when the controller's clip set was used, as that one belongs to the controller and
    // must not be destroyed by the animator.
    DestroyClipSetGenericBindings(m_OwnClipSet, m_Allocator);
    m_OwnClipSet = nullptr;
    ReferenceList::Clear(m_ClipLinks);
    m_EvaluationContext = AnimationPlayableEvaluationConstant();
    m_TreesBoundAt = m_TreesClearedAt = 0;
}

void Animator::BindGenericProperties()
{
    Transform* root = GetAvatarRoot();
    AnimationBindingCache* cache = AnimationBindingCache::Get();
    if (root == nullptr || cache == nullptr)
        return;
    ReleaseGenericBindings();
    const ClipSetGenericBindings* clipSet = nullptr;
    const RuntimeAnimatorController* controller = ResolveController();
    // With a single output and a resolved controller, the controller's own clip set is shared and
    // m_OwnClipSet stays null. Otherwise, for example with two outputs, the clips of all outputs
    // have to share one layout, so a set is built from their union and owned here.
    if (controller != nullptr && m_Outputs.size() == 1)
    {
        clipSet = controller->GetClipSetBindings();
    }
    else
    {
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        for (const AnimatorOutputEntry& entry : m_Outputs)
        {
            if (Playable* playable = AnimationPlayableOf(entry))
                static_cast<AnimationPlayable*>(playable)->CollectAnimationClips(clips);
        }
        for (AnimationClip* clip : clips)
        {
            // The links tie the animator to the clips its own set was built from, and
            // ReleaseGenericBindings clears them together with that set. Null clips get no link
            // but stay in the array passed to the builder.
            if (clip != nullptr)
                clip->AddUser(m_ClipLinks);
        }
        m_OwnClipSet = BuildClipSetGenericBindings(clips.data(), clips.size(), m_Allocator);
        clipSet = m_OwnClipSet;
    }
    // Without the clip set's generic bindings nothing binds; Prepare tries again next time.
    if (clipSet == nullptr)
        return;
    if (m_HasTransformHierarchy)
    {
        // Bind leaves these bones without a generic target, so a clip's transform curves do not
        // compete with the humanoid pose for the same transforms.
        dynamic_array<Transform*> humanBones(kMemTempAlloc);
        if (m_AvatarData.constant != nullptr)
            CollectHumanBoneTransforms(*m_AvatarData.constant, m_AvatarData.skeletonTransforms, humanBones);
        m_GenericBindings = KESTU_NEW(AnimatorGenericBindings, kMemAnimation)();
        m_GenericBindings->Bind(*clipSet, *root, m_AllowConstantClipSamplingOptimization, *cache, &humanBones);
        return;
    }
    // Without the transforms the curves animate the avatar's skeleton pose.
    const gaitrix::AvatarConstant* constant = m_AvatarData.constant;
    // AvatarRestPose returns a pose only when the constant has a skeleton of the same node count,
    // which is why both can be dereferenced below without another check. Without a pose
    // m_GenericBindings stays null and Prepare reports false.
    const gaitrix::SkeletonPose* restPose = constant != nullptr ? AvatarRestPose(*constant) : nullptr;
    if (restPose == nullptr)
        return;
    m_GenericBindings = KESTU_NEW(AnimatorGenericBindings, kMemAnimation)();
    m_GenericBindings->BindToSkeleton(*clipSet, *root, *constant->m_AvatarSkeleton.Get(), *restPose, m_AllowConstantClipSamplingOptimization, *cache);
}

void Animator::BindAvatar()
{
    // Without an avatar asset the animator animates its hierarchy through a
    // generic avatar of its own, which needs the transforms.
    Avatar* avatar = ResolveAvatar();
    const gaitrix::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    // On failure the set is left empty, which Rebind detects through IsBound and stops.
    if (!CreateAnimatorAvatarData(m_AvatarData, constant, m_HasTransformHierarchy, m_Allocator))
        return;
    if (constant != nullptr)
    {
        // Told "OnDidModifyAvatar" while bound to it.
        avatar->AddUser(m_AvatarLinks);
        // The root has to be found before GetAvatarRoot is asked for it, since the skeleton's
        // transforms are bound relative to that root. ClearBindings reset the ID, so no root of an
        // earlier avatar can be picked up.
        m_AvatarRoot = FindBindingRoot(*constant);
        Transform* root = GetAvatarRoot();
        if (m_HasTransformHierarchy && root != nullptr)
            BindSkeletonTransforms(*constant, *root, m_AvatarData.skeletonTransforms);
    }
    const TransformWorldPose root = ReadRootWorldPose();
    m_AvatarData.rootPosition = root.position;
    m_AvatarData.rootRotation = root.rotation;
    m_AvatarData.rootScale = root.scale;
}

InstanceID Animator::FindBindingRoot(const gaitrix::AvatarConstant& constant) const
{
    const gaitrix::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    Transform* own = GetOwnTransform();
    if (skeleton == nullptr || own == nullptr)
        return kInstanceIDNone;
    // Without the transforms the children's names are matched, one per node.
    const bool byNames = !m_HasTransformHierarchy;
    // Names are looked up by node index, so a shorter table would be read past its end. No root is
    // reported then, and GetAvatarRoot falls back to the own transform.
    if (byNames && (constant.m_SkeletonNameIDCount < skeleton->m_NodeCount || constant.m_SkeletonNameIDs.IsNull()))
        return kInstanceIDNone;
    Transform* best = FindAvatarRoot(*skeleton, constant.m_SkeletonNameIDs.Get(), *own, m_HasTransformHierarchy);
    // The animator's own transform is stored as none, because GetAvatarRoot already resolves none
    // to it.
    return best != nullptr && best != own ? best->GetInstanceID() : kInstanceIDNone;
}

bool Animator::Prepare()
{
    // Either part absent leads to a complete rebind, so an animator that could not bind tries
    // again on each call until it succeeds. The speed is passed on afterwards because the rebind
    // may have created a new controller playable.
    if (!m_AvatarData.IsBound() || m_GenericBindings == nullptr)
        Rebind();
    const AnimatorControllerSlot* slot = GetAnimatorControllerSlot();
    if (AnimationPlayable* controller = GetControllerPlayable(); controller != nullptr && slot != nullptr)
        slot->setSpeed(*controller, m_Speed);
    return m_AvatarData.IsBound() && m_GenericBindings != nullptr;
}
