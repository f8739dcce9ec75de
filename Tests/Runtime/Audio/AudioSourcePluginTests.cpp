/*
 * Plays sources through a fake spatializer and a fake ambisonic decoder and checks what the engine
 * exchanges with them. The fixture installs a plug-in source that serves both definitions, and the
 * manager's settings choose them by name. Playing a source then creates the matching DSP unit, and
 * UpdatePlayingChannels passes attenuation and pose through it. The effect callbacks return
 * simple, recognisable numbers, so the results can be traced back to them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// The spatializer and ambisonic-decoder paths of the source, over test
// effect definitions standing in the plug-in registry.
namespace
{
// The test spatializer halves the engine's attenuation; the decoder answers fixed parameter values.
int HalveAttenuation(EffectState*, float, float attenuationIn, float* attenuationOut)
{
    *attenuationOut = attenuationIn * 0.5f;
    return 0;
}
// The host must have set spatializerData before it calls create, since the attenuation callback is
// written straight into it.
int CreateSpatializer(EffectState* state)
{
    static_cast<SpatializerData*>(state->spatializerData)->distanceAttenuationCallback = &HalveAttenuation;
    return 0;
}
// The value encodes the index, 10 for parameter 0 and 11 for parameter 1, so a parameter stored in
// the wrong slot would be noticed.
int DecoderParameter(EffectState*, int index, float* value, char*)
{
    *value = 10.0f + static_cast<float>(index);
    return 0;
}

// Stands before s_Decoder, whose initialiser fills in the names and keeps a pointer to the array.
EffectParameterDefinition s_DecoderParameters[2] = {};
EffectDefinition MakeDefinition(const char* name, uint64_t flags)
{
    EffectDefinition definition{};
    definition.structSize = kEffectDefinitionSize;
    definition.parameterRecordSize = kEffectParameterDefinitionSize;
    // Copying one byte less than the field leaves its last byte zero, so even a cut-off name stays
    // terminated.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.flags = flags;
    return definition;
}
EffectDefinition s_Spatializer = [] {
    EffectDefinition d = MakeDefinition("TestSpatializer", kEffectFlagSpatializer);
    d.create = &CreateSpatializer;
    return d;
}();
EffectDefinition s_Decoder = [] {
    EffectDefinition d = MakeDefinition("TestDecoder", kEffectFlagAmbisonicDecoder);
    std::strncpy(s_DecoderParameters[0].name, "Order", 15);
    std::strncpy(s_DecoderParameters[1].name, "Gain", 15);
    s_DecoderParameters[0].max = s_DecoderParameters[1].max = 100.0f;
    d.parameters = s_DecoderParameters;
    d.parameterCount = 2;
    d.getFloatParameter = &DecoderParameter;
    return d;
}();
std::vector<EffectDefinition*> s_Definitions = {&s_Spatializer, &s_Decoder};
int PluginCount() { return 1; }
// Hands out a pointer into s_Definitions, which stays valid as long as the vector is not resized.
// For an index other than 0 the out parameter is left unwritten and the count is 0.
int PluginDefinitions(int index, EffectDefinition*** out)
{
    if (index != 0)
        return 0;
    *out = s_Definitions.data();
    return static_cast<int>(s_Definitions.size());
}
const EffectPluginSource kTestPlugins = {&PluginCount, &PluginDefinitions};

class AudioSourcePlugins : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Installed before the manager starts, so the names chosen below have definitions behind
        // them. TearDown goes the other way round: the manager's side ends first, then the source
        // is withdrawn.
        SetEffectPluginSource(&kTestPlugins);
        StartManager([](AudioManager& m) {
            m.m_SpatializerPlugin = "TestSpatializer";
            m.m_AmbisonicDecoderPlugin = "TestDecoder";
        });
        AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    }
    void TearDown() override
    {
        AudioTest::TearDown();
        SetEffectPluginSource(nullptr);
    }
    // Only z is set, so with the listener left at the origin the argument is the distance between
    // the two.
    AudioSource& SourceAt(float distance, AudioClip& clip)
    {
        GameObject& gameObject = MakeGameObject("Speaker");
        gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, distance));
        AudioSource& source = *static_cast<AudioSource*>(AddComponent(gameObject, &NativeType::AudioSource));
        source.SetAudioClip(&clip);
        return source;
    }
};

TEST_F(AudioSourcePlugins, ASpatializedSourceHandsItsAttenuationAndPoseToTheSpatializer)
{
    AudioSource& source = SourceAt(4.0f, MakeClip(std::vector<float>(4800, 0.25f)));
    source.SetSpatialize(true);
    source.Play();
    ASSERT_NE(source.GetSpatializerDSP(), nullptr);
    ASSERT_NE(source.GetSpatializerData(), nullptr);
    FMOD::DSP* head = nullptr;
    source.GetDryGroup()->getDSPHead(&head);
    FMOD::DSP* next = nullptr;
    head->getOutput(0, &next, nullptr);
    EXPECT_EQ(next, source.GetSpatializerDSP()) << "before the filters: in the dry group";

    // The cache and the spatializer's matrix are read only after this update, which computes them.
    source.UpdatePlayingChannels();
    const SourceParameterCache& cache = source.GetParameterCache();
    EXPECT_EQ(cache.reverbLevel, -10000) << "the spatializer takes the reverb";
    // At distance 4 the engine's own attenuation is 0.25; the callback halves it to 0.125.
    EXPECT_FLOAT_EQ(cache.distanceAttenuation, 0.5f * 0.25f) << "the plug-in's own distance model";
    EXPECT_EQ(source.GetMainChannel()->m_SpatializerAttenuation, 1.0f) << "the kit does not attenuate again";
    // Starts at -1 because the expected answer is 0, which an unwritten variable could otherwise
    // imitate. A pan level of 0 makes the kit treat the channel as 2D, leaving the panning to the
    // plug-in.
    float panLevel = -1.0f;
    source.GetMainChannel()->GetFMODChannel()->get3DPanLevel(&panLevel);
    EXPECT_EQ(panLevel, 0.0f);
    // In a column-major 4x4 matrix element 14 is the z translation, here the distance of 4.
    EXPECT_EQ(source.GetSpatializerData()->sourceMatrix[14], 4.0f) << "the source's translation";
    EXPECT_EQ(source.GetSpatializerData()->spatialBlend, cache.spatialBlendLevel);

    // Switching the option off releases the unit and its data while the source is still playing,
    // without a stop in between.
    source.SetSpatialize(false);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
    EXPECT_EQ(source.GetSpatializerData(), nullptr);
    source.Stop(true);
}

TEST_F(AudioSourcePlugins, AMissingSpatializerWarnsAndTheSourcePlaysWithoutIt)
{
    // No definition has this name. It is changed after the manager has started, so the lookup must
    // happen when the source needs the unit.
    manager->m_SpatializerPlugin = "Elsewhere";
    AudioSource& source = SourceAt(2.0f, MakeClip(std::vector<float>(4800, 0.25f)));
    CapturedLog log;
    source.SetSpatialize(true);
    source.Play();
    EXPECT_GE(log.CountContaining("Audio source failed to initialize audio spatializer. An audio spatializer is specified"), 1u);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
    EXPECT_TRUE(source.GetMainChannel().IsValid());
    source.Stop(true);
}

TEST_F(AudioSourcePlugins, AnAmbisonicClipGetsADecoderWhoseParametersAreReadOnce)
{
    AudioClip& clip = MakeClip(std::vector<float>(4800, 0.25f));
    // The flag belongs to the clip, so the source needs no setting of its own to get a decoder.
    clip.m_Ambisonic = true;
    AudioSource& source = SourceAt(2.0f, clip);
    source.Play();
    ASSERT_NE(source.GetAmbisonicData(), nullptr);
    ASSERT_NE(source.GetMainChannel()->m_PluginDSP, nullptr);
    const dynamic_array<float>& parameters = source.GetAmbisonicData()->parameters;
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0], 10.0f);
    EXPECT_EQ(parameters[1], 11.0f);
    source.UpdatePlayingChannels();
    // The channel count is checked after the update and matches a stereo output.
    EXPECT_EQ(source.GetAmbisonicData()->outputChannels, 2);
    source.Stop(true);

    // An empty plug-in name means no decoder is chosen. A second source plays the same clip, so
    // the only difference from the first half is the missing decoder.
    manager->m_AmbisonicDecoderPlugin.clear();
    AudioSource& undecoded = SourceAt(2.0f, clip);
    CapturedLog log;
    undecoded.Play();
    EXPECT_EQ(log.CountContaining("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created"), 1u);
    EXPECT_TRUE(undecoded.GetMainChannel().IsValid()) << "it plays without the decoder";
    undecoded.Stop(true);
}
} // namespace
