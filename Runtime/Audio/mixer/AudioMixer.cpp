/*
 * Runs audio mixers on the kit. A table maps group ids to their mixer and GUID, and other audio
 * code reaches it through hooks set during static initialization. A mixer builds its runtime from
 * its constant on first need: Update, ConnectOutput, Resume and GetGroupChannelGroup go through
 * EnsureRuntime and log an error when it fails with audio enabled. ConnectOutput hangs the mixer's
 * master group below its output group, or below the manager's FX group, and then has the sources
 * rerouted. Nothing here takes a lock, so calls must not overlap.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"

#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioMixerHooks.h"
#include "Runtime/Audio/mixer/MixerLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
const char* const kNotInitialized = "Mixer is not initialized";

struct GroupEntry
{
    InstanceID id;
    // Not owned: the mixer's destructor removes the entries that point to it.
    AudioMixer* mixer;
    uint8_t guid[16];
};

dynamic_array<GroupEntry>& Groups()
{
    // Created on the first call, so the table also exists for a caller that runs during static
    // initialization.
    static dynamic_array<GroupEntry> groups(kMemAudio);
    return groups;
}

GroupEntry* FindGroup(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    for (GroupEntry& entry : Groups())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool AudioEnabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->m_DisableAudio && manager->GetFMODSystem() != nullptr;
}

AudioManagerEntry* MixerOfGroup(InstanceID group) { return FindAudioMixerOfGroup(group); }

FMOD::ChannelGroup* GroupChannelGroup(InstanceID group)
{
    GroupEntry* entry = FindGroup(group);
    return entry != nullptr ? entry->mixer->GetGroupChannelGroup(entry->guid) : nullptr;
}

void ResumeGroupMixer(InstanceID group)
{
    if (GroupEntry* entry = FindGroup(group))
        entry->mixer->Resume();
}

const AudioMixerHooks kHooks = {&MixerOfGroup, &GroupChannelGroup, &ResumeGroupMixer};
struct HookRegistration
{
    HookRegistration() { SetAudioMixerHooks(&kHooks); }
} s_HookRegistration;
} // namespace

void RegisterAudioMixerGroup(InstanceID group, AudioMixer& mixer, const uint8_t* guid16)
{
    // Replaces an earlier entry of the id, which keeps ids unique; the removal relies on that and
    // stops at its first match.
    UnregisterAudioMixerGroup(group);
    GroupEntry entry{group, &mixer, {}};
    std::memcpy(entry.guid, guid16, sizeof(entry.guid));
    Groups().push_back(entry);
}

void UnregisterAudioMixerGroup(InstanceID group)
{
    dynamic_array<GroupEntry>& groups = Groups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == group)
        {
            groups.erase(groups.begin() + static_cast<ptrdiff_t>(i));
            return;
        }
}

AudioMixer* FindAudioMixerOfGroup(InstanceID group)
{
    GroupEntry* entry = FindGroup(group);
    return entry != nullptr ? entry->mixer : nullptr;
}

AudioMixer::AudioMixer(const AudioMixerSettings& settings) : m_Settings(settings)
{
    // A mixer without data is left to the operations' own error.
    if (!m_Constant.Validate(settings.constant, settings.constantSize) && settings.constant != nullptr)
        ErrorString(Format("The constant of mixer '%s' is damaged (%s) and is not loaded", settings.name.c_str(), m_Constant.Problem()).c_str());
    // A mixer with a damaged constant is added too; its EnsureRuntime then fails.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddMixer(*this);
}

AudioMixer::~AudioMixer()
{
    // The order matters: with the entries gone, group lookups no longer find this mixer while the
    // sources are rerouted, and its channel groups are released only after that. Walking backwards
    // keeps an erase from skipping the entry that moves into its place.
    dynamic_array<GroupEntry>& groups = Groups();
    for (size_t i = groups.size(); i-- > 0;)
        if (groups[i].mixer == this)
            groups.erase(groups.begin() + static_cast<ptrdiff_t>(i));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RerouteMixerSources(nullptr);
    ReleaseRuntime();
    m_ManagerNode.RemoveFromList();
}

bool AudioMixer::EnsureRuntime()
{
    // Comes before the runtime check, so an existing runtime also counts as unavailable while
    // audio is disabled.
    if (!AudioEnabled())
        return false;
    if (m_Runtime != nullptr)
        return true;
    if (!m_Constant.IsValid())
        return false;
    m_Runtime = AudioMixerRuntime::Create(m_Constant, GetAudioManager().GetFMODSystem(), Allocator(), m_Settings.startSnapshot, m_Settings.enableSuspend,
                                          m_Settings.pluginNames);
    if (m_Runtime == nullptr)
        return false;
    // m_Runtime must be set by now: this call leads through ReconnectOutputs to ConnectOutput and
    // back into EnsureRuntime, which then returns at once. The same check ends the recursion
    // between mixers that output to each other.
    UpdateMuteSolo();
    ApplyEffectBypass();
    return true;
}

void AudioMixer::Update(float deltaTime)
{
    if (!AudioEnabled())
        return;
    if (!EnsureRuntime())
    {
        // Reached only with audio enabled, and logged again on each update until a runtime can be
        // made.
        ErrorString(kNotInitialized);
        return;
    }
    const float threshold = m_Settings.enableSuspend ? AudioMixerRuntime::DecibelsToGain(m_Settings.suspendThresholdDecibels, 0.1f) : 0.0f;
    AudioMixerRuntime::Update(m_Constant, *m_Runtime, GetAudioManager().GetFMODSystem(), deltaTime, threshold);
}

void AudioMixer::UpdateMuteSolo()
{
    if (m_Runtime == nullptr)
        return;
    AudioMixerRuntime::UpdateMuteSolo(m_Constant, *m_Runtime);
    // Muting changes the channel group GetGroupChannelGroup answers with, so connections made
    // earlier may point to the wrong one and are made anew.
    ReconnectOutputs();
}

void AudioMixer::ApplyEffectBypass()
{
    if (m_Runtime != nullptr)
        AudioMixerRuntime::ApplyEffectBypass(m_Constant, *m_Runtime);
}

AudioMixer* AudioMixer::OutputMixer() const { return FindAudioMixerOfGroup(m_Settings.outputGroup); }

void AudioMixer::ConnectOutput()
{
    if (!AudioEnabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    AudioManager& manager = GetAudioManager();
    FMOD::ChannelGroup* parent = manager.GetChannelGroup_FX_UseVolume();
    if (m_Settings.outputGroup != kInstanceIDNone)
    {
        FMOD::ChannelGroup* output = nullptr;
        // A mixer set to output into one of its own groups is refused, as its master would end up
        // below itself; it falls to the error and the default parent.
        if (GroupEntry* entry = FindGroup(m_Settings.outputGroup); entry != nullptr && entry->mixer != this)
            output = entry->mixer->GetGroupChannelGroup(entry->guid);
        if (output != nullptr)
            parent = output;
        else
            ErrorString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", m_Settings.name.c_str()).c_str());
    }
    // Group 0 is taken as the master, the one that carries the mixer's whole output.
    FMOD::ChannelGroup* master = m_Runtime->groupChannelGroups[0];
    if (parent != nullptr && master != nullptr)
        MIXER_CHECK(parent->addGroup(master));
    manager.RerouteMixerSources(this);
}

void AudioMixer::ReconnectOutputs()
{
    // The output mixer goes first, so its own connection is in place before this one attaches to
    // it. Only one level up is reconnected here.
    if (AudioMixer* output = OutputMixer(); output != nullptr && output != this)
        output->ConnectOutput();
    ConnectOutput();
}

void AudioMixer::Resume()
{
    AudioMixer* mixer = this;
    // Wakes the mixers along the output chain as well, since the sound passes through them. The
    // step limit ends the walk when the outputs form a ring.
    for (int step = 0; mixer != nullptr && step < kMaxMixerChain && AudioEnabled(); ++step)
    {
        if (!mixer->EnsureRuntime())
        {
            ErrorString(kNotInitialized);
            return;
        }
        AudioMixerRuntime::SetSuspended(*mixer->m_Runtime, false);
        mixer = mixer->OutputMixer();
    }
}

FMOD::ChannelGroup* AudioMixer::GetGroupChannelGroup(const uint8_t* guid16)
{
    if (!AudioEnabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return nullptr;
    }
    for (uint32_t g = 0; g < m_Constant.GroupCount(); ++g)
        if (std::memcmp(m_Constant.GroupGUID(g), guid16, kMixerGUIDSize) == 0)
            return m_Runtime->groupMuted[g] != 0 ? m_Runtime->muteGroup : m_Runtime->groupChannelGroups[g];
    return nullptr;
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    const AudioManager* manager = GetAudioManagerPtr();
    // Runs even when the manager is gone, then with a null system. Clearing the pointer afterwards
    // makes a second call do nothing and lets EnsureRuntime build a new runtime.
    AudioMixerRuntime::Release(m_Constant, m_Runtime, manager != nullptr ? manager->GetFMODSystem() : nullptr, Allocator());
    m_Runtime = nullptr;
}
