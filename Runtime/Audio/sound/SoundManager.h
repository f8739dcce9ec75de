#pragma once
// The owner of every kit sound the engine opens: instances by state, every
// channel instance, the clips loaded or unloaded against their preload
// setting, and the per-frame update that finishes opens and starts waiting
// channels. One per audio manager; main thread only.
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"

class SoundManager
{
public:
    using Instance = SoundHandle::Instance;
    using LoadState = SoundHandle::LoadState;

    explicit SoundManager(FMOD::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    FMOD::System* GetSystem() const { return m_System; }

    // The shared creation step: a new instance with its kit sound (in m_FSB),
    // not yet integrated. length and offset come from the resource; with
    // exinfo they are the caller's. May run off the main thread.
    static FMOD_RESULT CreateKitSound(FMOD::System* system, const char* nameOrData, FMOD_MODE mode, SampleClip* clip, uint64_t length,
                                      uint64_t offset, FMOD_CREATESOUNDEXINFO* exinfo, Instance** out);

    SoundHandle GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t flags, SampleClip* clip, bool forceNew);
    FMOD_RESULT CreateSoundInternal(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& out, uint32_t flags,
                                    SampleClip* clip);
    SoundHandle GetHandleFromFMODSound(Instance* instance, uint32_t flags, SampleClip* clip);
    SoundHandle IntegrateFMODSound(Instance* instance, const StreamedResource& resource, uint32_t flags, int subsoundIndex, LoadState state);

    void DisposeSound(Instance* instance);
    void FlushDisposedSounds();
    void Update();
    void UpdateChannels();

    void RegisterModifiedClip(SampleClip* clip);
    void UnloadClip(SampleClip* clip);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    // Starts a waiting channel of a ready sound; false when the kit refused (it keeps waiting).
    bool StartPendingChannel(Instance& instance, SoundChannelInstance& channel);

    List<SoundChannelInstance> m_ChannelInstances;
    List<Instance> m_LoadingSounds;
    List<Instance> m_LoadedSounds;
    List<Instance> m_DisposedSounds;
    List<SampleClip> m_ModifiedClips;

private:
    void StartPendingChannels(Instance& instance);

    FMOD::System* m_System;
};

// The warning or error of a refused play, with the clip's instance ID.
void ReportSoundPlayFailure(FMOD_RESULT result, int32_t clipInstanceID);

// The audio manager's sound manager (null when there is none).
SoundManager* GetSoundManager();
// Where the audio manager makes its sound manager known (null when it goes).
void SetSoundManager(SoundManager* manager);
