#pragma once
// The base of the audio clips: everything the sound layer needs of a clip
// (its settings, the handle of its opened kit sound, the open mode derived
// from the settings) and the operations that open, close and play it. Main
// thread, except where an operation says otherwise.
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/WeakPtr.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Serialize/StreamedResource.h"

class SampleClip : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(SampleClip, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit SampleClip(MemoryLabel label);
    ~SampleClip() override;

    void MainThreadCleanup() override;

    // LoadState::None while audio is disabled, else the load state of m_Sound.
    virtual SoundHandle::LoadState GetLoadState() const;

    // Reads the audio manager's m_DisableAudio: the answers below are neutral while it is set.
    static bool IsAudioDisabled();

    // The kit open mode and the handle flags of the settings.
    FMOD_MODE GetSoundMode() const;
    uint32_t GetSoundFlags() const;
    // m_Sound from the sound manager (nothing for an empty resource path).
    void OpenSound();
    bool EnsureSoundOpen();
    bool CloseSound();
    void DiscardSound();
    // Releases m_Sound when it refers to the same instance as the handle.
    void ReleaseSoundIf(const SoundHandle& handle);
    // A channel of the sound, opening it first when closed; a start time
    // other than 0 becomes a DSP-clock start delay.
    SoundChannel CreateChannel(bool paused, uint64_t startTime = 0);

    // Reads the clip again from its file (a modified clip at the end of play).
    void ReloadFromDisk();

    WeakPtr<SampleClip>::SharedData* GetWeakData() const { return m_WeakData; }

    // Every channel a source starts of the clip counts once; read from any thread.
    void CountPlay() { __atomic_add_fetch(&m_PlayCount, 1, __ATOMIC_RELAXED); }
    int32_t GetPlayCount() const { return __atomic_load_n(&m_PlayCount, __ATOMIC_RELAXED); }

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = 0;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    ListNode<SampleClip> m_ModifiedClipNode{this};

private:
    WeakPtr<SampleClip>::SharedData* m_WeakData = nullptr;
    int32_t m_PlayCount = 0;
};

template <class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
