#pragma once
// Stand-in: what the sound layer asks of an audio clip, until the clips land
// (they replace this file). The fields and operations keep the clip's names.
#include <cstdint>

#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Core/GameObjects/IntrusiveList.h"
#include "Runtime/Serialize/StreamedResource.h"

class SampleClip
{
public:
    SampleClip();
    ~SampleClip();
    SampleClip(const SampleClip&) = delete;
    SampleClip& operator=(const SampleClip&) = delete;

    int32_t GetInstanceID() const { return m_InstanceID; }
    WeakPtr<SampleClip>::SharedData* GetWeakData() const { return m_WeakData; }

    // Releases m_Sound when it refers to the same instance as handle.
    void ReleaseSoundIf(const SoundHandle& handle);
    // Unloads the sound through the sound manager.
    bool CloseSound();
    // Reads the clip again from its file: the stand-in opens its sound again.
    void ReloadFromDisk();
    bool IsPersistent() const { return m_IsPersistent; }

    int32_t m_InstanceID = 0;
    int32_t m_Frequency = 44100;
    int32_t m_Channels = 1;
    float m_Length = 0.0f;
    int32_t m_CompressionFormat = 0;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_IsPersistent = false;
    FMOD_MODE m_Mode = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE | FMOD_CREATESAMPLE;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    SoundHandle m_Sound;
    ListNode<SampleClip> m_ModifiedClipNode{this};
    int32_t m_ReloadCount = 0;

private:
    WeakPtr<SampleClip>::SharedData* m_WeakData = nullptr;
};
