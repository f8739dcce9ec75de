#pragma once
// The project's audio settings and the owner of the audio kit: it starts and
// configures the kit system, builds the four routing groups every sound goes
// through, owns the sound manager, keeps the active listeners (and the lists
// of the audio components that register with it), tracks pause and the DSP
// clock, picks the output driver and restarts the audio system when the
// configuration or the output device changes. Manager slot 3. Main thread,
// except SystemCallback and the master unit's process callback.
#include <cstdint>
#include <string>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioLimits.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/String.h"

class AudioListener;
class ScriptFilterBufferPool;
class SoundManager;

// An audio component that registers with the manager (sources, mixers,
// reverb zones): what the manager asks of each entry of its lists.
class AudioManagerEntry
{
public:
    virtual ~AudioManagerEntry() = default;
    virtual void AudioUpdate() {}
    virtual void AudioFixedUpdate() {}
    // Sources: refresh the pause state (reads IsPaused, shifts scheduled delays).
    virtual void RefreshPauseState() {}
    // Sources: the start delay of a scheduled play (DSP clock, high and low words).
    virtual void ApplyScheduledStart(uint64_t dspStart) { (void)dspStart; }
    // Mixers: snapshots advance by the frame's time.
    virtual bool UsesUnscaledTime() const { return false; }
    virtual void UpdateSnapshots(float deltaTime) { (void)deltaTime; }
    // Mixers: the kit objects go (the audio system shuts down).
    virtual void ReleaseMixerRuntime() {}
    // Sources: the mixer their output group belongs to, and re-applying the output routing.
    virtual AudioManagerEntry* GetOutputMixer() const { return nullptr; }
    virtual void ApplyOutputRouting() {}

    ListNode<AudioManagerEntry> m_ManagerNode{this};
    ListNode<AudioManagerEntry> m_ScheduleNode{this};
    double m_ScheduledTime = 0.0;
    bool m_HasScheduledStart = false;
};

// speaker mode, rate, buffer size, virtual and real voices.
struct AudioConfiguration
{
    int32_t speakerMode = kDefaultSpeakerMode;
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    int32_t virtualVoiceCount = kDefaultVirtualVoiceCount;
    int32_t realVoiceCount = kDefaultRealVoiceCount;
    bool operator==(const AudioConfiguration&) const = default;
};

// How the process wants its audio out, set by the shell before start-up:
// the kit output to use (auto-detect leaves the kit's choice), the WAV
// writer's file, and who moves the supplied clock of the outputs that do
// not run in real time: each frame by its delta time, or the shell through
// AdvanceAudioOutputClock (so frames the shell does not count, such as
// those start-up runs, mix nothing).
struct AudioOutputOptions
{
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    std::string wavPath;
    bool clockSuppliedByShell = false;
};
void SetAudioOutputOptions(const AudioOutputOptions& options);
const AudioOutputOptions& GetAudioOutputOptions();
// With clockSuppliedByShell: the next audio update mixes these seconds more
// (added up until it runs). Main thread.
void AdvanceAudioOutputClock(double seconds);

class AudioManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(AudioManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AudioManager(MemoryLabel label);
    ~AudioManager() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int mode) override;
    void MainThreadCleanup() override;

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;
    int GetDSPBufferSize() const;
    int GetDriverCount() const;
    int GetOutputChannelCount() const;
    const AudioConfiguration& GetActiveConfiguration() const { return m_ActiveConfiguration; }

    void SetOutputDeviceGUID(const uint8_t* guid16);
    bool SelectOutputDriver(const uint8_t* guid16);

    void SetListenerPause(bool paused);
    void SetApplicationPause(bool paused);
    bool IsPaused(bool ignoreListenerPause) const { return m_PlayerPause || (!ignoreListenerPause && m_ListenerPause); }

    void AddSource(AudioManagerEntry& source);
    void RemoveSource(AudioManagerEntry& source);
    void ScheduleSource(AudioManagerEntry& source, double time);
    void AddMixer(AudioManagerEntry& mixer) { m_Mixers.push_back(mixer.m_ManagerNode); }
    // Every registered source whose output group belongs to the mixer (every source for null) re-applies its routing.
    void RerouteMixerSources(const AudioManagerEntry* mixer);
    void AddReverbZone(AudioManagerEntry& zone) { m_ReverbZones.push_back(zone.m_ManagerNode); }

    void AddListener(AudioListener& listener);
    AudioListener* GetActiveListener() const;
    List<AudioListener>& GetListeners() { return m_Listeners; }

    bool HasSpatializerPlugin() const { return !m_SpatializerPlugin.empty(); }
    EffectDefinitionHolder* FindSpatializerDefinition();
    EffectDefinitionHolder* FindAmbisonicDecoderDefinition(uint64_t kindMask);
    EffectDefinitionList& GetEffectDefinitions() { return m_EffectDefinitions; }

    ScriptFilterBufferPool& GetScriptFilterBuffers();

    void Update();
    void FixedUpdate();
    void UpdatePauseState();
    void ProcessScheduledSources();
    bool InitializeAudioSystem();
    void ShutdownAudioSystem();
    void ResetAudioSystem();
    void RaiseConfigurationChanged();

    // The download clips record a failed creation here.
    void SetLastKitError(const char* text, int32_t code);
    const core::string& GetLastKitErrorText() const { return m_LastKitErrorText; }
    int32_t GetLastKitError() const { return m_LastKitError; }

    // SystemCallback's work, on the thread the kit calls it on (the main
    // thread: the kit raises it from update).
    FMOD_RESULT OnSystemCallback(FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);

    // Settings.
    float m_Volume;
    float m_AppliedVolume;
    float m_RolloffScale;
    bool m_ListenerPause;
    bool m_PlayerPause;
    float m_DopplerFactor;
    int32_t m_DriverCaps;
    int32_t m_DriverSpeakerMode;
    int32_t m_DefaultSpeakerMode;
    int32_t m_SampleRate;
    int32_t m_DSPBufferSize;
    int32_t m_VirtualVoiceCount;
    int32_t m_RealVoiceCount;
    core::string m_SpatializerPlugin;
    core::string m_AmbisonicDecoderPlugin;
    uint64_t m_PausedDSPTicks;
    // Where the running pause began; meaningful only while m_PauseStarted
    // (a pause may begin at clock 0).
    uint64_t m_PauseStartDSPClock;
    bool m_PauseStarted;
    uint32_t m_DefaultDSPBufferLength;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;
    bool m_ConfigurationChanged;
    bool m_DeviceWasChanged;
    bool m_ResetRequested;
    int32_t m_ConfigurationChangedDepth;
    uint8_t m_RequestedOutputDevice[16];
    uint8_t m_OutputDevice[16];

private:
    // Start-up results: a failure is recorded, logged with the message, and false.
    bool CheckStartupResult(FMOD_RESULT result, const char* message);
    bool InitializeOutput();
    void RerouteSFXReverb();
    AudioConfiguration SerializedConfiguration() const;
    void ReleaseChannelGroups();

    List<AudioManagerEntry> m_Sources;
    List<AudioListener> m_Listeners;
    List<AudioManagerEntry> m_ScheduledSources;
    List<AudioManagerEntry> m_Mixers;
    List<AudioManagerEntry> m_ReverbZones;
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume;
    AudioConfiguration m_ActiveConfiguration;
    core::string m_LastKitErrorText;
    int32_t m_LastKitError;
    SoundManager* m_SoundManager;
    FMOD::DSP* m_MasterDSP;
    EffectDefinitionList m_EffectDefinitions;
    ScriptFilterBufferPool* m_ScriptFilterBuffers;
};

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        return;
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

// The manager in slot 3; null before the global managers exist.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

// The master unit's process callback: counts the clock, passes the block through.
int MasterDSPProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
FMOD_RESULT SystemCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);
// The kit's 3D rolloff: the attenuation the channel instance's source set,
// 1 for a channel of anyone else. The kit's distance is not used: sources
// compute their own. Main thread (the kit's update).
float ChannelRolloffCallback(FMOD_CHANNEL* channel, float distance);
