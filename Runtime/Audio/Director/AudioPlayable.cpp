/*
 * Provides the tree walk shared by the audio playables and the teardown of their channel groups.
 * AudioGraphWalk passes a fresh record down to each level, running one step before the inputs and
 * one after. DisconnectOutput uses it to detach content on the way down and release owned groups
 * on the way up, so a group is emptied before it goes.
 */
#include "Runtime/Audio/Director/AudioPlayable.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"

AudioPlayable* AsAudioPlayable(Playable* playable)
{
    if (playable == nullptr || playable->GetPlayableType() != kPlayableTypeAudio)
        return nullptr;
    return dynamic_cast<AudioPlayable*>(playable);
}

void SetGroupOutputMix(FMOD::ChannelGroup* group, float mix)
{
    if (group == nullptr)
        return;
    FMOD::DSP* headDSP = nullptr;
    if (FMOD_CHECK_TEXT(group->getDSPHead(&headDSP), "group->getDSPHead(&headDSP)") != FMOD_OK || headDSP == nullptr)
        return;
    int outputCount = 0;
    FMOD_CHECK_TEXT(headDSP->getNumOutputs(&outputCount), "headDSP->getNumOutputs(&outputCount)");
    if (outputCount <= 0)
        return;
    FMOD::DSPConnection* outputConnection = nullptr;
    if (FMOD_CHECK_TEXT(headDSP->getOutput(0, nullptr, &outputConnection), "headDSP->getOutput(0, NULL, &outputConnection)") == FMOD_OK &&
        outputConnection != nullptr)
        FMOD_CHECK_TEXT(outputConnection->setMix(mix), "outputConnection->setMix(mix)");
}

void AudioGraphWalk(AudioWalkStep pre, AudioWalkStep post, const AudioWalkRecord& record)
{
    Playable* current = record.current;
    if (current == nullptr)
        return;
    AudioPlayable* audio = AsAudioPlayable(current);
    // Both steps of this playable share this copy, so a change made by pre reaches post but not
    // the children, which are built from record.
    AudioWalkRecord self = record;
    if (audio != nullptr && pre != nullptr)
        pre(*audio, self);
    const int32_t inputs = current->GetInputCount();
    const bool several = inputs >= 2;
    const int32_t first = record.port == -1 ? 0 : record.port;
    // A port beyond the inputs gives an empty range: port 2 of 2 inputs yields first 2 and last 2.
    const int32_t last = record.port == -1 ? inputs : (record.port < inputs ? record.port + 1 : record.port);
    for (int32_t i = first; i < last; ++i)
    {
        Playable* input = current->GetInput(i);
        if (input == nullptr)
            continue;
        const float w = current->GetInputWeight(static_cast<uint32_t>(i));
        AudioWalkRecord child = record;
        child.current = input;
        child.port = -1;
        // An input with several outputs is walked through the port it was reached by: if its
        // output 1 leads here, just its input 1 is followed. The first match wins.
        if (input->GetOutputCount() >= 2)
            for (int32_t o = 0; o < input->GetOutputCount(); ++o)
                if (input->GetOutput(o) == current)
                {
                    child.port = o;
                    break;
                }
        // Playables that are not audio are transparent: their weights multiply into the next audio
        // playable. A weight of 0.5 into such a node and 0.4 out of its input give 0.2.
        // chainWeight goes on multiplying through single-input levels and restarts from the
        // child's weight where inputs are mixed.
        child.parent = audio != nullptr ? audio : record.parent;
        child.weight = audio != nullptr ? w : w * record.weight;
        child.chainWeight = several ? child.weight : w * record.chainWeight;
        child.mixed = audio != nullptr ? several : (several || record.mixed);
        child.allPlaying = record.allPlaying && input->GetPlayState() == 1;
        AudioGraphWalk(pre, post, child);
    }
    if (audio != nullptr && post != nullptr)
        post(*audio, self);
}

void AudioPlayable::Cleanup()
{
    if (m_OwnsChannelGroup && m_ChannelGroup != nullptr && GetAudioManagerPtr() != nullptr)
        FMOD_CHECK_TEXT(m_ChannelGroup->release(), "m_ChannelGroup->release()");
    m_ChannelGroup = nullptr;
    m_OwnsChannelGroup = false;
    m_ApplyAudibility = false;
    Playable::Cleanup();
}

namespace
{
void DetachStep(AudioPlayable& playable, AudioWalkRecord&) { playable.DetachFromGroup(); }

void DropGroupStep(AudioPlayable& playable, AudioWalkRecord&)
{
    if (playable.m_OwnsChannelGroup && playable.m_ChannelGroup != nullptr)
        FMOD_CHECK_TEXT(playable.m_ChannelGroup->release(), "curr->m_ChannelGroup->release()");
    playable.m_ChannelGroup = nullptr;
    playable.m_OwnsChannelGroup = false;
    playable.m_ApplyAudibility = false;
}
} // namespace

bool AudioPlayable::DisconnectOutput(int32_t index)
{
    const bool result = Playable::DisconnectOutput(index);
    FMOD::ChannelGroup* old = m_ChannelGroup;
    // Read before the walk, because DropGroupStep clears the flag. The group is muted meanwhile; a
    // borrowed one gets its mix back afterwards, while an owned one has been released and must not
    // be touched.
    const bool owned = m_OwnsChannelGroup;
    if (old != nullptr)
        SetGroupOutputMix(old, 0.0f);
    AudioWalkRecord record;
    record.current = this;
    AudioGraphWalk(&DetachStep, &DropGroupStep, record);
    if (!owned && old != nullptr)
        SetGroupOutputMix(old, 1.0f);
    return result;
}
