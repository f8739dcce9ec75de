/*
 * Connects an animator to a playable graph, from creating the graph to giving its playables the
 * data they bind against. The graph, its output and the controller's playable are held through
 * handles and looked up on each use, and the controller's playable is made only once a graph
 * exists. Outputs register with the animator; when their trees change, the generic bindings are
 * renewed where needed, the shared evaluation context is rebuilt from them, and the trees bind
 * again. The list of controller playables is derived from the registered outputs, so it is
 * gathered afresh after such changes.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>

#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/Animator/AnimatorHumanoid.h"
#include "Runtime/Animation/Animator/AnimatorSupport.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"

namespace
{
// The graph's time modes the animator chooses between.
constexpr int32_t kGraphTimeGame = 1;
constexpr int32_t kGraphTimeUnscaledGame = 2;
constexpr int32_t kGraphPhaseAnimatePhysics = 0;
constexpr int32_t kGraphPhaseNormal = 3;

bool SameOutput(const AnimatorOutputEntry& entry, PlayableOutput& output) { return OutputOf(entry) == &output; }
} // namespace

PlayableGraph* Animator::GetGraph() const { return m_Graph.GetObject(); }

PlayableOutput* Animator::GetOwnOutput() const { return m_Output.GetObject(); }

// A handle may still resolve to a playable already marked destroyed; that counts as none, so
// callers need only a null test.
AnimationPlayable* Animator::GetControllerPlayable() const
{
    Playable* playable = m_ControllerPlayable.GetObject();
    return playable != nullptr && !playable->IsDestroyed() ? static_cast<AnimationPlayable*>(playable) : nullptr;
}

void Animator::CreatePlayableGraph()
{
    if (m_Graph.IsValid() || GetDirectorManager() == nullptr)
        return;
    PlayableGraph* graph = GetDirectorManager()->CreateGraph();
    m_Graph = graph->GetHandle();
    AnimationPlayableOutput* output = CreateAnimationOutput(*graph, kAnimatorOutputName);
    m_Output = output->GetHandle();
    output->SetTarget(this);
    if (AnimationPlayable* controller = GetControllerPlayable())
        output->SetSourcePlayable(controller);
    // Animating with physics also runs on game time here; that mode differs only in the update
    // phase set next.
    graph->SetTimeUpdateMode(m_UpdateMode == kUpdateModeUnscaledTime ? kGraphTimeUnscaledGame : kGraphTimeGame);
    ApplyGraphEvaluationPhase();
}

void Animator::SetUpdateMode(int32_t mode)
{
    // Stored before anything else because ApplyGraphEvaluationPhase reads the member. Without a
    // graph the value simply waits for CreatePlayableGraph, which applies both settings.
    m_UpdateMode = mode;
    if (PlayableGraph* graph = GetGraph())
    {
        graph->SetTimeUpdateMode(m_UpdateMode == kUpdateModeUnscaledTime ? kGraphTimeUnscaledGame : kGraphTimeGame);
        ApplyGraphEvaluationPhase();
    }
}

void Animator::ApplyGraphEvaluationPhase()
{
    if (PlayableGraph* graph = GetGraph())
        graph->SetUpdatePhase(m_UpdateMode == kUpdateModeAnimatePhysics ? kGraphPhaseAnimatePhysics : kGraphPhaseNormal);
}

RuntimeAnimatorController* Animator::ResolveController() const
{
    Object* controller = DereferenceInstanceID(m_Controller.instanceID, false);
    return controller != nullptr && controller->IsDerivedFrom(&NativeType::RuntimeAnimatorController) ? static_cast<RuntimeAnimatorController*>(controller)
                                                                                                       : nullptr;
}

void Animator::CreateControllerPlayable()
{
    const AnimatorControllerSlot* slot = GetAnimatorControllerSlot();
    PlayableGraph* graph = GetGraph();
    RuntimeAnimatorController* controller = ResolveController();
    // A live controller playable is kept even if another controller has been assigned, so a swap
    // has to go through ReleaseControllerPlayable first.
    if (slot == nullptr || graph == nullptr || controller == nullptr || GetControllerPlayable() != nullptr)
        return;
    AnimationPlayable* playable = slot->createPlayable(*graph, *controller);
    if (playable == nullptr)
        return;
    m_ControllerPlayable = playable->GetHandle();
    controller->AddUser(m_ControllerLinks);
    if (PlayableOutput* own = GetOwnOutput())
        own->SetSourcePlayable(playable);
    // Outside the manager the graph is left unstarted by this call.
    if (IsAddedToManager())
        graph->Play();
}

void Animator::ReleaseControllerPlayable()
{
    AnimationPlayable* playable = GetControllerPlayable();
    PlayableGraph* graph = GetGraph();
    if (playable != nullptr && graph != nullptr)
    {
        // The output lets go of its source before the playable is destroyed, so it is not left
        // pointing at it.
        if (PlayableOutput* own = GetOwnOutput())
            own->SetSourcePlayable(nullptr);
        graph->DestroyPlayable(playable->GetHandle());
    }
    // Runs even when the playable or graph is already gone, so that no stale handle or controller
    // link outlasts the release.
    m_ControllerPlayable = PlayableHandle();
    ReferenceList::Clear(m_ControllerLinks);
}

void Animator::AddPlayableOutput(PlayableOutput& output)
{
    // Registering the same output twice changes nothing, which keeps one record per output and
    // lets removal stop at its first match.
    for (const AnimatorOutputEntry& entry : m_Outputs)
    {
        if (SameOutput(entry, output))
            return;
    }
    m_Outputs.push_back(MakeOutputRecord(output));
    // The bindings go before the controllers are collected: with no clip set, collecting hands
    // each controller a null curve list instead of the float bindings of the old set.
    ReleaseGenericBindings();
    UpdatePlayStates();
    RecollectControllerPlayables();
}

void Animator::RemovePlayableOutput(PlayableOutput& output)
{
    for (size_t i = 0; i < m_Outputs.size(); ++i)
    {
        if (!SameOutput(m_Outputs[i], output))
            continue;
        // An output that loses the animator's own controller playable leaves it unreachable.
        if (m_Outputs[i].source == m_ControllerPlayable && m_ControllerPlayable.IsValid())
        {
            m_ControllerPlayable = PlayableHandle();
            ReferenceList::Clear(m_ControllerLinks);
        }
        m_Outputs.erase(m_Outputs.begin() + i);
        break;
    }
    RecollectControllerPlayables();
}

void Animator::OnOutputGraphChanged(Playable* source, int32_t port)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    Playable* playable = source;
    const uint32_t unsignedPort = static_cast<uint32_t>(port);
    // Follows the same port down through other playables to the first animation playable. The
    // unsigned comparison also rejects negative ports: -1 becomes 4294967295, which is above any
    // input count, so the walk ends with null and the change is ignored.
    while (playable != nullptr && playable->GetPlayableType() != kPlayableTypeAnimation)
        playable = unsignedPort < static_cast<uint32_t>(playable->GetInputCount()) ? playable->GetInput(port) : nullptr;
    if (playable == nullptr)
        return;
    AnimationPlayable& animation = *static_cast<AnimationPlayable*>(playable);
    if (animation.InputsRequestRebind() && m_GenericBindings != nullptr)
    {
        // Put the properties back as they were bound, then bind the new tree.
        m_GenericBindings->RestoreDefaultTransforms(m_ApplyRootMotion ? GetAvatarRoot() : nullptr);
        WriteSkeletonTransforms(m_AvatarData, GetAvatarRoot());
        // Must come after the restore, since the default values live in the bindings being
        // released. Binding then reads its defaults from the transforms; had the animated pose
        // stayed in them, it would become the new default.
        ReleaseGenericBindings();
        BindGenericProperties();
        SetupPlayables();
    }
    else if (m_GenericBindings != nullptr)
    {
        // The bound properties still fit, so only the context is rebuilt; this path does not run
        // RebindTree.
        RebuildEvaluationContext();
    }
    RecollectControllerPlayables();
}

void Animator::RecollectControllerPlayables()
{
    m_ControllerPlayables.clear();
    for (const AnimatorOutputEntry& entry : m_Outputs)
    {
        if (Playable* playable = AnimationPlayableOf(entry))
            static_cast<AnimationPlayable*>(playable)->CollectControllerPlayables(m_ControllerPlayables);
    }
    m_HasStateMachineBehaviours = false;
    // A controller parameter that a clip animates follows the clip: its
    // curve is one of the animator's bound float curves.
    const ClipSetGenericBindings* clipSet = m_GenericBindings != nullptr ? m_GenericBindings->GetClipSet() : nullptr;
    for (AnimatorControllerPlayable* controller : m_ControllerPlayables)
    {
        // The null call matters as much as the other: it detaches a controller from curves bound
        // earlier.
        if (clipSet != nullptr)
            controller->BindParameterCurves(clipSet->floatBindings, static_cast<size_t>(clipSet->floatBindingCount));
        else
            controller->BindParameterCurves(nullptr, 0);
        controller->SetMessageOwner(this);
        // Only rises here: after controllers with 2 and 5 layers it is 5, and stays 5 when the
        // second one leaves. The behaviours flag, in contrast, starts from false on every pass.
        m_LargestLayerCount = std::max(m_LargestLayerCount, controller->GetLayerCount());
        m_HasStateMachineBehaviours |= controller->HasStateMachineBehaviours();
    }
}

// Answers for the animator's own controller only, and gives null when its playable is not reached
// from a registered output or the controller no longer resolves. The caller gets a pointer to a
// list it does not own.
const dynamic_array<PPtr<VurdelBehaviour>>* Animator::GetStateMachineBehaviours() const
{
    const AnimationPlayable* own = GetControllerPlayable();
    for (const AnimatorControllerPlayable* controller : m_ControllerPlayables)
    {
        if (controller == own && ResolveController() != nullptr)
            return &controller->GetStateMachineBehaviours();
    }
    return nullptr;
}

namespace
{
// The context changed: every playable of the tree binds again, inputs first.
void RebindTree(AnimationPlayable& playable, const AnimationPlayableEvaluationConstant& context)
{
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
    {
        if (AnimationPlayable* input = playable.FindAnimationInput(i))
            RebindTree(*input, context);
    }
    // The old bindings are dropped before new ones are prepared. If A has input B, B goes through
    // both steps before A starts.
    playable.DeallocateBindings();
    playable.PrepareBindings(context);
}
} // namespace

void Animator::SetupPlayables()
{
    // Comes first because RebindTree hands this context to every playable it visits.
    RebuildEvaluationContext();
    for (const AnimatorOutputEntry& entry : m_Outputs)
    {
        if (Playable* playable = AnimationPlayableOf(entry))
            RebindTree(*static_cast<AnimationPlayable*>(playable), m_EvaluationContext);
    }
    RecollectControllerPlayables();
}

void Animator::RebuildEvaluationContext()
{
    // Starting from a blank context means that without generic bindings nothing of an earlier clip
    // set lingers in it.
    m_EvaluationContext = AnimationPlayableEvaluationConstant();
    m_TreesBoundAt = m_TreesClearedAt = 0;
    if (m_GenericBindings == nullptr)
        return;
    const ClipSetGenericBindings* clipSet = m_GenericBindings->GetClipSet();
    m_EvaluationContext.clipSet = clipSet != nullptr ? clipSet->clipSet : nullptr;
    // A root index stays at -1, its initial value in the bindings, until binding assigns a slot.
    m_EvaluationContext.rootSlots = {m_GenericBindings->GetRootPositionIndex(), m_GenericBindings->GetRootRotationIndex(),
                                     m_GenericBindings->GetRootScaleIndex()};
    // A motion output exists for applied root motion and for clips that carry motion.
    m_EvaluationContext.rootMotion = m_ApplyRootMotion || (m_EvaluationContext.clipSet != nullptr && m_EvaluationContext.clipSet->hasRootMotion != 0);
    m_EvaluationContext.avatar = m_AvatarData.constant;
    // The human stages run for both kinds of animator: they write a
    // hierarchy's transforms, or, without one, the skeleton pose.
    m_EvaluationContext.humanoid = m_AvatarData.constant != nullptr && gaitrix::IsHumanoidAvatar(*m_AvatarData.constant);
    const gaitrix::Skeleton* skeleton = m_AvatarData.constant != nullptr ? m_AvatarData.constant->m_AvatarSkeleton.Get() : nullptr;
    BuildSkeletonNodeBindings(skeleton, m_EvaluationContext.clipSet != nullptr ? m_EvaluationContext.clipSet->valueConstant : nullptr, m_NodeBindings);
    // Taken after the build, which may move the array's storage. The context only borrows this
    // pointer, so a later change to the array requires setting it again.
    m_EvaluationContext.nodeBindings = m_NodeBindings.empty() ? nullptr : m_NodeBindings.data();
}

void Animator::UpdatePlayStates()
{
    // Both conditions are needed: an invisible animator in another culling mode keeps playing, and
    // so does a visible one in this mode.
    const bool paused = m_Visible == 0 && m_CullingMode == kCullingCullCompletely;
    for (const AnimatorOutputEntry& entry : m_Outputs)
    {
        if (Playable* source = entry.source.GetObject())
            source->SetPlayState(paused ? 0 : 1);
    }
}
