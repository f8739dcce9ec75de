/*
 * Covers the listener and script-written audio filters: which listener is active, the pose it
 * sends, and how OnAudioFilterRead methods alter the mix. The fixture builds a script image with
 * two filter classes, starts a real audio manager and plays a constant signal, so one sample of a
 * mixed block tells whether a filter ran. Filters are followed through enabling, exceptions, a
 * restart of the audio system and a source without a clip. The last tests cover the pooled script
 * arrays and the module's player-loop slots. The script image and scripting manager are made once
 * and shared; the audio manager and game objects belong to a single test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptFilterBufferPool.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Translated filters: one doubles its block, one throws.
void Doubler_OnAudioFilterRead(VurdelObject*, VurdelArray* data, int32_t)
{
    // The array's length counts the samples of all channels together, so the channel count is not
    // needed to double each one in place.
    const size_t count = ScriptingArrayLength(data);
    float* samples = static_cast<float*>(ScriptingArrayElementAddress(data, 0, sizeof(float)));
    for (size_t i = 0; i < count; ++i)
        samples[i] *= 2.0f;
}

void Thrower_OnAudioFilterRead(VurdelObject*, VurdelArray* data, int32_t)
{
    VURDEL_METHOD_FRAME(Thrower_OnAudioFilterRead);
    float* samples = static_cast<float*>(ScriptingArrayElementAddress(data, 0, sizeof(float)));
    samples[0] = 100.0f; // written before the throw: must not reach the output
    vurdel::RaiseInvalidOperation("the filter failed");
}

struct FilterScripts
{
    ScriptingClassPtr doubler;
    ScriptingClassPtr thrower;
};

// Builds the script image at the first call and keeps it for the whole run. The engine image is
// fetched first because both classes name VurdelBehaviour as their base. Each class declares
// OnAudioFilterRead, the method through which a script takes part in the mix.
const FilterScripts& GetFilterScripts()
{
    static const FilterScripts scripts = [] {
        GetTestEngineImage();
        vurdel::ImageBuilder builder("Assembly - AudioFilters.dll", "KestuEngine");
        builder.Class("public class Game.Doubler : VurdelBehaviour")
            .Method<&Doubler_OnAudioFilterRead>("public void OnAudioFilterRead(float[] data, int channels)");
        builder.Class("public class Game.Thrower : VurdelBehaviour")
            .Method<&Thrower_OnAudioFilterRead>("public void OnAudioFilterRead(float[] data, int channels)");
        VurdelImage* image = BuildTestImageOrAbort(builder, "the filter script image");
        AddTestScriptImage(image);
        return FilterScripts{vurdel_class_from_name(image, "Game", "Doubler"), vurdel_class_from_name(image, "Game", "Thrower")};
    }();
    return scripts;
}

VurdelManager& ScriptingManagerForTests()
{
    // Made once: its destruction would unload the script images.
    static VurdelManager* manager = [] {
        VurdelManager* made = NewTestObject<VurdelManager>();
        made->RebuildNativeTypeMap();
        return made;
    }();
    return *manager;
}

class ListenerAndFilters : public AudioTest
{
protected:
    // The order matters: the script classes exist before the scripting manager is first made and
    // maps its types, and the module is registered before the audio manager starts.
    void SetUp() override
    {
        AudioTest::SetUp();
        GetFilterScripts();
        SetGameManager(kManagerSlotVurdelManager, &ScriptingManagerForTests());
        RegisterAudioModule();
        StartManager();
    }
    // Undoes SetUp from the other end. Game objects go first, while the manager and module that
    // their listeners, sources and filters refer to are still there.
    void TearDown() override
    {
        DestroyMadeObjects();
        StopManager();
        UnregisterAudioModule();
        SetGameManager(kManagerSlotVurdelManager, nullptr);
        AudioTest::TearDown();
    }

    AudioListener& AddListener(GameObject& gameObject)
    {
        return *static_cast<AudioListener*>(AddComponent(gameObject, &NativeType::AudioListener));
    }
    // The component type is the same for every script; the class given here decides which filter
    // runs.
    VurdelBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass)
    {
        return *static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    }

    // A constant mono signal of 1000/32768 on FX_UseVol, playing.
    SoundChannel PlayConstant()
    {
        // One second of one repeated value. Whatever sample of a block is looked at, the dry level
        // is the same, so a test need not know where playback stands.
        pcm.assign(48000, 1000);
        FMOD_CREATESOUNDEXINFO info{};
        // FMOD requires the structure's own size. As raw data has no header, the length in bytes
        // (48000 samples of 2 bytes make 96000), channels, rate and format must be given too.
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned>(pcm.size() * sizeof(int16_t));
        info.numchannels = 1;
        info.defaultfrequency = kTestSampleRate;
        info.format = FMOD_SOUND_FORMAT_PCM16;
        // With FMOD_OPENMEMORY the name argument is the address of the samples.
        EXPECT_EQ(GetSoundManager()->CreateSoundInternal(reinterpret_cast<const char*>(pcm.data()),
                                                         FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_CREATESAMPLE,
                                                         &info, sound, 0, nullptr),
                  FMOD_OK);
        // Made paused and released only after it has joined its group, so that no block is mixed
        // with the channel in the wrong place.
        SoundChannel channel = sound.CreateChannel(true);
        channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
        channel->m_Paused = false;
        channel->UpdatePauseState();
        return channel;
    }
    // The left channel of the last block after mixing one more.
    float MixOneBlock()
    {
        // Mixes one block and takes a sample half a block before the end, which lies in the middle
        // of the block just mixed. If nothing was collected the answer is 0.
        FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 1);
        const std::vector<float> left = MixedLeft();
        return left.empty() ? 0.0f : left[left.size() - kTestBlockLength / 2];
    }

    // Declared before the sound so that it is destroyed after it: the samples outlive the sound
    // made from them.
    std::vector<int16_t> pcm;
    SoundHandle sound;
};

TEST_F(ListenerAndFilters, TheListenerEnabledLastIsActiveAndHandsBackWhenDisabled)
{
    AudioListener& first = AddListener(MakeGameObject("First"));
    EXPECT_EQ(manager->GetActiveListener(), &first);
    AudioListener& second = AddListener(MakeGameObject("Second"));
    EXPECT_EQ(manager->GetActiveListener(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(manager->GetActiveListener(), &first);
    second.SetEnabled(true);
    EXPECT_EQ(manager->GetActiveListener(), &second);
    // Disabling a listener that is not active changes nothing by itself, but it leaves no one to
    // hand back to when the second goes as well.
    first.SetEnabled(false);
    second.SetEnabled(false);
    EXPECT_EQ(manager->GetActiveListener(), nullptr);
}

TEST_F(ListenerAndFilters, TheListenerSendsItsPoseAndZeroVectorsForZeroLengthDirections)
{
    GameObject& ear = MakeGameObject("Ear");
    Transform& transform = *ear.QueryComponent<Transform>();
    transform.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    AudioListener& listener = AddListener(ear);
    // Update sends the pose to FMOD, and the test reads it back from listener 0. Without a
    // rotation, forward is +z and up is +y.
    listener.Update();
    EXPECT_EQ(listener.GetUpdateMode(), 2) << "no rigid body: per frame";
    FMOD_VECTOR position{}, velocity{}, forward{}, up{};
    manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(forward.z, 1.0f);
    EXPECT_EQ(up.y, 1.0f);

    // Directions are sent as unit vectors, or as zero vectors when they have no length.
    struct Case
    {
        Vector3f direction;
        Vector3f sent;
    };
    // A length of 1e-6 already counts as none and gives a zero vector instead of a division by
    // almost nothing. (0, 3, 0) is scaled to (0, 1, 0), and (0, 0, -0.5) keeps its sign and
    // becomes (0, 0, -1).
    const Case cases[] = {{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)},
                          {Vector3f(1e-6f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)},
                          {Vector3f(0.0f, 3.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)},
                          {Vector3f(0.0f, 0.0f, -0.5f), Vector3f(0.0f, 0.0f, -1.0f)}};
    for (const Case& c : cases)
        EXPECT_EQ(AudioListener::KitDirection(c.direction), c.sent) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST_F(ListenerAndFilters, AScriptFilterOnTheListenerDoublesTheMixExactly)
{
    GameObject& ear = MakeGameObject("Ear");
    AddListener(ear);
    SoundChannel channel = PlayConstant();
    ASSERT_TRUE(channel.IsValid());
    const float dry = MixOneBlock();
    // 16-bit samples are scaled by 32768, so 1000 comes out as about 0.0305.
    EXPECT_FLOAT_EQ(dry, 1000.0f / 32768.0f);

    // Added after the listener: the listener takes it into its chain at once.
    VurdelBehaviour& doubler = AddScript(ear, GetFilterScripts().doubler);
    FMOD::DSP* dsp = static_cast<FMOD::DSP*>(doubler.GetAudioFilterDSP());
    ASSERT_NE(dsp, nullptr);
    bool bypassed = true;
    dsp->getBypass(&bypassed);
    EXPECT_FALSE(bypassed) << "an enabled behaviour's new unit plays";
    // Doubling a float is exact, so plain equality holds and would expose any other gain on the
    // way.
    EXPECT_EQ(MixOneBlock(), 2.0f * dry);

    doubler.SetEnabled(false);
    EXPECT_EQ(MixOneBlock(), dry) << "a disabled behaviour's unit is bypassed";
    doubler.SetEnabled(true);
    EXPECT_EQ(MixOneBlock(), 2.0f * dry);
    channel->Stop();
}

TEST_F(ListenerAndFilters, AFilterThatThrowsPassesTheBlockDryAndIsLogged)
{
    GameObject& ear = MakeGameObject("Ear");
    AddListener(ear);
    SoundChannel channel = PlayConstant();
    // Measured before the script is added, as the level that the failing filter must leave
    // unchanged.
    const float dry = MixOneBlock();
    AddScript(ear, GetFilterScripts().thrower);
    CapturedLog log;
    // The script had already put 100 into its array when it threw, so an equal level shows that
    // the array was not copied to the output.
    EXPECT_EQ(MixOneBlock(), dry);
    EXPECT_GE(log.CountContaining("the filter failed"), 1u);
    channel->Stop();
}

TEST_F(ListenerAndFilters, AFilterWithoutItsScriptPassesTheBlockThrough)
{
    // The unit of a filter whose behaviour is gone (or not enabled) copies its input.
    AudioCustomFilter filter(nullptr);
    FMOD::DSP* dsp = filter.GetOrCreateDSP();
    ASSERT_NE(dsp, nullptr);
    dsp->setBypass(false);
    FMOD_DSP_STATE state{};
    // The callback is called directly here, without a mix, so the state must name the unit it runs
    // for.
    state.instance = reinterpret_cast<FMOD_DSP*>(dsp);
    float in[4] = {0.5f, -0.25f, 1.0f, 0.0f};
    // Filled with 9.0 so that an output left unwritten cannot pass for a copy.
    float out[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    // A length of 2 with 2 channels in and out covers exactly the 4 floats.
    EXPECT_EQ(AudioCustomFilter::ReadCallback(&state, in, out, 2, 2, 2), FMOD_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], in[i]);
}

TEST_F(ListenerAndFilters, RestartingTheAudioSystemKeepsTheFilterAndItsBypass)
{
    GameObject& ear = MakeGameObject("Ear");
    AddListener(ear);
    VurdelBehaviour& doubler = AddScript(ear, GetFilterScripts().doubler);
    // Disabled before the restart, so the bypass found afterwards must have been applied to the
    // new unit and not just be the state a unit starts with.
    doubler.SetEnabled(false);
    manager->m_RealVoiceCount = 20;
    // Awaking the manager with a changed voice count restarts the sound system, and the filter has
    // to make its unit anew.
    manager->AwakeAfterLoad(0);
    FMOD::DSP* dsp = static_cast<FMOD::DSP*>(doubler.GetAudioFilterDSP());
    ASSERT_NE(dsp, nullptr) << "a new unit after the restart";
    // Starts as false so that the true expected below must come from the unit.
    bool bypassed = false;
    dsp->getBypass(&bypassed);
    EXPECT_TRUE(bypassed);
    doubler.SetEnabled(true);
    SoundChannel channel = PlayConstant();
    const float wet = MixOneBlock();
    EXPECT_EQ(wet, 2.0f * 1000.0f / 32768.0f) << "the listener put the new unit into its chain";
    channel->Stop();
}

TEST_F(ListenerAndFilters, ASourceWithoutClipPlaysItsScriptFilterUnlessTheListenerHasIt)
{
    AddListener(MakeGameObject("Ear"));
    GameObject& quiet = MakeGameObject("Quiet");
    AudioSource& nothing = *static_cast<AudioSource*>(AddComponent(quiet, &NativeType::AudioSource));
    CapturedLog quietLog;
    nothing.Play();
    EXPECT_FALSE(nothing.GetMainChannel().IsValid()) << "no clip and no filter: nothing to play";
    EXPECT_EQ(quietLog.Entries().size(), 0u);

    GameObject& synth = MakeGameObject("Synth");
    VurdelBehaviour& doubler = AddScript(synth, GetFilterScripts().doubler);
    AudioSource& source = *static_cast<AudioSource*>(AddComponent(synth, &NativeType::AudioSource));
    // Stopped first, so that what follows is the result of this Play alone.
    source.Stop(true);
    source.Play();
    FMOD::DSP* dsp = static_cast<FMOD::DSP*>(doubler.GetAudioFilterDSP());
    ASSERT_NE(dsp, nullptr);
    AudioCustomFilter* filter = nullptr;
    // The unit's user data is the filter that made it, which gives the test access to the link
    // between filter and source.
    dsp->getUserData(reinterpret_cast<void**>(&filter));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->m_PlayingSource, &source);
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    FMOD::Channel* channel = source.GetMainChannel()->GetFMODChannel();
    ASSERT_NE(channel, nullptr);
    float frequency = 0.0f;
    channel->getFrequency(&frequency);
    EXPECT_EQ(frequency, static_cast<float>(kTestSampleRate)) << "the unit plays at the mix rate";
    source.Stop(true);
    // Play ties the filter to the source and Stop unties it, so the filter does not keep a source
    // that no longer plays it.
    EXPECT_EQ(filter->m_PlayingSource, nullptr);

    GameObject& both = MakeGameObject("Both");
    AddListener(both);
    AddScript(both, GetFilterScripts().doubler);
    // Captured before the source is added, so the message counts whether it comes from adding the
    // component or from Play.
    CapturedLog log;
    AudioSource& refused = *static_cast<AudioSource*>(AddComponent(both, &NativeType::AudioSource));
    // The listener on this object already runs the filter in its own chain, so the source is left
    // without a channel.
    refused.Play();
    EXPECT_GE(log.CountContaining("GameObject has both an AudioSource and an AudioListener attached."), 1u);
    EXPECT_FALSE(refused.GetMainChannel().IsValid());
}

TEST_F(ListenerAndFilters, ThePoolHandsTheCachedArrayForTheUsualBlockOnly)
{
    ScriptFilterBufferPool& pool = manager->GetScriptFilterBuffers();
    const uint32_t usual = kTestBlockLength * 8; // the widest of 2 output and 8 input channels
    ASSERT_EQ(pool.GetCachedCount(), static_cast<int32_t>(usual));
    // The lock is held for the rest of the test, as the arrays are shared with the filters that
    // run in the mix.
    Mutex::AutoLock lock(pool.GetLock());
    ScriptingArrayPtr cached = pool.GetFilterArray(usual);
    EXPECT_EQ(cached, pool.GetCachedArray());
    EXPECT_EQ(pool.GetFilterArray(usual), cached) << "the same array each time";
    // A mark in the cached array: an array of another length must be a separate one, yet show the
    // same 0.75 at index 1.
    static_cast<float*>(ScriptingArrayElementAddress(cached, 0, sizeof(float)))[1] = 0.75f;
    ScriptingArrayPtr other = pool.GetFilterArray(10);
    EXPECT_NE(other, cached);
    EXPECT_EQ(ScriptingArrayLength(other), 10u);
    EXPECT_EQ(static_cast<float*>(ScriptingArrayElementAddress(other, 0, sizeof(float)))[1], 0.75f) << "starts with the cached values";
    EXPECT_EQ(pool.GetCachedArray(), cached) << "the cached one stays";
}

TEST_F(ListenerAndFilters, TheModuleFillsItsThreeSlotsAndClearsThemAtCleanUp)
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    EXPECT_EQ(slots[kPlayerLoopAudioFixedUpdate], &AudioFixedUpdate);
    EXPECT_EQ(slots[kPlayerLoopAudioUpdate], &AudioUpdate);
    EXPECT_EQ(slots[kPlayerLoopAudioVisualUpdate], &AudioVideoPlayersUpdate);
    ASSERT_NE(GetIAudio(), nullptr);
    // A null filter must be accepted and ignored.
    GetIAudio()->DestroyAudioCustomFilter(nullptr);

    // Outside a frame the world is not playing: the fixed step does nothing, the update runs.
    struct CountingSource : AudioManagerEntry
    {
        // Counts the calls, which shows whether a player-loop function reached the manager's
        // sources.
        void AudioUpdate() override { ++updates; }
        void AudioFixedUpdate() override { ++fixedUpdates; }
        int updates = 0;
        int fixedUpdates = 0;
    } source;
    manager->AddSource(source);
    ASSERT_FALSE(IsWorldPlayingThisFrame());
    AudioFixedUpdate();
    EXPECT_EQ(source.fixedUpdates, 0);
    // The trace starts here, so the System::update found below belongs to this AudioUpdate.
    StartTrace();
    AudioUpdate();
    EXPECT_EQ(source.updates, 1);
    EXPECT_GE(TraceIndex("System::update"), 0);
    // The test for a playing world sits in the player-loop function, not in the interface, so this
    // call gets through where the one above did not.
    GetIAudio()->FixedUpdate();
    EXPECT_EQ(source.fixedUpdates, 1) << "the module's own fixed step reaches the sources";
    // The source is a local of the test and must leave the manager's list before it goes out of
    // scope.
    manager->RemoveSource(source);

    UnregisterAudioModule();
    EXPECT_EQ(slots[kPlayerLoopAudioFixedUpdate], nullptr);
    EXPECT_EQ(slots[kPlayerLoopAudioUpdate], nullptr);
    EXPECT_EQ(slots[kPlayerLoopAudioVisualUpdate], nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    // Registered again because TearDown unregisters the module itself.
    RegisterAudioModule();
}
} // namespace
