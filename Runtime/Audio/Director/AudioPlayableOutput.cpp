/*
 * Connects playable trees to FMOD once per evaluation. PrepareFrame stores the DSP clock, and
 * OnApplyFMOD then handles the outputs that have one. After a target change it first walks the
 * tree to assign channel groups and reattach content, then again to look up connections and apply
 * weights, and releases the groups no longer needed. The regular walk follows in either case,
 * updating the channels and their weights.
 */
#include "Runtime/Audio/Director/AudioPlayableOutput.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioPlayable.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
void MarkRefresh(FMOD::ChannelGroup* group)
{
    // The mark sits on the group, not on a playable, so whatever shares the group sees it and
    // attaches again in Refresh.
    if (group != nullptr)
        FMOD_CHECK_TEXT(group->setUserData(reinterpret_cast<void*>(kChannelGroupRefreshRequired)), "m_ChannelGroup->setUserData(CHANNELGROUP_REFRESH_REQUIRED)");
}

void AssignGroup(AudioPlayable& playable, AudioWalkRecord& record)
{
    AudioPlayable* parent = record.parent;
    FMOD::ChannelGroup* target = nullptr;
    // Runs before the inputs are visited, so the parent's group is already settled here. Without
    // one, the source's dry group is used, and failing that the manager's group.
    if (parent != nullptr && parent->m_ChannelGroup != nullptr)
        target = parent->m_ChannelGroup;
    else if (record.target != nullptr)
    {
        record.target->EnsureChannelGroups();
        target = record.target->GetDryGroup();
    }
    if (target == nullptr)
        target = GetAudioManager().GetChannelGroup_NoFX_UseVolume();
    // Written from below, because the walk knows just on reaching an input whether the parent
    // mixes several.
    if (parent != nullptr)
        parent->m_ApplyAudibility = record.mixed;

    // Mixed playables need a group each, while a lone input borrows its parent's: two clips under
    // a mixer get two groups, one clip gets none. The root record starts as mixed, so the topmost
    // audio playable has its own.
    if (record.mixed && !playable.m_OwnsChannelGroup)
    {
        if (playable.m_ChannelGroup != nullptr)
            SetGroupOutputMix(playable.m_ChannelGroup, 0.0f);
        FMOD::ChannelGroup* newGroup = nullptr;
        if (FMOD_CHECK_TEXT(record.system->createChannelGroup("AudioPlayable Group", &newGroup),
                            "data.fmodSystem->createChannelGroup(\"AudioPlayable Group\", &newGroup)") != FMOD_OK ||
            newGroup == nullptr)
            return;
        if (target != nullptr)
            FMOD_CHECK_TEXT(target->addGroup(newGroup), "targetChannelGroup->addGroup(newGroup)");
        playable.m_ChannelGroup = newGroup;
        playable.m_OwnsChannelGroup = true;
        // Stays silent until ApplyWeight restores the mix, when the content is attached and
        // weighted.
        SetGroupOutputMix(newGroup, 0.0f);
        MarkRefresh(newGroup);
    }
    else if (record.mixed)
    {
        // The group is kept with its content, so a new parent is the one thing that may be needed
        // and no refresh is marked.
        FMOD::ChannelGroup* existingParent = nullptr;
        FMOD_CHECK_TEXT(playable.m_ChannelGroup->getParentGroup(&existingParent), "curr->m_ChannelGroup->getParentGroup(&existingParent)");
        if (existingParent != target && target != nullptr)
            FMOD_CHECK_TEXT(target->addGroup(playable.m_ChannelGroup), "targetChannelGroup->addGroup(curr->m_ChannelGroup)");
    }
    else if (playable.m_OwnsChannelGroup)
    {
        SetGroupOutputMix(playable.m_ChannelGroup, 0.0f);
        // Not released yet: channels and child groups may still be inside until the walk has moved
        // them. OnApplyFMOD releases the list after both walks.
        if (record.discardGroups != nullptr)
            record.discardGroups->push_back(playable.m_ChannelGroup);
        playable.m_ChannelGroup = target;
        playable.m_OwnsChannelGroup = false;
        SetGroupOutputMix(target, 0.0f);
        MarkRefresh(target);
    }
    else if (playable.m_ChannelGroup != target)
    {
        if (playable.m_ChannelGroup != nullptr)
            SetGroupOutputMix(playable.m_ChannelGroup, 0.0f);
        playable.m_ChannelGroup = target;
        SetGroupOutputMix(target, 0.0f);
        MarkRefresh(target);
    }
}

void Refresh(AudioPlayable& playable, AudioWalkRecord&)
{
    FMOD::ChannelGroup* group = playable.m_ChannelGroup;
    if (group == nullptr)
        return;
    void* check = nullptr;
    FMOD_CHECK_TEXT(group->getUserData(&check), "group->getUserData(&check)");
    if (reinterpret_cast<uintptr_t>(check) != kChannelGroupRefreshRequired)
        return;
    playable.AttachToGroup();
    playable.FinishAttach();
    // The owner clears the mark, not the borrowers. Refresh runs after the inputs, so borrowers
    // deeper in the tree have seen the mark by the time the owner removes it.
    if (playable.m_OwnsChannelGroup)
        FMOD_CHECK_TEXT(group->setUserData(reinterpret_cast<void*>(kChannelGroupRefreshCleared)), "group->setUserData(CHANNELGROUP_REFRESH_CLEARED)");
}

