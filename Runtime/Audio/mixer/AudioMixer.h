#pragma once
// What the engine needs of a mixer: its name, constant description,
// allocator, output group, suspension settings, update mode and start
// snapshot; and the mixer operations on top of its runtime. The serialized
// mixer and mixer group assets are not part of the engine: whatever builds a
// mixer hands these in, and stands for each mixer group with an instance ID
// registered here with its mixer and GUID. Main thread.
#include <cstdint>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"

struct AudioMixerSettings
{
    core::string name;
    const void* constant = nullptr;  // kept by the caller while the mixer lives
    size_t constantSize = 0;
    AudioMixerAllocator* allocator = nullptr;  // null: engine memory
    InstanceID outputGroup = kInstanceIDNone;  // a registered group, possibly of another mixer
    float suspendThresholdDecibels = -80.0f;
    bool enableSuspend = false;
    int32_t updateMode = 0;  // 0 game time, else unscaled time
    int32_t startSnapshot = 0;
    MixerPluginNames pluginNames;
};

class AudioMixer : public AudioManagerEntry
{
public:
    // Joins the audio manager's mixers; the constant is checked here.
    explicit AudioMixer(const AudioMixerSettings& settings);
    // Its groups stop resolving, their sources go back to the default groups, the runtime goes.
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool EnsureRuntime();
    void Update(float deltaTime);
    void UpdateMuteSolo();
    void ApplyEffectBypass();
    void ConnectOutput();
    void ReconnectOutputs();
    void Resume();
    FMOD::ChannelGroup* GetGroupChannelGroup(const uint8_t* guid16);
    void ReleaseRuntime();

    bool UsesUnscaledTime() const override { return m_Settings.updateMode != 0; }
    void UpdateSnapshots(float deltaTime) override { Update(deltaTime); }
    void ReleaseMixerRuntime() override { ReleaseRuntime(); }

    const core::string& GetName() const { return m_Settings.name; }
    const AudioMixerConstantView& GetConstant() const { return m_Constant; }
    AudioMixerMemory* GetRuntime() const { return m_Runtime; }

private:
    AudioMixerAllocator& Allocator() const { return m_Settings.allocator != nullptr ? *m_Settings.allocator : GetDefaultMixerAllocator(); }
    // The mixer owning the output group, or null when it does not resolve.
    AudioMixer* OutputMixer() const;

    AudioMixerSettings m_Settings;
    AudioMixerConstantView m_Constant;
    AudioMixerMemory* m_Runtime = nullptr;
};

// The instance ID standing for a mixer group: its mixer and 16-byte GUID.
void RegisterAudioMixerGroup(InstanceID group, AudioMixer& mixer, const uint8_t* guid16);
void UnregisterAudioMixerGroup(InstanceID group);
AudioMixer* FindAudioMixerOfGroup(InstanceID group);
