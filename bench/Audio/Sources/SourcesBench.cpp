/*
 * Builds a silent scene of playing sources, then times either the sources' own update or the bare
 * channel calls. Each benchmark owns a SourceScene, whose constructor brings up the object model,
 * audio manager, clip, listener and speakers in that order, and whose destructor takes the audio
 * side down again. The second benchmark runs one update per source, copies the resulting parameter
 * cache into KitValues and replays those values, so the gap between the two rates is the cost of
 * working the values out.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "bench/Support/BenchObjectModel.h"

// 200 sources playing a looping 3D clip around a listener: one pass of the
// sources' per-frame step (parameter cache from transform, listener and
// settings, then every value into the channel), against the same 200 kit
// channels given the same calls with values computed beforehand. Reports
// source updates per second.

namespace
{
constexpr int kSources = 200;

// Owns the manager, the clip and the game objects. The pointers in m_Sources are borrowed: each
// source is a component of one of the objects and goes away with it.
class SourceScene
{
public:
    SourceScene()
    {
        StartBenchObjectModel();
        SetMainThreadID(GetCurrentThreadID());
        AudioOutputOptions options;
        // Chosen before the manager is created and woken, so the benchmark needs no sound device.
        options.output = FMOD_OUTPUTTYPE_NOSOUND;
        SetAudioOutputOptions(options);
        m_Manager = static_cast<AudioManager*>(Object::CreateFromType(&NativeType::AudioManager, kInstanceIDNone));
        m_Manager->Reset();
        // Set after Reset, so these values have the last word before AwakeAfterLoad.
        m_Manager->m_SampleRate = 48000;
        m_Manager->m_DSPBufferSize = 1024;
        SetGameManager(kManagerSlotAudioManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);

        // One second of mono 16-bit audio at a constant level; what it sounds like does not matter
        // here.
        m_Samples.assign(48000, 1000);
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        // Counted in bytes: 48000 samples * 2 = 96000. Raw data has no header, so the channels,
        // rate and format below must describe it fully.
        info.length = static_cast<unsigned>(m_Samples.size() * sizeof(int16_t));
        info.numchannels = 1;
        info.defaultfrequency = 48000;
        info.format = FMOD_SOUND_FORMAT_PCM16;
        m_Clip = static_cast<AudioClip*>(Object::CreateFromType(&NativeType::AudioClip, kInstanceIDNone));
        m_Clip->Reset();
        GetSoundManager()->CreateSoundInternal(reinterpret_cast<const char*>(m_Samples.data()),
                                               FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE | FMOD_CREATESAMPLE,
                                               &info, m_Clip->m_Sound, 0, m_Clip);

        GameObject* ear = CreateGameObjectWithComponents("Ear", {"Transform"});
        AddComponentsByName(*ear, {"AudioListener"});
        m_Objects.push_back(ear);
        for (int i = 0; i < kSources; ++i)
        {
            GameObject* speaker = CreateGameObjectWithComponents("Speaker", {"Transform"});
            // Lays the speakers out in 10 rows of 20, 3 units apart: x runs from -30 to 27 and z
            // from 1 to 28. Speaker 45 lands at x = 5 * 3 - 30 = -15, z = 2 * 3 + 1 = 7. Since z
            // starts at 1, none sits at the origin.
            const float x = static_cast<float>(i % 20) * 3.0f - 30.0f, z = static_cast<float>(i / 20) * 3.0f + 1.0f;
            speaker->QueryComponent<Transform>()->SetPosition(Vector3f(x, 0.0f, z));
            AudioSource& source = *static_cast<AudioSource*>(AddComponent(*speaker, &NativeType::AudioSource));
            const Keyframe full(0.0f, 1.0f);
            // A curve with one key has the same value at every distance, here 1, so the pan level
            // does not vary with the layout.
            source.m_PanLevelCustomCurve.Assign(&full, &full + 1);
            source.m_Loop = true;
            source.SetAudioClip(m_Clip);
            // Looping and the clip are set before playback starts; without the loop, sources would
            // run out during a long measurement.
            source.Play();
            m_Sources.push_back(&source);
            m_Objects.push_back(speaker);
        }
        // The scheduled starts are taken and the channels unpaused, as at the first frame.
        m_Manager->ProcessScheduledSources();
        m_Manager->GetFMODSystem()->update();
    }
    ~SourceScene()
    {
        // Users go before what they use: the objects with their sources first, then the clip, then
        // the manager, whose slot is cleared before it is destroyed.
        for (GameObject* gameObject : m_Objects)
            DestroyObjectChecked(gameObject);
        Object::DestroyObjectImmediately(m_Clip);
        SetGameManager(kManagerSlotAudioManager, nullptr);
        Object::DestroyObjectImmediately(m_Manager);
        // Puts the default options back, so a later benchmark in the same process does not inherit
        // the silent output.
        SetAudioOutputOptions(AudioOutputOptions());
    }

    std::vector<AudioSource*> m_Sources;

private:
    AudioManager* m_Manager = nullptr;
    AudioClip* m_Clip = nullptr;
    std::vector<int16_t> m_Samples;
    std::vector<GameObject*> m_Objects;
};

void BM_Sources200_Kestu(benchmark::State& state)
{
    // Building and tearing down the scene falls outside the timed loop. Nothing moves between
    // iterations, so every pass sees the same transforms.
    SourceScene scene;
    for (auto _ : state)
    {
        for (AudioSource* source : scene.m_Sources)
            source->UpdatePlayingChannels();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSources);
}

// What the step ends up handing each channel, worked out once.
struct KitValues
{
    FMOD::Channel* channel;
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    float panLevel, spread, pan, minDistance, maxDistance, frequency, dopplerLevel, volume;
    int reverbRoom, priority;
};

void BM_Sources200_KitCalls(benchmark::State& state)
{
    SourceScene scene;
    std::vector<KitValues> values;
    for (AudioSource* source : scene.m_Sources)
    {
        // One update first, so the cache read next holds values worked out from the finished
        // scene.
        source->UpdatePlayingChannels();
        const SourceParameterCache& cache = source->GetParameterCache();
        KitValues v{};
        v.channel = source->GetMainChannel()->GetFMODChannel();
        v.position = {cache.position.x, cache.position.y, cache.position.z};
        v.velocity = {cache.velocity.x, cache.velocity.y, cache.velocity.z};
        v.panLevel = cache.spatialBlendLevel;
        v.spread = cache.spread;
        v.pan = cache.stereoPan;
        v.minDistance = cache.minDistance;
        v.maxDistance = cache.maxDistance;
        // The clip's 48000 Hz scaled by the Doppler pitch: a pitch of 1 gives 48000, and 1.1 gives
        // 52800.
        v.frequency = 48000.0f * cache.dopplerPitch;
        v.dopplerLevel = cache.dopplerLevel;
        v.volume = cache.volume;
        v.reverbRoom = cache.reverbLevel;
        v.priority = cache.priority;
        values.push_back(v);
    }
    for (auto _ : state)
    {
        for (KitValues& v : values)
        {
            FMOD::Channel* channel = v.channel;
            channel->set3DAttributes(&v.position, &v.velocity);
            channel->set3DPanLevel(v.panLevel);
            channel->set3DSpread(v.spread);
            channel->setPan(v.pan);
            channel->set3DMinMaxDistance(v.minDistance, v.maxDistance);
            FMOD_REVERB_CHANNELPROPERTIES props{};
            // Reads the current properties, changes Room alone and writes them back, so the other
            // reverb fields keep their values. The read is part of the measured cost.
            channel->getReverbProperties(&props);
            props.Room = v.reverbRoom;
            channel->setReverbProperties(&props);
            channel->setFrequency(v.frequency);
            channel->set3DDopplerLevel(v.dopplerLevel);
            channel->setVolume(v.volume);
            channel->setMute(false);
            channel->setPriority(v.priority);
            bool isVirtual = false;
            channel->isVirtual(&isVirtual);
            // Marks the query's result as used, so the call's output counts as needed work.
            benchmark::DoNotOptimize(isVirtual);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSources);
}
} // namespace

// The shared name prefix lets a benchmark filter on Audio/Sources200 run the pair together.
BENCHMARK(BM_Sources200_Kestu)->Name("Audio/Sources200/kestu");
BENCHMARK(BM_Sources200_KitCalls)->Name("Audio/Sources200/kitcalls");
