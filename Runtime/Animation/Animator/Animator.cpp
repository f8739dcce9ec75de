/*
 * Runs the animator component through its life: settings, load, activation, its playable graph and
 * the callbacks it registers for the whole class. Entering the manager creates the graph and the
 * controller playable where they are missing and plays the graph; leaving stops it but keeps it,
 * and MainThreadCleanup destroys it once the outputs have let go. Messages about changed avatars,
 * clips and controllers drop the state built from them so that it is made afresh. A guard bit in
 * m_Guards keeps AwakeAfterLoad and RebindAll from rebinding while outputs are being written.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/Animator/AnimatorSupport.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/BindingCache/AnimationBindingLimits.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Module/BoneMapping.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

namespace
{
Animator* AsAnimator(Animator* animator) { return animator; }

// The entries fill the struct by position, so their order has to follow its members.
// InitializeClass hands out the table's address, which is why it has static lifetime.
const AnimatorOutputHooks kOutputHooks = {
    [](Animator* animator, PlayableOutput* output) { AsAnimator(animator)->AddPlayableOutput(*output); },
    [](Animator* animator, PlayableOutput* output) { AsAnimator(animator)->RemovePlayableOutput(*output); },
    [](Animator* animator, Playable* source, int32_t port) { AsAnimator(animator)->OnOutputGraphChanged(source, port); },
    [](Animator* animator) { return AsAnimator(animator)->GetUpdateMode(); },
    &Animator::ControllerStep,
    &Animator::EvaluationStep,
};

// How the module interface reads an animator: its avatar asset's constant,
// bound on first use, and the asset's name and ID.
const AnimatorModuleAccess kModuleAccess = {
    [](Animator& animator) {
        const gaitrix::AvatarConstant* constant = animator.GetAvatarConstant();
        const Avatar* avatar = animator.ResolveAvatar();
        return AnimatorBoneMappingSource{animator.GetHasTransformHierarchy(), constant, avatar != nullptr ? avatar->GetName() : nullptr,
                                         avatar != nullptr ? avatar->GetInstanceID() : kInstanceIDNone};
    },
    [](Animator& animator) { return &animator.GetJobFence(); },
};

// Nothing is bound again here; Prepare does that when it next finds the animator not fully bound.
void DropBindings(Object* receiver, int, MessageData&) { static_cast<Animator*>(receiver)->ClearBindings(); }

// A clip it bound changed or goes: bind afresh, and its own users hear the clip went.
void DropBindingsForMotion(Object* receiver, int, MessageData&)
{
    Animator& animator = *static_cast<Animator*>(receiver);
    // Cleared before the users are told, so one that looks back at this animator while handling
    // the message does not meet the old bindings.
    animator.ClearBindings();
    animator.NotifyUsersOfDeletedMotion();
}
} // namespace

Animator::Animator(MemoryLabel label)
    : Behaviour(label), m_Outputs(kMemAnimation), m_Allocator(label), m_WatchedRenderers(kMemAnimation), m_AnimatedRenderers(kMemAnimation),
      m_ClipLinks(this, kMemAnimation), m_Users(this, kMemAnimation), m_ControllerLinks(this, kMemAnimation), m_AvatarLinks(this, kMemAnimation)
{
}

Animator::~Animator()
{
    // Watching ends first, so that no renderer event arrives while the bindings are taken apart.
    StopWatchingRenderers();
    ReleaseGenericBindings();
    // Done in the body because m_Allocator is declared after m_AvatarData and so is destroyed
    // before it; here both still exist.
    ReleaseAnimatorAvatarData(m_AvatarData, m_Allocator);
}

// Puts four settings back to their defaults. The avatar, the controller, linear velocity blending
// and the constant clip optimization keep their values.
void Animator::Reset()
{
    Behaviour::Reset();
    m_ApplyRootMotion = false;
    m_CullingMode = kCullingAlwaysAnimate;
    m_UpdateMode = kUpdateModeNormal;
    m_HasTransformHierarchy = true;
}

void Animator::NotifyUsersOfDeletedMotion() const { SendMessageToReferenceList(m_Users, kDidDeleteMotion); }

// Takes the animator apart in dependency order: bindings and users, then the controller playable,
// then the outputs, then the graph, and the base class last.
void Animator::MainThreadCleanup()
{
    ClearBindings();
    ReferenceList::Clear(m_Users);
    // Looked up before the teardown starts, since it is needed again after the loop.
    PlayableOutput* own = GetOwnOutput();
    if (GetGraph() != nullptr)
    {
        ReleaseControllerPlayable();
        if (own != nullptr)
            own->SetSourcePlayable(nullptr);
    }
    // Every output still aimed here forgets its target before this goes;
    // each one's detach removes its entry.
    while (!m_Outputs.empty())
    {
        // Taken from the back, as each detach shrinks the array that is being walked.
        PlayableOutput* output = OutputOf(m_Outputs.back());
        const size_t before = m_Outputs.size();
        if (output != nullptr)
            output->OnTargetDestroyed(this);
        // Guarantees progress. With three entries of which the second resolves to no output, the
        // third detaches and leaves 2, the second changes nothing and is popped to leave 1, and
        // the first detaches.
        if (m_Outputs.size() == before)
            m_Outputs.pop_back();
    }
    // Told separately because it need not have an entry in m_Outputs.
    if (own != nullptr)
        own->OnTargetDestroyed(this);
    // Comes after the outputs were told, because they are still called above and the graph holds
    // the animator's own one.
    if (GetGraph() != nullptr)
        GetDirectorManager()->DestroyGraph(m_Graph);
    // Emptied handles make later lookups of the graph and the output find nothing.
    m_Graph = PlayableGraphHandle();
    m_Output = PlayableOutputHandle();
    Behaviour::MainThreadCleanup();
}

void Animator::AwakeAfterLoad(int mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Binding changes are refused while outputs are written, so a load in that phase leaves
    // bindings and culling as they are.
    if ((m_Guards & kAnimatorWritingOutputs) != 0)
        return;
    Rebind();
    SetupCulling();
}

// Drops bindings and renderer watching but leaves the graph alone; stopping that is up to
// RemoveFromManager.
void Animator::Deactivate(int mode)
{
    Behaviour::Deactivate(mode);
    // This list names renderers whose material properties the bindings animate, so it is released
    // while those bindings still exist.
    ReleaseAnimatedRenderers();
    ClearBindings();
    StopWatchingRenderers();
}

void Animator::AddToManager()
{
    if (!IsAddedToManager())
        return;
    // After a mere stop both the graph and the controller playable are still there and the graph
    // just plays again. A changed controller has released its playable, so then only that one is
    // created.
    if (GetGraph() == nullptr)
        CreatePlayableGraph();
    if (GetControllerPlayable() == nullptr)
        CreateControllerPlayable();
    // Fetched again rather than assumed, as the graph may have been created just above.
    if (PlayableGraph* graph = GetGraph())
        graph->Play();
}

void Animator::RemoveFromManager()
{
    if (IsAddedToManager())
        return;
    if (PlayableGraph* graph = GetGraph())
        graph->Stop();
}

void Animator::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(&NativeType::Animator, kDidModifyAvatar, &DropBindings, nullptr);
    handler.RegisterMessageCallback(&NativeType::Animator, kDidModifyMotion, &DropBindingsForMotion, nullptr);
    // A changed controller is run afresh: a new playable at the next update.
    handler.RegisterMessageCallback(
        &NativeType::Animator, kDidModifyAnimatorController,
        [](Object* receiver, int, MessageData&) {
            Animator& animator = *static_cast<Animator*>(receiver);
            animator.ClearBindings();
            animator.ReleaseControllerPlayable();
        },
        nullptr);
    // Other clips: the curve bindings are built again over the new set.
    handler.RegisterMessageCallback(
        &NativeType::Animator, kDidModifyOverrideClip,
        [](Object* receiver, int, MessageData&) {
            Animator& animator = *static_cast<Animator*>(receiver);
            // Releases the curve bindings alone and keeps the avatar's. Unlike the other handlers,
            // this one prepares at once instead of leaving the rebuild for later.
            animator.ReleaseGenericBindings();
            animator.Prepare();
        },
        nullptr);
    handler.RegisterMessageCallback(&NativeType::Animator, kDidDeleteMotion, &DropBindingsForMotion, nullptr);
    handler.RegisterMessageCallback(
        &NativeType::Animator, GameObjectMessages::kOnDidAddComponent,
        [](Object* receiver, int, MessageData& data) {
            // The message arrives for components of every kind; only a renderer changes what
            // culling has to watch.
            const Object* added = static_cast<const Object*>(data.Get<const void*>());
            if (added != nullptr && added->IsDerivedFrom(&NativeType::Renderer))
                static_cast<Animator*>(receiver)->SetupCulling();
        },
        &NativeType::Component);
    SetAnimatorOutputHooks(&kOutputHooks);
    SetAnimatorModuleAccess(&kModuleAccess);
    GlobalCallbacks::Get().rebindAllAnimators.Register(&Animator::RebindAll);
}

void Animator::CleanupClass()
{
    // Undoes InitializeClass in reverse order, ending with the output hooks that were set first.
    GlobalCallbacks::Get().rebindAllAnimators.Unregister(&Animator::RebindAll);
    SetAnimatorModuleAccess(nullptr);
    SetAnimatorOutputHooks(nullptr);
}

void Animator::RebindAll()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Animator, animators);
    for (Object* object : animators)
    {
        Animator& animator = *static_cast<Animator*>(object);
        animator.m_Guards |= kAnimatorRebindingAll;
        // An animator in the middle of writing its outputs keeps its current bindings; the
        // rebinding flag is still set and cleared around it.
        if ((animator.m_Guards & kAnimatorWritingOutputs) == 0)
        {
            animator.Rebind();
            animator.SetupCulling();
        }
        // Clears just this bit, so a writing guard that was set before stays set.
        animator.m_Guards &= ~kAnimatorRebindingAll;
    }
}

// The four switches are never animated; each pair of bytes ends aligned.
template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Names and order of the fields below make up the stored format: renaming or moving one
    // changes how existing data loads.
    transfer.SetVersion(kAnimatorTransferVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaFlagNotAnimatable);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kMetaFlagNotAnimatable);
    // Pads after the two one-byte switches, so whatever is read next, the old bool or the next
    // pair, starts on an aligned position.
    transfer.Align();
    // Older data chose the physics step with a bool; whatever update mode it
    // also stored gives way to it.
    if (transfer.StoredVersionAtMost(2))
    {
        bool animatePhysics = false;
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? kUpdateModeAnimatePhysics : kUpdateModeNormal;
    }
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaFlagNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kMetaFlagNotAnimatable);
    transfer.Align();
}

KESTU_IMPLEMENT_TRANSFER(Animator)
KESTU_REGISTER_NATIVE_CLASS(Animator, {.initCallback = &Animator::InitializeClass, .cleanupCallback = &Animator::CleanupClass});
