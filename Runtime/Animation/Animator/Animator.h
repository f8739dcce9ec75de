#pragma once
// The component that animates a game object and its transform hierarchy
// from its controller and from the animation outputs that target it: it owns
// a playable graph ending in its own output, keeps a record of every output
// that drives it, binds their curves below itself and watches the renderers
// below it for culling. Main thread; its update's jobs only read the bindings.
#include <cstdint>

#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Animator/AnimatorLimits.h"
#include "Runtime/Animation/Animator/AnimatorOutputRecords.h"
#include "Runtime/Animation/Animator/AnimatorReferences.h"
#include "Runtime/Animation/Animator/AnimatorSkinningPose.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"
#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/Transform/TransformWorldPose.h"
#include "Runtime/Core/Jobs/JobTypes.h"

class AnimationPlayable;
class AnimatorControllerPlayable;
class Avatar;
class AnimatorGenericBindings;
class VurdelBehaviour;
class Playable;
class PlayableGraph;
class PlayableOutput;
class RuntimeAnimatorController;
class Transform;
struct AnimatorUpdateBuffers;
struct ClipSetGenericBindings;

// The root motion of the last controller step, in world space.
struct AnimatorRootMotionResults
{
    Vector3f deltaPosition = Vector3f(0, 0, 0);
    Quaternionf deltaRotation = Quaternionf(0, 0, 0, 1);
    Vector3f velocity = Vector3f(0, 0, 0);
    Vector3f angularVelocity = Vector3f(0, 0, 0);
};

class Animator : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Animator, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Animator(MemoryLabel label);
    ~Animator() override;

    // ---- object and behaviour steps
    void Reset() override;
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();
    static void CleanupClass();
    // The class hook: every live animator rebinds and sets up its culling
    // again, flagged as rebinding all while it does.
    static void RebindAll();

    // ---- serialized settings
    InstanceID GetAvatar() const { return m_Avatar.instanceID; }
    void SetAvatar(InstanceID avatar) { m_Avatar.instanceID = avatar; }
    InstanceID GetController() const { return m_Controller.instanceID; }
    void SetController(InstanceID controller) { m_Controller.instanceID = controller; }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    // Also the running graph's clock and phase.
    void SetUpdateMode(int32_t mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }

    // ---- binding (refused while the outputs are written)
    void Rebind();
    void ClearBindings();
    // Rebinds when not fully bound and hands the speed to the controller
    // playable; answers whether it is fully bound.
    bool Prepare();
    bool IsBound() const { return m_AvatarData.IsBound(); }
    const AnimatorAvatarData& GetAvatarData() const { return m_AvatarData; }
    // The avatar asset m_Avatar names, or null.
    Avatar* ResolveAvatar() const;
    // The avatar asset's constant in use, binding on first use; null
    // without an avatar asset (a generated generic one does not count).
    const gaitrix::AvatarConstant* GetAvatarConstant();
    // What the curves bind below: the transform of the hierarchy matching
    // the avatar's skeleton best, else the animator's own transform.
    Transform* GetAvatarRoot() const;
    bool HasGenericBindings() const { return m_GenericBindings != nullptr; }
    const AnimatorGenericBindings* GetGenericBindings() const { return m_GenericBindings; }
    const AnimationPlayableEvaluationConstant& GetEvaluationContext() const { return m_EvaluationContext; }
    // Drops the curve bindings only; the next Prepare builds them again.
    void ReleaseGenericBindings();
    // The fence of the last job that read the bindings; binding changes wait for it.
    JobFence& GetJobFence() { return m_JobFence; }
    uint32_t GetGuardBits() const { return m_Guards; }
    void SetGuardBits(uint32_t bits) { m_Guards |= bits; }
    void ClearGuardBits(uint32_t bits) { m_Guards &= ~bits; }

    // ---- graph and outputs
    void CreatePlayableGraph();
    // Phase 0 in the physics step's update mode, else 3; the graph takes it
    // only while stopped.
    void ApplyGraphEvaluationPhase();
    void CreateControllerPlayable();
    void ReleaseControllerPlayable();
    PlayableGraph* GetGraph() const;
    PlayableOutput* GetOwnOutput() const;
    AnimationPlayable* GetControllerPlayable() const;
    void AddPlayableOutput(PlayableOutput& output);
    void RemovePlayableOutput(PlayableOutput& output);
    void OnOutputGraphChanged(Playable* source, int32_t port);
    const dynamic_array<AnimatorOutputEntry>& GetOutputEntries() const { return m_Outputs; }
    // The controller playables found below its outputs' sources, and the
    // largest layer count they ever had.
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables() const { return m_ControllerPlayables; }
    int32_t GetLargestLayerCount() const { return m_LargestLayerCount; }
    bool HasStateMachineBehaviours() const { return m_HasStateMachineBehaviours; }
    // Its own controller playable's behaviours; null without one.
    const dynamic_array<PPtr<VurdelBehaviour>>* GetStateMachineBehaviours() const;
    bool HasBoundPlayables() const { return !m_Outputs.empty(); }

    // ---- the root's world pose (the move pass and the binding's first read)
    TransformWorldPose ReadRootWorldPose() const;
    // The world position and rotation unless excluded, the local scale when
    // given, then one change dispatch of the root's subtree (flagged as
    // animated in the physics step's update mode).
    void WriteRootTransform(const Vector3f& worldPosition, const Quaternionf& worldRotation, const Vector3f* localScale, bool positionAndRotation);

    // ---- the skeleton pose skin matrices read (an optimized hierarchy's)
    bool GetSkeletonPoseForSkinning(int32_t rootIndex, AnimatorSkinningPose& pose) const
    {
        return GetAvatarSkeletonPoseForSkinning(m_AvatarData, rootIndex, pose);
    }
    static void ReleaseSkeletonPoseForSkinning(AnimatorSkinningPose& pose) { ReleaseAvatarSkeletonPoseForSkinning(pose); }

    // ---- culling
    void SetupCulling();
    void SetVisible(int32_t visible);
    int32_t GetVisible() const { return m_Visible; }
    const dynamic_array<InstanceID>& GetWatchedRenderers() const { return m_WatchedRenderers; }
    // Renderers whose material properties the bindings animate.
    const dynamic_array<InstanceID>& GetAnimatedRenderers() const { return m_AnimatedRenderers; }
    // ---- links to the clips it binds and to its own users
    const ReferenceList& GetClipLinks() const { return m_ClipLinks; }
    void AddUser(ReferenceList& userList) { ReferenceList::LinkMutual(userList, m_Users); }
    void NotifyUsersOfDeletedMotion() const;
    const ReferenceList& GetControllerLinks() const { return m_ControllerLinks; }

    // ---- the scripting interface
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    // Parameter results (AnimatorParameterResult bits), reported as the text says.
    int32_t SetTrigger(const char* name);
    int32_t ResetTrigger(const char* name);

    AnimatorRootMotionResults GetRootMotionResults() const;

    // ---- the per-frame update: the director's output callbacks and the
    // batch they run over all animators of a phase.
    static void ControllerStep(const dynamic_array<PlayableOutput*>& outputs);
    static void EvaluationStep(const dynamic_array<PlayableOutput*>& outputs);
    static void UpdateOutputs(const dynamic_array<PlayableOutput*>& outputs, bool controllerStep, bool evaluationStep, bool force);

