#pragma once
// Sound instances (one opened kit sound each, with its load state and its
// channels) and the counted handles through which clips, channels and
// playables hold them. Main thread only.
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Audio/sound/WeakPtr.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Serialize/StreamedResource.h"

class SampleClip;
class SoundChannel;
class SoundChannelInstance;
class SoundManager;

// Handle flags kept per instance.
enum SoundFlags : uint32_t
{
    // The sound drives one channel at a time: a second play opens a sibling.
    kSoundFlagExclusive = 2,
};

class SoundHandleAPI
{
public:
    enum class LoadState : int32_t
    {
        None = 0,            // a handle without instance
        OpeningFile = 1,     // the container opens without blocking (m_FSB set)
        OpeningSubsound = 2, // the playable sound (m_Sound) still opens
        Ready = 3,
        Failed = 4,
    };
    class Instance;

    LoadState GetLoadState() const;
    uint32_t GetLengthPCM() const;
    float GetLengthMS() const;
    float GetFrequency() const;

protected:
    SoundHandleAPI() = default;
    Instance* GetInstancePointer() const { return m_Data != nullptr ? m_Data->Target() : nullptr; }

    WeakPtr<Instance>::SharedData* m_Data = nullptr;
};

class SoundHandle : public SoundHandleAPI
{
public:
    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    // Assigns an empty handle.
    void Release();
    // Null for no instance or a failed one.
    SoundChannel CreateChannel(bool paused);

    const SoundHandleAPI* operator->() const { return this; }
    Instance* GetInstance() const { return GetInstancePointer(); }
    bool IsValid() const { return GetInstancePointer() != nullptr; }
    // The same instance (both empty counts as the same).
    bool operator==(const SoundHandle& other) const { return GetInstance() == other.GetInstance(); }

private:
    void Drop();
};

class SoundHandleAPI::Instance
{
public:
    static constexpr const char* kUserDataString = "SoundHandle::Instance";

    // May run off the main thread (a clip's after-read step creates its kit
    // sound early); nothing of the manager is touched until it is integrated.
    explicit Instance(SampleClip* clip);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    // The sound that is played (after the sub-sound was found).
    FMOD::Sound* GetSound() const { return m_Sound; }
    SampleClip* GetClip() const { return m_Clip.Get(); }
    int32_t GetClipInstanceID() const;
    WeakPtr<Instance>::SharedData* GetWeakData() const { return m_WeakData; }
    // Resolves the sub-sound m_SubsoundIndex of the container; null when it has none.
    FMOD::Sound* ResolveSubsound(FMOD::Sound* container) const;

    ListNode<Instance> m_Node;
    SoundUserDataGeneric m_UserData;
    int32_t m_SubsoundIndex = -1;
    List<SoundChannelInstance> m_Channels;
    FMOD::Sound* m_FSB = nullptr;
    FMOD::Sound* m_Sound = nullptr;
    LoadState m_LoadState = LoadState::None;
    FMOD_MODE m_Mode = 0;
    WeakPtr<SampleClip> m_Clip;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    List<SoundChannelInstance> m_PendingChannels;
    bool m_IsDisposed = false;

private:
    WeakPtr<Instance>::SharedData* m_WeakData = nullptr;
};
