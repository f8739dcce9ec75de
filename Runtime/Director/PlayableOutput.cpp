/*
 * Connects a graph to what consumes its results: each output holds a handle to a source playable
 * and names the callbacks that process it. Script outputs are handled here by
 * ProcessScriptOutputs, which walks the source's tree and calls ProcessFrame. Animation outputs go
 * through a table of hooks set at run time and do nothing with an animator while no table is set.
 * Their registration depends on target, source and port, so each setter detaches with the old
 * values, makes the change and attaches again.
 */
#include "Runtime/Director/PlayableOutput.h"

#include <cstring>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
// The pointer is kept, not the table's contents, so the table must stay alive while it is set.
const AnimatorOutputHooks* s_AnimatorHooks = nullptr;

bool ProcessVisitor(PlayableTreeNode& node, void*)
{
    // The walk hears false for a playable that is not in play state 1, and its ProcessFrame is not
    // called.
    if (node.playable->GetPlayState() != 1)
        return false;
    node.playable->ProcessFrame(0, *node.frame, node.frame->outputUserData);
    return true;
}
}

uint32_t HashPlayableOutputName(const char* name)
{
    // A null name hashes like an empty one, with length 0.
    return CRC32Finish(CRC32Update(CRC32Begin(), name, name != nullptr ? std::strlen(name) : 0));
}

PlayableOutput::PlayableOutput(uint32_t nameHash) : m_NameHash(nameHash) {}

PlayableOutput::~PlayableOutput() { ReleaseDirectorHandleNode(kOutputHandleNodes, m_HandleNode); }

ScriptingClassPtr PlayableOutput::GetScriptClass() const { return GetCoreModuleScriptingClasses().playableOutput; }

PlayableOutputHandle PlayableOutput::GetHandle()
{
    if (m_HandleNode == nullptr)
        m_HandleNode = AcquireDirectorHandleNode(kOutputHandleNodes);
    m_HandleNode->target = this;
    return {m_HandleNode, __atomic_load_n(&m_HandleNode->version, __ATOMIC_ACQUIRE)};
}

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = PlayableHandle();
        return true;
    }
    // Generic playables fit every output, others only an output that accepts their type. A refusal
    // returns before any change, so the previous source stays.
    const int32_t type = playable->GetPlayableType();
    if (type != kPlayableTypeGeneric && type != GetAcceptedPlayableType())
        return false;
    m_SourceChanged = 1;
    m_Source = playable->GetHandle();
    return true;
}

ScriptingClassPtr ScriptPlayableOutput::GetScriptClass() const { return GetCoreModuleScriptingClasses().scriptPlayableOutput; }

bool ScriptPlayableOutput::IsOfClass(ScriptingClassPtr klass) const
{
    // The qualified call skips virtual dispatch, so this level tests its own class even on a
    // derived object. The null test keeps a null class from matching a class that was not found.
    return (klass != nullptr && klass == ScriptPlayableOutput::GetScriptClass()) || PlayableOutput::IsOfClass(klass);
}

int32_t ScriptPlayableOutput::GetAcceptedPlayableType() const { return kPlayableTypeGeneric; }

void ScriptPlayableOutput::GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests)
{
    requests.push_back({&ProcessScriptOutputs, 2});
}

void ProcessScriptOutputs(const dynamic_array<PlayableOutput*>& outputs)
{
    for (PlayableOutput* output : outputs)
    {
        Playable* source = output->GetSourcePlayable();
        if (source == nullptr)
            continue;
        Playable* root = source;
        Playable* parent = nullptr;
        const int32_t port = output->GetSourceInputPort();
        // A valid port narrows the walk to that input: with 2 inputs, port 1 starts at the second
        // one. Port -1 or 2 is out of range and starts at the source itself.
        if (port >= 0 && port < source->GetInputCount())
        {
            root = source->GetInput(port);
            parent = source;
            if (root == nullptr)
                continue;
        }
        FrameData frame(kEvaluatePhase);
        // Frame id and delta time come from the last evaluation, so the graph has to be evaluated
        // before this runs for the values to be current.
        frame.frameId = root->GetLastFrameId();
        frame.deltaTime = output->GetGraph() != nullptr ? output->GetGraph()->GetLastDeltaTime() : 0.0;
        frame.outputUserData = output->GetUserData();
        PlayableTreeNode node = {&frame, root, parent, 1.0f, false};
        VisitPlayableTree(&ProcessVisitor, nullptr, node);
    }
}