void PrepareWeights(AudioPlayable& playable, AudioWalkRecord&) { playable.PrepareWeights(); }

void ApplyWeight(AudioPlayable& playable, AudioWalkRecord& record)
{
    playable.SetWeight(record.weight);
    if (playable.m_ApplyAudibility && playable.m_ChannelGroup != nullptr)
        FMOD_CHECK_TEXT(playable.m_ChannelGroup->setAudibilityFactor(record.chainWeight), "curr->m_ChannelGroup->setAudibilityFactor(data.chainWeight)");
    // restoreMix is set just for the walks after a target change; it ends the silence that
    // AssignGroup began.
    if (record.restoreMix && playable.m_OwnsChannelGroup)
        SetGroupOutputMix(playable.m_ChannelGroup, 1.0f);
}

void ProcessAudio(AudioPlayable& playable, AudioWalkRecord& record)
{
    playable.ProcessAudio(record.system, record.target, record.allPlaying, record.dspClock, record.sampleRate);
}
} // namespace

ScriptingClassPtr AudioPlayableOutput::GetScriptClass() const { return GetAudioModuleScriptingClasses().audioPlayableOutput; }

void AudioPlayableOutput::GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests)
{
    requests.push_back({&AudioPlayableOutput::OnApplyFMOD, kAudioOutputPhase});
}

void AudioPlayableOutput::PrepareFrame(const FrameData& frame)
{
    // A clock of 0 means that no frame was prepared, and OnApplyFMOD skips such an output.
    m_FrameDSPClock = frame.dspClock;
    m_FrameSampleRate = static_cast<uint32_t>(frame.sampleRate);
}

AudioSource* AudioPlayableOutput::GetTarget() const
{
    PPtr<AudioSource> source;
    source.SetInstanceID(m_Target);
    return source.Get();
}

void AudioPlayableOutput::SetTarget(AudioSource* source)
{
    m_Target = source != nullptr ? source->GetInstanceID() : kInstanceIDNone;
    // Raised even when the source is the same, so setting it again also rebuilds the groups.
    m_TargetChanged = true;
}

void AudioPlayableOutput::OnApplyFMOD(const dynamic_array<PlayableOutput*>& outputs)
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
    {
        ErrorString("AudioPlayableOutput::OnApplyFMOD: Could not get FMOD System.");
        return;
    }
    for (PlayableOutput* base : outputs)
    {
        auto* output = dynamic_cast<AudioPlayableOutput*>(base);
        if (output == nullptr || output->m_FrameDSPClock == 0)
            continue;
        Playable* source = output->GetSourcePlayable();
        // A source playable from another graph is not walked.
        if (source != nullptr && source->GetGraph() == output->GetGraph() && output->GetGraph() != nullptr)
        {
            const PlayableGraph& graph = *output->GetGraph();
            AudioWalkRecord root;
            root.target = output->GetTarget();
            root.system = system;
            root.current = source;
            root.port = output->GetSourceInputPort();
            // A stopped world, a stopped graph or manual time still walks the tree, but with
            // playing false, so clips that were sounding get an end scheduled. The walk clears the
            // value further down wherever an input is not in play state 1.
            root.allPlaying = IsWorldPlaying() && (graph.GetFlags() & kGraphPlaying) != 0 && graph.GetTimeUpdateMode() != kGraphTimeManual &&
                              source->GetPlayState() == 1;
            root.dspClock = output->m_FrameDSPClock;
            root.sampleRate = output->m_FrameSampleRate;
            if (output->m_TargetChanged)
            {
                if (root.target != nullptr)
                    manager->AddSource(*root.target);
                dynamic_array<FMOD::ChannelGroup*> discard(kMemAudio);
                AudioWalkRecord assign = root;
                assign.restoreMix = true;
                assign.discardGroups = &discard;
                // Groups are assigned on the way down and content attached on the way up, so a
                // parent has its group before its inputs ask for it.
                AudioGraphWalk(&AssignGroup, &Refresh, assign);
                // A walk of its own, because the output connections are looked up once the whole
                // tree has been attached.
                AudioGraphWalk(&PrepareWeights, &ApplyWeight, assign);
                for (FMOD::ChannelGroup* group : discard)
                    FMOD_CHECK_TEXT(group->release(), "discardGroups[i]->release()");
            }
            // Weights come after ProcessAudio, so a channel started in this walk gets its volume
            // in the same walk.
            AudioGraphWalk(&ProcessAudio, &ApplyWeight, root);
        }
        // Uses the clock up: the output is passed over until PrepareFrame stores a new one.
        output->m_FrameDSPClock = 0;
        output->m_FrameSampleRate = 0;
        output->m_TargetChanged = false;
    }
}