private:
    friend struct AnimatorUpdate;
    void ReleaseUpdateBuffers();
    Transform* GetOwnTransform() const;
    bool CanBind() const;
    void BindGenericProperties();
    void BindAvatar();
    InstanceID FindBindingRoot(const gaitrix::AvatarConstant& constant) const;
    void RecollectControllerPlayables();
    void SetupPlayables();
    void RebuildEvaluationContext();
    RuntimeAnimatorController* ResolveController() const;
    void CollectAnimatedRenderers();
    void ReleaseAnimatedRenderers();
    void UpdatePlayStates();
    void StopWatchingRenderers();
    int32_t ComputeVisibility() const;
    int32_t SetTriggerValue(const char* name, bool value);
    static void OnRendererEvent(void* userData, Object* object, int32_t kind);

    AvatarReference m_Avatar;
    ControllerReference m_Controller;
    int32_t m_CullingMode = kCullingAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateModeNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    dynamic_array<AnimatorOutputEntry> m_Outputs;
    int32_t m_Visible = 1;
    uint32_t m_Guards = 0;
    float m_Speed = 1.0f;
    AnimatorAvatarData m_AvatarData;
    JobFence m_JobFence;
    gaitrix::memory::GaitrixAllocator m_Allocator;
    AnimatorGenericBindings* m_GenericBindings = nullptr;
    // What the update evaluates into, made over the bindings at the first update.
    AnimatorUpdateBuffers* m_UpdateBuffers = nullptr;
    ClipSetGenericBindings* m_OwnClipSet = nullptr; // built from the sources' clips
    PlayableGraphHandle m_Graph;
    PlayableOutputHandle m_Output;
    PlayableHandle m_ControllerPlayable;
    // What the playables bind against, rebuilt with every binding change.
    AnimationPlayableEvaluationConstant m_EvaluationContext;
    // The update's walks over its outputs' trees skip what an unchanged tree
    // would not need: the playable tree change count when it last found
    // every tree bound and last cleared their flags (0: not since the trees
    // or the context changed), over the trees it walked then.
    uint64_t m_TreesBoundAt = 0;
    uint64_t m_TreesClearedAt = 0;
    dynamic_array<const Playable*> m_WalkedTrees{kMemAnimation};
    dynamic_array<int32_t> m_NodeBindings{kMemAnimation}; // what the context's node bindings point at
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables;
    int32_t m_LargestLayerCount = 0;
    bool m_HasStateMachineBehaviours = false;
    dynamic_array<InstanceID> m_WatchedRenderers;
    dynamic_array<InstanceID> m_AnimatedRenderers;
    // Linked with the clips it bound, which tell it when they change or go.
    ReferenceList m_ClipLinks;
    // Its own users, told in turn when a clip it bound went.
    ReferenceList m_Users;
    // Linked with its controller while it runs it.
    ReferenceList m_ControllerLinks;
    // Linked with its avatar asset while bound to it.
    ReferenceList m_AvatarLinks;
    InstanceID m_AvatarRoot = kInstanceIDNone; // none: the own transform
};