void SetAnimatorOutputHooks(const AnimatorOutputHooks* hooks) { s_AnimatorHooks = hooks; }
const AnimatorOutputHooks* GetAnimatorOutputHooks() { return s_AnimatorHooks; }

// Detaches while the target and source are still members of a live object, so the animator is not
// left with a pointer to a deleted output.
AnimationPlayableOutput::~AnimationPlayableOutput() { Detach(); }

// The animation module's classes have no table of their own yet; a script
// type query is rare enough to look the class up by name.
ScriptingClassPtr AnimationPlayableOutput::GetScriptClass() const
{
    return GetScriptingClass("KestuEngine.dll", "KestuEngine.Animations", "AnimationPlayableOutput");
}

bool AnimationPlayableOutput::IsOfClass(ScriptingClassPtr klass) const
{
    return (klass != nullptr && klass == AnimationPlayableOutput::GetScriptClass()) || PlayableOutput::IsOfClass(klass);
}

int32_t AnimationPlayableOutput::GetAcceptedPlayableType() const { return kPlayableTypeAnimation; }

void AnimationPlayableOutput::GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests)
{
    const AnimatorOutputHooks* hooks = s_AnimatorHooks;
    if (hooks == nullptr)
        return;
    // Without a target or a getUpdateMode hook the mode counts as 0.
    const int32_t mode = m_Target != nullptr && hooks->getUpdateMode != nullptr ? hooks->getUpdateMode(m_Target) : 0;
    int32_t prepare = 2, evaluate = 5;
    // While the world plays, mode 1 gives steps 0 and 1, and other modes give 3 and 4. Otherwise
    // the mode has no effect and the steps are 2 and 5. Prepare has the lower number in each case.
    if (IsWorldPlaying())
    {
        prepare = mode == 1 ? 0 : 3;
        evaluate = mode == 1 ? 1 : 4;
    }
    requests.push_back({hooks->prepareStep, prepare});
    requests.push_back({hooks->evaluateStep, evaluate});
}

void AnimationPlayableOutput::Detach()
{
    // Looks at the source even if it is destroyed, unlike Attach, so an output can still be
    // removed after its source was marked for destruction.
    if (m_Target != nullptr && s_AnimatorHooks != nullptr && GetSourcePlayableEvenDestroyed() != nullptr)
        s_AnimatorHooks->removeOutput(m_Target, this);
}

void AnimationPlayableOutput::Attach()
{
    if (m_Target != nullptr && s_AnimatorHooks != nullptr && GetSourcePlayable() != nullptr)
        s_AnimatorHooks->addOutput(m_Target, this);
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    // Must run before the source changes, because Detach tests the current one. If the new
    // playable is refused, Attach registers the output again with the old source.
    Detach();
    const bool accepted = PlayableOutput::SetSourcePlayable(playable);
    Attach();
    return accepted;
}

void AnimationPlayableOutput::OnTargetDestroyed(void* object)
{
    if (object == nullptr || object != m_Target)
        return;
    // Detach needs the old target, so the pointer is cleared after it. Notices about other objects
    // are ignored.
    Detach();
    m_Target = nullptr;
}

void AnimationPlayableOutput::SetSourceInputPort(int32_t port)
{
    Detach();
    PlayableOutput::SetSourceInputPort(port);
    Attach();
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    // Takes the output off the old animator before m_Target is replaced; a null animator simply
    // leaves it unattached.
    Detach();
    m_Target = animator;
    Attach();
}

void AnimationPlayableOutput::ApplySourceChange()
{
    // This hook is optional, so it is tested by itself. It is called even when the source is null.
    if (m_Target != nullptr && s_AnimatorHooks != nullptr && s_AnimatorHooks->outputGraphChanged != nullptr)
        s_AnimatorHooks->outputGraphChanged(m_Target, GetSourcePlayable(), GetSourceInputPort());
}
