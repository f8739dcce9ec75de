#pragma once
// Channel instances: the engine's side of one kit channel. A channel exists
// before its kit channel does (its sound still opens, or the kit deferred
// it); values set meanwhile wait in the parameter buffer and are replayed
// when the kit channel comes. Owners hold a SoundChannel, a weak reference
// that answers null once the instance died. Main thread only.
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/sound/SoundHandle.h"

class SoundChannelInstance;

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(WeakPtr<SoundChannelInstance>::SharedData* data) : m_Instance(data) {}

    // A new channel instance for a copy of the handle.
    static SoundChannel Create(SoundHandle handle, bool paused);

    // The instance, or null once it died.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* GetInstance() const { return m_Instance.Get(); }
    bool IsValid() const { return m_Instance.Get() != nullptr; }
    void Release() { m_Instance.Reset(); }

private:
    WeakPtr<SoundChannelInstance> m_Instance;
};

class SoundChannelInstance
{
public:
    static constexpr const char* kUserDataString = "SoundChannelInstance";

    // Bits of flagsA and flagsB: which buffered values wait for the kit channel.
    enum FlagsA : uint16_t
    {
        kA_Pos = 1 << 0,
        kA_Vel = 1 << 1,
        kA_DopplerLevel = 1 << 6,
        kA_MinDist = 1 << 7,
        kA_MaxDist = 1 << 8,
        kA_PanLevel = 1 << 9,
        kA_Spread = 1 << 10,
        kA_Group = 1 << 12,
    };
    enum FlagsB : uint16_t
    {
        kB_DelayHi0 = 1 << 0, // + delay type
        kB_DelayLo0 = 1 << 4, // + delay type
        kB_Pan = 1 << 8,
        kB_PositionPCM = 1 << 9,
        kB_Priority = 1 << 11,
        kB_Reverb = 1 << 12,
        kB_Mute = 1 << 13,
        kB_Loop = 1 << 14,
        kB_Buffered = 1 << 15,
    };

    struct ParameterBuffer
    {
        FMOD_VECTOR pos;
        FMOD_VECTOR vel;
        float dopplerlevel;
        float minDist;
        float maxDist;
        float panlevel;
        float spread;
        FMOD::ChannelGroup* group;
        uint32_t delayhi[FMOD_DELAYTYPE_MAX];
        uint32_t delaylo[FMOD_DELAYTYPE_MAX];
        float pan;
        uint32_t position_pcm;
        int32_t priority;
        FMOD_REVERB_CHANNELPROPERTIES reverbproperties;
        bool mute;
        bool loop;
        uint16_t flagsA;
        uint16_t flagsB;

        // Sends the values set while there was no kit channel, in a fixed order.
        void Apply(FMOD::Channel* channel);
    };

    SoundChannelInstance(SoundHandle handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(FMOD::Channel* channel);
    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // Ends the channel; the instance is destroyed by this call.
    void Stop();
    // Each frame: retries a position the kit was not ready for.
    void Update();
    void ApplySpatializerChange(int32_t count);
    // The plug-in DSP of the kind, made when missing (needs the audio manager's plug-ins; null until they exist).
    FMOD::DSP* EnsurePluginDSP(int32_t kind, void* data);
    static FMOD_RESULT FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* data1, void* data2);

    // The setters: buffered while pending, straight to the kit when live.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float spread);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT SetPositionPCM(unsigned int position);
    FMOD_RESULT SetLoop(bool loop);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);

    const SoundHandle& GetHandle() const { return m_Handle; }
    bool IsPending() const { return m_PendingNode.IsInList(); }
    WeakPtr<SoundChannelInstance>::SharedData* GetWeakData() const { return m_WeakData; }

    ParameterBuffer m_Params;
    SoundUserDataGeneric m_UserData;
    FMOD::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Handle;
    ListNode<SoundChannelInstance> m_SoundNode;
    ListNode<SoundChannelInstance> m_PendingNode;
    ListNode<SoundChannelInstance> m_ManagerNode;
    float m_Volume = 1.0f;
    float m_OneShotScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_SpatializerAttenuation = 1.0f;
    int32_t m_SpatializerChangeCount = 0;
    bool m_Paused = false;
    FMOD::DSP* m_PluginDSP = nullptr;
    float m_AmbisonicAttenuation = 1.0f;
    bool m_UseOneShotScale = false;

private:
    // Stores a value's dirty bit: set while pending, clear once live.
    void MarkA(uint16_t bits);
    void MarkB(uint16_t bits);

    WeakPtr<SoundChannelInstance>::SharedData* m_WeakData = nullptr;
};

// The plug-in DSP maker EnsurePluginDSP asks (the audio manager's plug-in
// host registers it): the DSP of the kind for the data, or null.
using PluginDSPFactory = FMOD::DSP* (*)(int32_t kind, void* data);
void SetPluginDSPFactory(PluginDSPFactory factory);
