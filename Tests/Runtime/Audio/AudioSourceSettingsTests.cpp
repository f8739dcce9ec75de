/*
 * Checks how an audio source turns its settings into per-frame values and how those settings
 * survive storage. The first tests call the free functions for rolloff, curves, reverb and Doppler
 * with plain numbers, then compare some of the results with the cache or channel of a real source.
 * The format tests fill a source with distinct values, write it, and read it back through several
 * readers. The StoredVersion structs play the part of older data, so that reading them into a
 * current source runs its conversions. The last tests cover CheckConsistency, which clamps or
 * resets values that are out of range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Builds a curve from a brace list. Keys are taken in the order given, so callers list them by
// rising time, and a Keyframe written with two arguments gives just its time and value.
AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve(kMemTempAlloc);
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

// Offers two kinds of source. SourceAt adds one to a game object through AddComponent, which
// leaves it 2D, while Unattached makes a bare one that keeps the 3D values of its construction.
// Tests pick the kind according to which defaults they need.
class AudioSourceSettings : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartManager();
    }
    // A source `distance` units in front of a listener at the origin.
    AudioSource& SourceAt(float distance, const std::function<void(AudioSource&)>& settings = {})
    {
        // The listener is made on the first call and reused afterwards, so a test that places
        // several sources measures them all from the same ear.
        if (listener == nullptr)
            listener = static_cast<AudioListener*>(AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener));
        GameObject& gameObject = MakeGameObject("Speaker");
        gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, distance));
        AudioSource& source = *static_cast<AudioSource*>(AddComponent(gameObject, &NativeType::AudioSource));
        if (settings)
            settings(source);
        // Settings are applied before this call because the cache is computed from them here. A
        // field changed later is not in the cache until it is updated again, and no manager frame
        // is needed for the tests to read it.
        source.UpdateParameterCache();
        return source;
    }
    AudioSource& Unattached()
    {
        // There is no game object behind this source, so it suits tests of stored fields and
        // curves rather than of distance or playback. Its ID is added to the fixture's list of
        // made objects.
        AudioSource* source = NewTestObject<AudioSource>();
        made.push_back(source->GetInstanceID());
        return *source;
    }
    AudioListener* listener = nullptr;
};

TEST_F(AudioSourceSettings, ANewSourceIs2DWithLogarithmicRolloffAndAConstructedOneIs3D)
{
    struct Case
    {
        float distance;
        float attenuation;
    };
    // With minimum distance 1 the attenuation is 1 / distance beyond it: 10 units give 1 / 10 =
    // 0.1. At 0.5 and 1 the source is at or inside the minimum distance, and the level stays at 1
    // instead of rising above it.
    for (const Case& c : {Case{10.0f, 0.1f}, Case{0.5f, 1.0f}, Case{1.0f, 1.0f}})
    {
        const SourceParameterCache& cache = SourceAt(c.distance).GetParameterCache();
        EXPECT_FLOAT_EQ(cache.distance, c.distance);
        // The blend is 0, yet the attenuation checked below is still 0.1 at 10 units: the cache
        // holds the plain rolloff and does not fold the blend into it.
        EXPECT_EQ(cache.spatialBlendLevel, 0.0f);
        EXPECT_EQ(cache.spread, 0.0f);
        EXPECT_EQ(cache.reverbLevel, 0) << "a reverb zone mix of 1 adds nothing";
        EXPECT_FLOAT_EQ(cache.distanceAttenuation, c.attenuation) << c.distance;
        EXPECT_EQ(cache.minDistance, 1.0f);
        EXPECT_EQ(cache.maxDistance, 500.0f);
    }
    // Construction and Reset are separate steps. Before Reset the blend is 1 and the rolloff curve
    // has no keys; Reset then supplies a two-key rolloff that reaches 0 at time 1, the maximum
    // distance.
    AudioSource& constructed = Unattached();
    EXPECT_EQ(EvaluateSourceCurve(constructed.m_PanLevelCustomCurve, 10.0f, constructed.m_MaxDistance), 1.0f);
    EXPECT_EQ(EvaluateSourceCurve(constructed.m_ReverbZoneMixCustomCurve, 10.0f, constructed.m_MaxDistance), 1.0f);
    EXPECT_EQ(constructed.m_RolloffCustomCurve.GetKeyCount(), 0u) << "the construction leaves the rolloff curve empty";
    constructed.Reset();
    EXPECT_EQ(constructed.m_RolloffCustomCurve.GetKeyCount(), 2u);
    EXPECT_EQ(constructed.m_RolloffCustomCurve.Evaluate(1.0f), 0.0f);
}

TEST_F(AudioSourceSettings, RolloffModesAndTheirEdges)
{
    // Falls from 1 to 0 over normalised time. Both slopes are left at their defaults, and by
    // symmetry the value at time 0.5 is 0.5, which the custom case relies on.
    const AnimationCurve falling = Curve({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)});
    struct Case
    {
        const char* label;
        int32_t mode;
        float distance, minDistance, maxDistance, rolloffScale;
        float attenuation;
    };
    // Linear is (max - distance) / (max - min): (11 - 6) / (11 - 1) = 0.5. Logarithmic is min /
    // (min + scale * (distance - min)): 1 / (1 + 2 * 5) = 1 / 11. Custom samples the curve at
    // distance / max: 5 / 10 = 0.5. An empty linear range, a maximum of 0 and an unknown mode end
    // at full level, with no division by zero showing in the result.
    const Case cases[] = {
        {"linear halfway", kRolloffLinear, 6.0f, 1.0f, 11.0f, 1.0f, 0.5f},
        {"linear beyond the end", kRolloffLinear, 12.0f, 1.0f, 11.0f, 1.0f, 0.0f},
        {"linear with no range", kRolloffLinear, 6.0f, 3.0f, 3.0f, 1.0f, 1.0f},
        {"logarithmic with rolloff scale 2", kRolloffLogarithmic, 6.0f, 1.0f, 500.0f, 2.0f, 1.0f / 11.0f},
        {"logarithmic at distance 0", kRolloffLogarithmic, 0.0f, 1.0f, 500.0f, 1.0f, 1.0f},
        {"custom halfway", kRolloffCustom, 5.0f, 1.0f, 10.0f, 1.0f, 0.5f},
        {"custom without a maximum", kRolloffCustom, 5.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {"an unknown mode", 7, 50.0f, 1.0f, 10.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeRolloffAttenuation(c.mode, c.distance, c.minDistance, c.maxDistance, c.rolloffScale, falling), c.attenuation)
            << c.label;
    // NaN compares false with everything, so it has to end in a defined branch. Full level is the
    // result expected here, and NaN must not spread into the mix.
    EXPECT_EQ(ComputeRolloffAttenuation(kRolloffLinear, NAN, 1.0f, 11.0f, 1.0f, falling), 1.0f) << "NaN reads as full level";

    // The scale belongs to the manager, not to the source, so it is set before SourceAt fills the
    // cache. The numbers repeat the scale 2 case of the table: 1 / (1 + 2 * 5).
    manager->m_RolloffScale = 2.0f;
    EXPECT_FLOAT_EQ(SourceAt(6.0f).GetParameterCache().distanceAttenuation, 1.0f / 11.0f) << "the source reads the manager's scale";
}

TEST_F(AudioSourceSettings, CurvesWithOneKeyIgnoreTheDistanceAndLongerOnesAreSampledOverTheMaximum)
{
    const AnimationCurve one = Curve({Keyframe(0.3f, 0.25f)});
    // Slopes of 1 on both keys make this a straight line, so the sampled value equals the
    // normalised time: 125 / 500 gives 0.25.
    const AnimationCurve ramp = Curve({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)});
    EXPECT_EQ(EvaluateSourceCurve(one, 400.0f, 500.0f), 0.25f);
    EXPECT_FLOAT_EQ(EvaluateSourceCurve(ramp, 125.0f, 500.0f), 0.25f);
    EXPECT_EQ(EvaluateSourceCurve(ramp, 2000.0f, 500.0f), 1.0f) << "clamped after the last key";
    // A maximum of 0 cannot normalise the distance, so the first key is used, which is 0 for this
    // ramp. The empty curve on the next line also gives 0.
    EXPECT_EQ(EvaluateSourceCurve(ramp, 250.0f, 0.0f), 0.0f) << "no maximum: the first key";
    EXPECT_EQ(EvaluateSourceCurve(AnimationCurve(kMemTempAlloc), 1.0f, 1.0f), 0.0f);

    // At 250 units with the default maximum of 500 both curves are sampled at time 0.5. That gives
    // a blend of 0.5 and a spread of 0.5 * 360 = 180 degrees.
    AudioSource& source = SourceAt(250.0f, [](AudioSource& s) {
        s.m_PanLevelCustomCurve.Assign(&s.m_PanLevelCustomCurve.GetKey(0), &s.m_PanLevelCustomCurve.GetKey(0));
        const Keyframe keys[2] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
        s.m_PanLevelCustomCurve.Assign(keys, keys + 2);
        s.m_SpreadCustomCurve.Assign(keys, keys + 2);
    });
    EXPECT_FLOAT_EQ(source.GetParameterCache().spatialBlendLevel, 0.5f);
    EXPECT_FLOAT_EQ(source.GetParameterCache().spread, 180.0f) << "spread is a fraction of 360 degrees";
}

TEST_F(AudioSourceSettings, TheReverbLevelFollowsTheZoneMixAndIsNoneWhenBypassedOrAtZero)
{
    struct Case
    {
        float mix;
        bool bypass;
        int32_t level;
    };
    // Levels are in hundredths of a decibel. Up to a mix of 1 the level is 2000 * log10(mix), so
    // 0.1 gives -2000. Above 1 it rises linearly by 10000 per unit, so 1.0625 gives 625, and 1.5
    // would give 5000 but stops at 1000. Zero, negative and bypassed mixes all give the floor of
    // -10000.
    const Case cases[] = {{1.0f, false, 0},       {0.1f, false, -2000},      {1.0625f, false, 625},      {1.5f, false, 1000},
                          {1.0f, true, -10000},  {0.0f, false, -10000},    {-0.5f, false, -10000}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeReverbLevel(c.mix, c.bypass), c.level) << c.mix << (c.bypass ? " bypassed" : "");

    // Into the channel's reverb room level, replacing the last value.
    AudioClip& clip = MakeClip(std::vector<float>(4800, 0.25f));
    AudioSource& source = SourceAt(10.0f, [&](AudioSource& s) { s.SetAudioClip(&clip); });
    source.Play(0.0);
    // The assertion stops the test here if no channel started, since the lines below go through
    // the channel handle.
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    FMOD_REVERB_CHANNELPROPERTIES props{};
    source.GetMainChannel()->getReverbProperties(&props);
    EXPECT_EQ(props.Room, 0);
    for (bool bypass : {true, false})
    {
        // Each pass isolates one cause: first the bypass with the mix still at 1, then no bypass
        // with a mix of 0.
        source.m_BypassReverbZones = bypass;
        const Keyframe key(0.0f, bypass ? 1.0f : 0.0f);
        source.m_ReverbZoneMixCustomCurve.Assign(&key, &key + 1);
        // Writing the fields does not touch the channel that is already playing. This call
        // recomputes the level and sends it on, so it has to come before the properties are read
        // back.
        source.UpdatePlayingChannels();
        source.GetMainChannel()->getReverbProperties(&props);
        EXPECT_EQ(props.Room, -10000) << (bypass ? "bypassed" : "mix 0");
    }
    source.Stop(true);
}

TEST_F(AudioSourceSettings, DopplerIsExactlyOneWithoutLevelOrBlendAndFollowsTheSpeedOfSound)
{
    // The vector points from the listener to the source, so a relative velocity with a negative z
    // closes the gap and a positive z widens it.
    const Vector3f toSource(0.0f, 0.0f, 10.0f);
    const Vector3f listenerApproaching(0.0f, 0.0f, -34.0f); // source velocity 0 minus a listener moving at +34 towards it
    EXPECT_EQ(ComputeDopplerPitch(0.0f, 1.0f, 1.0f, toSource, listenerApproaching), 1.0f);
    EXPECT_EQ(ComputeDopplerPitch(1.0f, 0.0f, 1.0f, toSource, listenerApproaching), 1.0f);
    // The speed of sound works out as 340 units per second: closing at 34 gives 1 + 34 / 340 =
    // 1.1. With a blend of 0.5 only half of the shift remains, 1 + 0.5 * 0.1 = 1.05.
    EXPECT_FLOAT_EQ(ComputeDopplerPitch(1.0f, 1.0f, 1.0f, toSource, listenerApproaching), 1.1f);
    EXPECT_FLOAT_EQ(ComputeDopplerPitch(1.0f, 0.5f, 1.0f, toSource, listenerApproaching), 1.05f) << "the blend mixes in the factor";
    EXPECT_LT(ComputeDopplerPitch(1.0f, 1.0f, 1.0f, toSource, Vector3f(0.0f, 0.0f, 34.0f)), 1.0f) << "moving apart lowers the pitch";
    EXPECT_EQ(ComputeDopplerPitch(1.0f, 1.0f, 1.0f, Vector3f(0.0f, 0.0f, 0.0f), listenerApproaching), 1.0f) << "no direction, no shift";
    // Receding at 340 with the third argument at 10 would take the factor well below zero. The
    // result stops at 1e-6, so the pitch stays positive and playback does not turn backwards.
    EXPECT_FLOAT_EQ(ComputeDopplerPitch(1.0f, 1.0f, 10.0f, toSource, Vector3f(0.0f, 0.0f, 340.0f)), 1e-6f) << "never below the floor";
}

// ---------------------------------------------------------------- format

// The fields of version 4 in order, set to values no default has.
void SetDistinctSettings(AudioSource& source)
{
    // The layout test repeats these numbers at fixed byte offsets, so a change here has to be made
    // there as well. Most of the numbers are exact in binary, and those that are not still compare
    // equal after a round trip because the same float bits return.
    source.m_PlayOnAwake = false;
    source.m_Volume = 0.75f;
    source.m_Pitch = -1.5f;
    source.m_Loop = true;
    source.m_Mute = true;
    source.m_Spatialize = true;
    source.m_SpatializePostEffects = true;
    source.m_Priority = 17;
    source.m_DopplerLevel = 2.5f;
    source.m_MinDistance = 3.0f;
    source.m_MaxDistance = 40.0f;
    source.m_Pan2D = -0.25f;
    source.m_RolloffMode = kRolloffCustom;
    source.m_BypassEffects = true;
    source.m_BypassListenerEffects = true;
    source.m_BypassReverbZones = true;
    // Three keys, where the other curves get one, so that a reader which mixes up the curves also
    // gets a different key count. The layout test counts these keys in its expected size.
    const Keyframe rolloff[3] = {Keyframe(0.0f, 1.0f, 0.0f, -2.0f), Keyframe(0.5f, 0.25f), Keyframe(1.0f, 0.0f, -0.5f, 0.0f)};
    source.m_RolloffCustomCurve.Assign(rolloff, rolloff + 3);
    const Keyframe blend(0.0f, 0.6f), spread(0.0f, 0.1f), mix(0.0f, 1.05f);
    source.m_PanLevelCustomCurve.Assign(&blend, &blend + 1);
    source.m_SpreadCustomCurve.Assign(&spread, &spread + 1);
    source.m_ReverbZoneMixCustomCurve.Assign(&mix, &mix + 1);
    // One curve gets another wrap mode, which shows that the modes are stored for each curve and
    // not simply set to a default on reading.
    source.m_PanLevelCustomCurve.SetPostInfinity(kInternalWrapModeRepeat);
}

void ExpectSameSettings(const AudioSource& a, const AudioSource& b)
{
    // References are compared by instance ID, so the clip does not have to be loaded or resolved
    // for the check.
    EXPECT_EQ(a.m_audioClip.GetInstanceID(), b.m_audioClip.GetInstanceID());
    EXPECT_EQ(a.m_PlayOnAwake, b.m_PlayOnAwake);
    EXPECT_EQ(a.m_Volume, b.m_Volume);
    EXPECT_EQ(a.m_Pitch, b.m_Pitch);
    EXPECT_EQ(a.m_Loop, b.m_Loop);
    EXPECT_EQ(a.m_Mute, b.m_Mute);
    EXPECT_EQ(a.m_Spatialize, b.m_Spatialize);
    EXPECT_EQ(a.m_SpatializePostEffects, b.m_SpatializePostEffects);
    EXPECT_EQ(a.m_Priority, b.m_Priority);
    EXPECT_EQ(a.m_DopplerLevel, b.m_DopplerLevel);
    EXPECT_EQ(a.m_MinDistance, b.m_MinDistance);
    EXPECT_EQ(a.m_MaxDistance, b.m_MaxDistance);
    EXPECT_EQ(a.m_Pan2D, b.m_Pan2D);
    EXPECT_EQ(a.m_RolloffMode, b.m_RolloffMode);
    EXPECT_EQ(a.m_BypassEffects, b.m_BypassEffects);
    EXPECT_EQ(a.m_BypassListenerEffects, b.m_BypassListenerEffects);
    EXPECT_EQ(a.m_BypassReverbZones, b.m_BypassReverbZones);
    const AnimationCurve* curvesA[] = {&a.m_RolloffCustomCurve, &a.m_PanLevelCustomCurve, &a.m_SpreadCustomCurve, &a.m_ReverbZoneMixCustomCurve};
    const AnimationCurve* curvesB[] = {&b.m_RolloffCustomCurve, &b.m_PanLevelCustomCurve, &b.m_SpreadCustomCurve, &b.m_ReverbZoneMixCustomCurve};
    for (int c = 0; c < 4; ++c)
    {
        // Stops this helper before the key loop, which uses the count of the first curve to index
        // both. Being an assertion inside a helper, it returns from the helper and not from the
        // test that called it.
        ASSERT_EQ(curvesA[c]->GetKeyCount(), curvesB[c]->GetKeyCount()) << "curve " << c;
        EXPECT_EQ(curvesA[c]->GetPostInfinity(), curvesB[c]->GetPostInfinity());
        for (size_t k = 0; k < curvesA[c]->GetKeyCount(); ++k)
        {
            EXPECT_EQ(curvesA[c]->GetKey(k).time, curvesB[c]->GetKey(k).time);
            EXPECT_EQ(curvesA[c]->GetKey(k).value, curvesB[c]->GetKey(k).value);
            EXPECT_EQ(curvesA[c]->GetKey(k).outSlope, curvesB[c]->GetKey(k).outSlope);
        }
    }
}

TEST_F(AudioSourceSettings, Version4RoundTripsThroughEveryBackEndAndTheOtherByteOrder)
{
    AudioSource& written = Unattached();
    written.Reset();
    SetDistinctSettings(written);
    // The reference is set by ID directly, which bypasses SetAudioClip and its effects on
    // playback. Only the stored value matters here.
    written.m_audioClip.SetInstanceID(MakeClip(std::vector<float>(10, 0.0f)).GetInstanceID());
    const std::vector<uint8_t> bytes = WriteObject(written);

    AudioSource& streamed = Unattached();
    // Each reader gets a fresh source, so a value that a reader fails to fill would show up as the
    // constructed default and not as a leftover from the previous read.
    ReadObject<StreamReadTransfer>(streamed, bytes);
    ExpectSameSettings(written, streamed);

    TypeTree tree;
    BuildObjectTree(tree, written);
    AudioSource& byTree = Unattached();
    // Reads the same bytes, but finds the fields through the type tree instead of relying on the
    // order of the Transfer calls.
    ReadObjectByTree(byTree, tree, bytes);
    ExpectSameSettings(written, byTree);
    EXPECT_FALSE(byTree.NeedsLegacyUpgrade()) << "version 4 needs no upgrade";

    // The swapped bytes are made by the same Transfer method with another writer. The tree
    // describes names and layout, not byte order, so the one built above serves for them too.
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& writer) { written.Transfer(writer); });
    AudioSource& swappedRead = Unattached();
    ReadObject<SwappedStreamReadTransfer>(swappedRead, swapped, kTransferSwapEndianness);
    ExpectSameSettings(written, swappedRead);
    AudioSource& swappedByTree = Unattached();
    ReadObjectByTree(swappedByTree, tree, swapped, kTransferSwapEndianness);
    ExpectSameSettings(written, swappedByTree);

    // The reference remap visits the two references, the mixer group first.
    const auto visits = RemapObject(written);
    // Guards the subtraction below: the size is unsigned, and with fewer than two visits size() -
    // 2 would wrap to a huge index.
    ASSERT_GE(visits.size(), 2u);
    EXPECT_EQ(visits[visits.size() - 2].first, kInstanceIDNone);
    EXPECT_EQ(visits.back().first, written.m_audioClip.GetInstanceID());
}

TEST_F(AudioSourceSettings, TheStoredFieldsFollowTheBehaviourInTheirOrderAndLayout)
{
    AudioSource& written = Unattached();
    written.Reset();
    SetDistinctSettings(written);
    const std::vector<uint8_t> bytes = WriteObject(written);
    // The second argument supplies the type to read and also serves as the buffer that is filled,
    // so its initial value is irrelevant. Copying the bytes avoids a misaligned or wrongly typed
    // pointer access.
    auto at = [&](size_t offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    };
    // Laid out by hand from the field table: the component's game object
    // reference (12 bytes), the enabled byte padded to 4, the mixer group and
    // the clip (12 bytes each), then the settings.
    // 44 bytes of settings; each curve: its key count, 16 bytes a key, the two wrap modes and the rotation order.
    ASSERT_EQ(bytes.size(), 40u + 44u + (4u + 3u * 16u + 12u) + 3u * (4u + 16u + 12u));
    EXPECT_EQ(at(12, uint8_t{}), 1u) << "m_Enabled";
    EXPECT_EQ(at(16, int32_t{}), 0) << "no mixer group";
    // Start of the settings: 12 for the game object, 4 for the padded enabled byte, 12 for the
    // mixer group and 12 for the clip. The clip was never set here, which does not change its
    // size.
    const size_t q = 40;
    EXPECT_EQ(at(q, uint8_t{}), 0u) << "m_PlayOnAwake, then padding to 4";
    EXPECT_EQ(at(q + 4, 0.0f), 0.75f);
    EXPECT_EQ(at(q + 8, 0.0f), -1.5f);
    // Four flags lie side by side without padding, one byte each. Read as one integer, four bytes
    // of 1 give 0x01010101.
    EXPECT_EQ(at(q + 12, uint32_t{}), 0x01010101u) << "Loop, Mute, Spatialize, SpatializePostEffects";
    EXPECT_EQ(at(q + 16, int32_t{}), 17);
    EXPECT_EQ(at(q + 20, 0.0f), 2.5f);
    EXPECT_EQ(at(q + 24, 0.0f), 3.0f);
    EXPECT_EQ(at(q + 28, 0.0f), 40.0f);
    EXPECT_EQ(at(q + 32, 0.0f), -0.25f);
    // The mode is stored as a number, so the value of kRolloffCustom is part of the format:
    // renumbering the modes would change what existing data means.
    EXPECT_EQ(at(q + 36, int32_t{}), 2);
    EXPECT_EQ(at(q + 40, uint32_t{}), 0x00010101u) << "three bypass flags, then padding";
    // The curve follows the 44 bytes of settings. Its first key starts after the count, at q + 48,
    // with time, value, in-slope and out-slope at steps of 4, which puts the out-slope at q + 60.
    EXPECT_EQ(at(q + 44, int32_t{}), 3) << "the rolloff curve's key count";
    EXPECT_EQ(at(q + 48, 0.0f), 0.0f);
    EXPECT_EQ(at(q + 52, 0.0f), 1.0f);
    EXPECT_EQ(at(q + 60, 0.0f), -2.0f) << "out-slope of the first key";
}

// Version 2: the same fields, curves keyed by distance.
struct StoredVersion2
{
    // The divisor for rekeying the curves. It is stored along with them, because the curves cannot
    // be converted without the range they were made for.
    float maxDistance = 500.0f;
    AnimationCurve rolloff{kMemTempAlloc};
    AnimationCurve panLevel{kMemTempAlloc};
    AnimationCurve reverbMix{kMemTempAlloc};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is declared first and is what makes the reading source choose its
        // conversion. The fields after it are matched by name, so their spelling must agree with
        // that of the source.
        transfer.SetVersion(2);
        uint8_t enabled = 1;
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        float volume = 1.0f;
        int32_t mode = kRolloffCustom;
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(mode, "rolloffMode");
        transfer.Transfer(rolloff, "rolloffCustomCurve");
        transfer.Transfer(panLevel, "panLevelCustomCurve");
        transfer.Transfer(reverbMix, "reverbZoneMixCustomCurve");
    }
};

TEST_F(AudioSourceSettings, Version2CurvesAreRekeyedOverTheMaximumDistanceWithTheirSlopesScaled)
{
    // Both byte orders are tried, since the conversion has to work on values that are already
    // swapped into host order.
    for (bool swapped : {false, true})
    {
        StoredVersion2 stored;
        stored.rolloff = Curve({Keyframe(0.0f, 1.0f), Keyframe(250.0f, 0.5f, -0.002f, -0.004f), Keyframe(500.0f, 0.0f)});
        stored.panLevel = Curve({Keyframe(0.0f, 0.0f), Keyframe(100.0f, 1.0f)});
        stored.reverbMix = Curve({Keyframe(0.0f, 1.0f), Keyframe(250.0f, 0.5f)});
        AudioSource& read = Unattached();
        ReadUnderStoredLayoutThrough(stored, [&read](TypeTreeReadTransfer& reader) { read.VirtualTransfer(reader); }, swapped);
        ASSERT_EQ(read.m_RolloffCustomCurve.GetKeyCount(), 3u);
        const Keyframe& middle = read.m_RolloffCustomCurve.GetKey(1);
        // Time 250 / 500 = 0.5. Squeezing the time axis by 500 makes every slope 500 times
        // steeper, so -0.002 becomes -1 and -0.004 becomes -2, and the curve keeps its shape.
        EXPECT_FLOAT_EQ(middle.time, 0.5f);
        EXPECT_FLOAT_EQ(middle.inSlope, -0.002f * 500.0f);
        EXPECT_FLOAT_EQ(middle.outSlope, -0.004f * 500.0f);
        EXPECT_FLOAT_EQ(read.m_PanLevelCustomCurve.GetKey(1).time, 0.2f);
        EXPECT_EQ(read.m_ReverbZoneMixCustomCurve.GetKey(1).time, 250.0f) << "the reverb mix curve is left as stored";
        EXPECT_FLOAT_EQ(read.m_RolloffCustomCurve.Evaluate(0.5f), 0.5f) << "the cache was reset";
        // Reading rekeys the curves but leaves the upgrade pending. It stays so here because this
        // test does not call CheckConsistency.
        EXPECT_TRUE(read.NeedsLegacyUpgrade());
    }
}

// Version 3: one-key curves, as a 3D source stored them.
struct StoredVersion3
{
    // The clip travels with the stored source because the upgrade needs it: whether the source
    // becomes 2D depends on a flag of the clip, not on anything in the source.
    PPtr<AudioClip> clip;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        uint8_t enabled = 1;
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clip, "m_audioClip");
        AnimationCurve blend = Curve({Keyframe(0.0f, 1.0f)});
        AnimationCurve mix = Curve({Keyframe(0.0f, 1.0f)});
        transfer.Transfer(blend, "panLevelCustomCurve");
        transfer.Transfer(mix, "reverbZoneMixCustomCurve");
    }
};

TEST_F(AudioSourceSettings, Version3WithA2DClipBecomes2DWithoutReverbZones)
{
    for (bool legacy3D : {false, true})
    {
        AudioClip& clip = MakeClip(std::vector<float>(10, 0.0f));
        // Both curves are stored with the value 1 in either pass, so this flag is the only thing
        // that can make the results differ.
        clip.m_Legacy3D = legacy3D;
        StoredVersion3 stored;
        stored.clip.SetInstanceID(clip.GetInstanceID());
        AudioSource& read = Unattached();
        ReadObjectUnderStoredLayout(read, stored);
        // Completes the upgrade. A clip without the 3D flag turns both curves to 0, a clip with it
        // leaves them at 1, and either way the pending state is cleared.
        read.CheckConsistency();
        EXPECT_EQ(read.m_PanLevelCustomCurve.GetKey(0).value, legacy3D ? 1.0f : 0.0f);
        EXPECT_EQ(read.m_ReverbZoneMixCustomCurve.GetKey(0).value, legacy3D ? 1.0f : 0.0f);
        EXPECT_FALSE(read.NeedsLegacyUpgrade()) << "the upgrade runs once";
        read.m_PanLevelCustomCurve.Assign(&read.m_PanLevelCustomCurve.GetKey(0), &read.m_PanLevelCustomCurve.GetKey(0) + 1);
    }
}

// Version 1: volume bounds and a rolloff factor instead of curves.
struct StoredVersion1
{
    // The three volumes differ, so the test can tell the level itself from its lower and upper
    // bounds in the converted curve.
    float volume = 0.8f;
    float minVolume = 0.1f;
    float maxVolume = 0.6f;
    float rolloffFactor = 0.5f;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        uint8_t enabled = 1;
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        PPtr<AudioClip> clip;
        bool playOnAwake = false, loop = true;
        float pitch = 2.0f;
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(loop, "Loop");
        transfer.Align();
    }
};

TEST_F(AudioSourceSettings, Version1BuildsACustomRolloffFromItsVolumesAndFactor)
{
    StoredVersion1 stored;
    AudioSource& read = Unattached();
    // The final argument asks for the swapped byte order, so the conversion is tested on data that
    // also needs swapping.
    ReadUnderStoredLayoutThrough(stored, [&read](TypeTreeReadTransfer& reader) { read.VirtualTransfer(reader); }, true);
    EXPECT_EQ(read.m_Volume, 0.8f);
    EXPECT_EQ(read.m_Pitch, 2.0f);
    EXPECT_TRUE(read.m_Loop);
    EXPECT_FALSE(read.m_PlayOnAwake);
    EXPECT_EQ(read.m_RolloffMode, kRolloffCustom);
    EXPECT_EQ(read.m_MaxDistance, 500.0f) << "the maximum distance keeps its default";
    // G(x) = max(0.1, min(0.6, 0.8 / ((x - 1) * 0.5 + 1))); keys at 0, 0.1, 0.2, ... 409.6 and 500, over 500.
    auto G = [](float x) {
        // At x = 0 the divisor is 0.5 and 0.8 / 0.5 = 1.6 is cut to 0.6. At 409.6 it is 205.3, and
        // the tiny quotient is raised to 0.1. The fallback for a divisor of 0 or less is not
        // reached with a factor of 0.5 and distances from 0 up.
        const float divisor = (x - 1.0f) * 0.5f + 1.0f;
        return std::fmax(0.1f, std::fmin(0.6f, 0.8f * (divisor > 0.0f ? 1.0f / divisor : 1.0f)));
    };
    const AnimationCurve& curve = read.m_RolloffCustomCurve;
    // One key at 0 and one at the maximum, plus 13 that double from 0.1: 0.1 * 2^12 = 409.6 is the
    // last one below 500.
    ASSERT_EQ(curve.GetKeyCount(), 2u + 13u);
    EXPECT_EQ(curve.GetKey(0).value, G(0.0f));
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.1f / 500.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(13).time, 409.6f / 500.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(13).value, G(409.6f));
    EXPECT_EQ(curve.GetKey(14).time, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(14).value, 0.1f) << "the minimum volume holds far away";
    // Key 5 is at 0.1 * 2^4 = 1.6. Its slope is a forward difference over a tenth of that
    // distance, times 500 for the normalised time axis: about (0.5797 - 0.6) / 0.16 * 500 = -63.4.
    EXPECT_FLOAT_EQ(curve.GetKey(5).outSlope, (G(1.6f + 0.16f) - G(1.6f)) / 0.16f * 500.0f);
}

TEST_F(AudioSourceSettings, CheckConsistencyClampsTheSettingsAndFillsTheCurves)
{
    AudioSource& source = Unattached();
    source.m_Volume = 2.0f;
    source.m_Priority = 300;
    source.m_Pitch = -7.0f;
    source.m_DopplerLevel = 9.0f;
    source.m_MinDistance = -4.0f;
    source.m_MaxDistance = -1.0f;
    const Keyframe loud(0.0f, 3.0f);
    source.m_RolloffCustomCurve.Assign(&loud, &loud + 1);
    source.m_ReverbZoneMixCustomCurve.Assign(&loud, &loud + 1);
    // Leaves the spread curve without keys, which the check has to repair: it puts back a single
    // key of value 0.
    source.m_SpreadCustomCurve.RemoveKeys(0, 1);
    source.CheckConsistency();
    EXPECT_EQ(source.m_Volume, 1.0f);
    EXPECT_EQ(source.m_Priority, 256);
    EXPECT_EQ(source.m_Pitch, -3.0f);
    EXPECT_EQ(source.m_DopplerLevel, 5.0f);
    EXPECT_EQ(source.m_MinDistance, 0.0f);
    // The maximum ends slightly above 0 and not at 0, so dividing a distance by it stays defined.
    // The minimum may be exactly 0.
    EXPECT_EQ(source.m_MaxDistance, 1e-6f);
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKey(0).value, 1.0f);
    // The reverb mix may go up to 1.1, where the other curve stops at 1. That matches the reverb
    // level, which reaches its limit of 1000 at a mix of 1.1.
    EXPECT_EQ(source.m_ReverbZoneMixCustomCurve.GetKey(0).value, 1.1f);
    ASSERT_EQ(source.m_SpreadCustomCurve.GetKeyCount(), 1u);
    EXPECT_EQ(source.m_SpreadCustomCurve.GetKey(0).value, 0.0f);
}

TEST_F(AudioSourceSettings, SettingsThatAreNotANumberAreResetToTheirDefaultsWithAnError)
{
    AudioSource& source = Unattached();
    // A NaN fails every comparison, so a clamp built on comparisons cannot be relied on to remove
    // it. Four fields are set, which is why four messages are expected at the end.
    source.m_Volume = source.m_Pitch = source.m_DopplerLevel = source.m_Pan2D = std::nanf("");
    CapturedLog log;
    log.SetSuppressConsole(true);
    source.CheckConsistency();
    EXPECT_EQ(source.m_Volume, 1.0f);
    EXPECT_EQ(source.m_Pitch, 1.0f);
    EXPECT_EQ(source.m_DopplerLevel, 1.0f);
    EXPECT_EQ(source.m_Pan2D, 0.0f);
    EXPECT_EQ(log.CountContaining("CheckConsistency: AudioSource m_Pitch is not a number; it was reset to 1"), 1u);
    EXPECT_EQ(log.CountContaining("is not a number"), 4u);
}
} // namespace
