// The settings side of the audio source: defaults, clamps and the legacy
// upgrade, the parameter cache and how it reaches a channel, and the kit's
// rolloff callback.
#include "Runtime/Audio/AudioSourceParameters.h"

#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioKitVector.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// A curve with no keys gets `key`; a curve with one key has its value clamped.
void DefaultOrClampSingleKey(AnimationCurve& curve, float value, float maxValue)
{
    // Curves with two or more keys pass through untouched. A lone key keeps its time and only its
    // value is limited to 0..maxValue.
    if (curve.GetKeyCount() == 0)
    {
        const Keyframe key(0.0f, value);
        curve.Assign(&key, &key + 1);
    }
    else if (curve.GetKeyCount() == 1)
    {
        Keyframe key = curve.GetKey(0);
        key.value = Clamp(key.value, 0.0f, maxValue);
        curve.Assign(&key, &key + 1);
    }
}

// Curves with any other key count are left alone, so a curve shaped with several keys survives the
// legacy upgrade.
void SetSingleKeyValue(AnimationCurve& curve, float value)
{
    if (curve.GetKeyCount() != 1)
        return;
    Keyframe key = curve.GetKey(0);
    key.value = value;
    curve.Assign(&key, &key + 1);
}

// Writes four consecutive floats. Callers pass the address of a spatialBlend field, so the fields
// from there on must stay in this order: blend, reverb zone mix, spread, stereo pan.
void CopySpatialFloats(float* destination, const SourceParameterCache& cache, float reverbZoneMix)
{
    destination[0] = cache.spatialBlendLevel;
    destination[1] = reverbZoneMix;
    destination[2] = cache.spread;
    destination[3] = cache.stereoPan;
}

// Gives the effect state stored as the unit's user data. Null means no unit, a failed query or no
// state, and callers then skip the plugin callback and keep their own attenuation.
EffectState* UnitState(FMOD::DSP* dsp)
{
    void* state = nullptr;
    if (dsp == nullptr || dsp->getUserData(&state) != FMOD_OK)
        return nullptr;
    return static_cast<EffectState*>(state);
}
} // namespace

// ---------------------------------------------------------------- formulas

float EvaluateSourceCurve(const AnimationCurve& curve, float distance, float maxDistance)
{
    // Tested first because the fallback at the end reads key 0, which an empty curve lacks.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // Curve time is a fraction of maxDistance: distance 50 with maxDistance 200 is looked up at
    // 0.25.
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / maxDistance);
    return curve.GetKey(0).value;
}

float ComputeRolloffAttenuation(int32_t mode, float distance, float minDistance, float maxDistance, float rolloffScale,
                                const AnimationCurve& customCurve)
{
    float attenuation = 1.0f;
    switch (mode)
    {
    case kRolloffLogarithmic:
    {
        // Scales only the part of the distance beyond minDistance. With minDistance 1, scale 2 and
        // distance 5, d becomes 1 + 2 * 4 = 9 and the level 1/9 instead of 1/5.
        float d = distance;
        if (rolloffScale != 1.0f && d > minDistance)
            d = minDistance + rolloffScale * (d - minDistance);
        // Inside minDistance the quotient exceeds 1 and the final clamp brings it back to full
        // level. The lower bound on d prevents a division by zero at the listener's position.
        attenuation = minDistance / (d > kMinRolloffDistance ? d : kMinRolloffDistance);
        break;
    }
    case kRolloffLinear:
        // With distances 10 to 110, a source at 35 gets 75 / 100 = 0.75. Equal distances would
        // divide by zero, so they give full level.
        attenuation = maxDistance - minDistance > 0.0f ? (maxDistance - distance) / (maxDistance - minDistance) : 1.0f;
        break;
    case kRolloffCustom:
        attenuation = maxDistance > 0.0f ? customCurve.Evaluate(distance / maxDistance) : 1.0f;
        break;
    // An unknown mode keeps the initial 1, which is no attenuation.
    default:
        break;
    }
    // NaN from data (a NaN distance) reads as full level rather than poisoning the mix.
    return attenuation == attenuation ? Clamp(attenuation, 0.0f, 1.0f) : 1.0f;
}

int32_t ComputeReverbLevel(float reverbZoneMix, bool bypassReverbZones)
{
    // Written as a negated comparison so that a NaN mix also ends here and never reaches the
    // logarithm.
    if (bypassReverbZones || !(reverbZoneMix > 0.0f))
        return kNoReverbLevel;
    // Above 1 the scale is linear: a mix of 1.05 adds about 500 millibels and the limit of 1.1
    // adds 1000.
    if (reverbZoneMix > 1.0f)
        return static_cast<int32_t>((Clamp(reverbZoneMix, 1.0f, kMaxReverbZoneMix) - 1.0f) * 10000.0f);
    // Up to 1 the mix is an amplitude turned into millibels: 0.5 gives -602 and 1 gives 0, where
    // the linear part takes over.
    return static_cast<int32_t>(2000.0f * std::log10(reverbZoneMix));
}

float ComputeDopplerPitch(float dopplerLevel, float spatialBlend, float dopplerFactor, const Vector3f& listenerToSource,
                          const Vector3f& relativeVelocity)
{
    // A NaN level or blend fails these comparisons too and leaves the pitch unchanged.
    if (!(dopplerLevel > 0.0f) || !(spatialBlend > 0.0f))
        return 1.0f;
    const float k = dopplerFactor * dopplerLevel;
    const float length = Magnitude(listenerToSource);
    // Speed along the line from listener to source, positive when the source moves away. A source
    // exactly at the listener has no direction, so its speed counts as 0.
    const float vr = length > 0.0f ? Dot(listenerToSource, relativeVelocity) / length : 0.0f;
    // With k = 1, moving away at 34 units per second gives 306 / 340 = 0.9, and approaching at the
    // same speed gives 1.1.
    float f = (kSpeedOfSound - k * vr) / kSpeedOfSound;
    // Moving away at the speed of sound or faster would make the factor zero or negative; the
    // floor keeps it positive.
    f = f > kMinDopplerFactor ? f : kMinDopplerFactor;
    // Blends between no shift and the full shift: a factor of 0.9 at spatialBlend 0.5 gives 0.95.
    return 1.0f - spatialBlend + spatialBlend * f;
}

// ---------------------------------------------------------------- settings

void AudioSource::Reset()
{
    Super::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_Priority = kDefaultSourcePriority;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = kDefaultSourceMaxDistance;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    std::memset(&m_Cache, 0, sizeof(m_Cache));
    // An empty curve is what makes CheckConsistency put in the default keys, so the curves must be
    // emptied before that call.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN is replaced before the clamps below, since comparisons with NaN are false and cannot be
    // relied on to bring it into range.
    ResetLoadedNaN(m_Volume, 1.0f, "AudioSource", "m_Volume", GetInstanceID());
    ResetLoadedNaN(m_Pitch, 1.0f, "AudioSource", "m_Pitch", GetInstanceID());
    ResetLoadedNaN(m_DopplerLevel, 1.0f, "AudioSource", "DopplerLevel", GetInstanceID());
    ResetLoadedNaN(m_Pan2D, 0.0f, "AudioSource", "Pan2D", GetInstanceID());
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = Min(Max(m_Priority, 0), kMaxSourcePriority);
    m_Pitch = Clamp(m_Pitch, -kMaxSourcePitch, kMaxSourcePitch);
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, kMaxDopplerLevel);
    // A negative or NaN minimum becomes 0. This must be settled before the maximum is checked
    // against it.
    m_MinDistance = m_MinDistance > 0.0f ? m_MinDistance : 0.0f;
    // The negated comparison is also true for a NaN maximum, which is then replaced like one that
    // is too small.
    if (!(m_MaxDistance >= m_MinDistance + kMinDistanceGap))
        m_MaxDistance = m_MinDistance + kMinDistanceGap;

    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        // The default custom rolloff falls from full level at the source to silence at
        // maxDistance. It needs two keys, so the single-key helper serves only the clamping case
        // here.
        const Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    else if (m_RolloffCustomCurve.GetKeyCount() == 1)
        DefaultOrClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    // Empty curves default to a 2D blend, no spread and a full reverb zone mix. Spread keys are
    // fractions here; UpdateParameterCache turns them into degrees.
    DefaultOrClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    DefaultOrClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    DefaultOrClampSingleKey(m_ReverbZoneMixCustomCurve, 1.0f, kMaxReverbZoneMix);

    if (m_NeedsLegacyUpgrade)
    {
        // Cleared before the clip is looked at, so later consistency checks do not repeat the
        // upgrade and overwrite newer settings.
        m_NeedsLegacyUpgrade = false;
        // A clip imported as 2D plays 2D and without reverb zones after the upgrade.
        AudioClip* clip = m_audioClip;
        // Relies on the defaults above having already given an empty blend curve its one key. A
        // blend curve with several keys skips the upgrade, reverb mix included.
        if (clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
        {
            SetSingleKeyValue(m_PanLevelCustomCurve, 0.0f);
            SetSingleKeyValue(m_ReverbZoneMixCustomCurve, 0.0f);
        }
    }
}

// Replaces the old volume limits and rolloff factor with an equivalent custom curve: the old
// formula is sampled over distance, then the time axis is normalised and the mode switched to
// custom.
void AudioSource::ConvertVersion1(float minVolume, float maxVolume, float rolloffFactor)
{
    const float volume = m_Volume;
    const float maxDistance = m_MaxDistance;
    auto g = [&](float x) {
        // The old level is volume / (1 + (x - 1) * rolloffFactor): volume 1 and factor 1 at
        // distance 4 give 0.25. Close to the source the divisor can reach zero or below, and the
        // scale is then 1.
        const float divisor = (x - 1.0f) * rolloffFactor + 1.0f;
        const float s = divisor > 0.0f ? 1.0f / divisor : 1.0f;
        const float level = volume * s;
        const float capped = level < maxVolume ? level : maxVolume;
        // The minimum is applied last, so it wins if the two limits cross.
        return capped > minVolume ? capped : minVolume;
    };
    m_RolloffCustomCurve.RemoveKeys(0, m_RolloffCustomCurve.GetKeyCount());
    m_RolloffCustomCurve.AddKey(Keyframe(0.0f, g(0.0f)));
    // Distances double from 0.1, which puts most keys near the source where the formula bends
    // most. A maxDistance of 500 gives 13 keys here, the last at 409.6.
    for (float e = 0.1f; e < maxDistance; e *= 2.0f)
    {
        // The slopes are difference quotients over a tenth of the key's distance, taken separately
        // on each side so that a corner made by the volume limits is kept.
        const float step = e / 10.0f;
        m_RolloffCustomCurve.AddKey(Keyframe(e, g(e), (g(e) - g(e - step)) / step, (g(e + step) - g(e)) / step));
    }
    m_RolloffCustomCurve.AddKey(Keyframe(maxDistance, g(maxDistance)));
    // ComputeRolloffAttenuation looks the curve up at distance / maxDistance, so key times must
    // run from 0 to 1.
    if (maxDistance > 0.0f)
        m_RolloffCustomCurve.ScaleTime(1.0f / maxDistance);
    m_RolloffMode = kRolloffCustom;
}

// ---------------------------------------------------------------- the cache

void AudioSource::UpdateParameterCache()
{
    AudioManager* managerPointer = GetAudioManagerPtr();
    if (managerPointer == nullptr)
        return;
    AudioManager& manager = *managerPointer;
    SourceParameterCache& cache = m_Cache;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    // Without a transform the last position is kept, and the velocity derived from it is then
    // zero.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : cache.position;

    // A rigid body knows its velocity; anything else moved by its transform.
    // The body is only declared here (audio does not link physics); it is a
    // component by single inheritance, so the pointer is the body's.
    Kestu::Component* body = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentByType(&NativeType::Rigidbody) : nullptr;
    IPhysics* physics = GetIPhysics();
    if (body != nullptr && physics != nullptr)
        cache.velocity = physics->GetVelocity(*reinterpret_cast<Rigidbody*>(body));
    else
    {
        const TimeManager* time = GetTimeManagerPtr();
        // Needs the previous frame's position, so it must run before cache.position is overwritten
        // below. Moving 0.5 units in a 0.02 second frame gives 0.5 * 50 = 25 units per second.
        cache.velocity = (position - cache.position) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    }
    cache.position = position;

    const AudioListener* listener = manager.GetActiveListener();
    const Transform* listenerTransform =
        listener != nullptr && listener->GetGameObjectPtr() != nullptr ? listener->GetGameObject().QueryComponent<Transform>() : nullptr;
    if (listenerTransform != nullptr)
    {
        // Points from listener to source; ComputeDopplerPitch depends on this direction to tell
        // moving away from approaching.
        cache.listenerToSource = position - listenerTransform->GetPosition();
        cache.distance = Magnitude(cache.listenerToSource);
        cache.relativeVelocity = cache.velocity - listener->GetVelocity();
    }
    else
    {
        // With no listener the source counts as being at distance 0 without relative motion, so
        // the Doppler pitch comes out as 1.
        cache.listenerToSource = Vector3f(0.0f, 0.0f, 1.0f);
        cache.distance = 0.0f;
        cache.relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    }

    cache.spatialBlendLevel = Clamp(EvaluateSourceCurve(m_PanLevelCustomCurve, cache.distance, m_MaxDistance), 0.0f, 1.0f);
    // The curve holds a fraction of a full circle: 0.25 becomes 90 degrees.
    cache.spread = Clamp(EvaluateSourceCurve(m_SpreadCustomCurve, cache.distance, m_MaxDistance), 0.0f, 1.0f) * 360.0f;
    cache.stereoPan = Clamp(m_Pan2D, -1.0f, 1.0f);
    cache.minDistance = m_MinDistance;
    cache.maxDistance = m_MaxDistance;

    // A spatialized source turns off the channel's own reverb send; ApplyCacheToChannel hands the
    // zone mix to the spatializer data instead.
    cache.reverbLevel = m_SpatializerData != nullptr
                            ? kNoReverbLevel
                            : ComputeReverbLevel(EvaluateSourceCurve(m_ReverbZoneMixCustomCurve, cache.distance, m_MaxDistance), m_BypassReverbZones);
    cache.dopplerPitch = ComputeDopplerPitch(m_DopplerLevel, cache.spatialBlendLevel, manager.m_DopplerFactor, cache.listenerToSource,
                                             cache.relativeVelocity);
    cache.dopplerLevel = m_DopplerLevel;
    cache.sourceMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    cache.listenerMatrix = listener != nullptr ? listener->GetWorldToLocalMatrix() : cache.sourceMatrix;
    cache.outputChannels = manager.GetOutputChannelCount();
    // Must follow the distance and precede the volume update, which reads the attenuation computed
    // here.
    UpdateDistanceAttenuation();
    UpdateVolumeAndAudibility();
    cache.mute = m_Mute;
    cache.priority = m_Priority;
}

void AudioSource::UpdateDistanceAttenuation()
{
    SourceParameterCache& cache = m_Cache;
    // Takes the manager by reference without a check, so a manager must exist;
    // UpdateParameterCache returns early when there is none.
    float attenuation = ComputeRolloffAttenuation(m_RolloffMode, cache.distance, m_MinDistance, m_MaxDistance, GetAudioManager().m_RolloffScale,
                                                  m_RolloffCustomCurve);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr && m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        if (EffectState* state = UnitState(m_SpatializerDSP))
        {
            float out = 0.0f;
            // The plugin receives the built-in attenuation as a starting point and may replace it.
            // Any result other than 0 keeps the built-in value.
            if (m_SpatializerData->distanceAttenuationCallback(state, cache.distance, attenuation, &out) == 0)
                attenuation = out;
        }
    }
    cache.distanceAttenuation = attenuation;
}

void AudioSource::UpdateVolumeAndAudibility()
{
    SourceParameterCache& cache = m_Cache;
    float volume = m_Volume;
    float audibilityFactor = 1.0f;
    if (m_SpatializerData != nullptr && m_SpatializerDSP != nullptr)
    {
        // Weakens the attenuation by the spatial blend: attenuation 0.2 at blend 0.5 gives 0.6,
        // and blend 0 gives 1.
        const float g = (cache.distanceAttenuation - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
        float gain = 1.0f;
        EffectDefinitionHolder* holder = GetAudioManager().FindSpatializerDefinition();
        const EffectDefinition* definition = holder != nullptr ? holder->GetDefinition() : nullptr;
        // The factor g takes one of three routes: audibility alone when the plugin sets this flag,
        // the spatializer's input mix plus audibility when spatializing after active effects, or
        // the source volume otherwise.
        if (definition != nullptr && (definition->flags & kEffectFlagAudibilityFromAttenuation) != 0)
            audibilityFactor = g;
        else if (m_SpatializePostEffects && !m_BypassEffects)
        {
            gain = g;
            audibilityFactor = g;
        }
        else
            volume *= g;
        FMOD::DSPConnection* dspCon = nullptr;
        FMOD::DSP* dsp = m_SpatializerDSP;
        FMOD_CHECK_TEXT(dsp->getInput(0, nullptr, &dspCon), "dsp->getInput(0, NULL, &dspCon)");
        // Written even when the gain is 1, so a mix set earlier by the post-effects route does not
        // linger after the settings change.
        if (dspCon != nullptr)
            FMOD_CHECK_TEXT(dspCon->setMix(gain), "dspCon->setMix(gain)");
    }
    // Also runs without a spatializer, which returns the group's factor to 1.
    if (m_dryGroup != nullptr)
        FMOD_CHECK_TEXT(m_dryGroup->setAudibilityFactor(audibilityFactor), "m_dryGroup->setAudibilityFactor(audibilityFactor)");
    cache.volume = volume;
}

// Pushes the cache to one channel. False means the handle has no instance; otherwise the result
// tells whether the channel is virtual, and a missing kit channel or failed query counts as
// virtual.
bool AudioSource::ApplyCacheToChannel(SoundChannel& handle)
{
    SoundChannelInstance* channelInstance = handle.GetInstance();
    if (channelInstance == nullptr)
        return false;
    SoundChannelInstance& channel = *channelInstance;
    const SourceParameterCache& cache = m_Cache;
    // With a spatializer, UpdateVolumeAndAudibility has already dealt with the attenuation, so 1
    // here avoids applying it twice.
    channel.m_SpatializerAttenuation = m_SpatializerDSP != nullptr && m_SpatializerData != nullptr ? 1.0f : cache.distanceAttenuation;

    const bool hasDecoder = channel.m_PluginDSP != nullptr && m_AmbisonicData != nullptr;
    if (hasDecoder)
    {
        float x = cache.distanceAttenuation;
        if (m_AmbisonicData->distanceAttenuationCallback != nullptr)
            if (EffectState* state = UnitState(channel.m_PluginDSP))
            {
                float out = 0.0f;
                if (m_AmbisonicData->distanceAttenuationCallback(state, cache.distance, x, &out) == 0)
                    x = out;
            }
        // Same blend as for the spatializer: 1 at blend 0, the full attenuation at blend 1.
        channel.m_AmbisonicAttenuation = (x - 1.0f) * m_AmbisonicData->spatialBlend + 1.0f;
    }

    const FMOD_VECTOR position = ToKit(cache.position), velocity = ToKit(cache.velocity);
    channel.set3DAttributes(&position, &velocity);
    // When a plugin does the positioning, the kit's own 3D and stereo panning are neutralised so
    // the sound is not placed twice.
    if (m_SpatializerDSP != nullptr || channel.m_PluginDSP != nullptr)
    {
        FMOD_CHECK_TEXT(channel.set3DPanLevel(0.0f), "channel.set3DPanLevel(0.0f)");
        FMOD_CHECK_TEXT(channel.setPan(0.0f), "channel.setPan(0.0f)");
    }
    else
    {
        FMOD_CHECK_TEXT(channel.set3DPanLevel(cache.spatialBlendLevel), "channel.set3DPanLevel(cache.spatialBlendLevel)");
        FMOD_CHECK_TEXT(channel.set3DSpread(cache.spread), "channel.set3DSpread(cache.spread)");
        FMOD_CHECK_TEXT(channel.setPan(cache.stereoPan), "channel.setPan(cache.stereoPan)");
    }
    // Evaluated again because the cache holds only the reverb level in millibels, while the
    // plugins take the raw mix.
    const float reverbZoneMix = EvaluateSourceCurve(m_ReverbZoneMixCustomCurve, cache.distance, m_MaxDistance);
    if (m_SpatializerData != nullptr)
        CopySpatialFloats(&m_SpatializerData->spatialBlend, cache, reverbZoneMix);
    if (m_AmbisonicData != nullptr)
        CopySpatialFloats(&m_AmbisonicData->spatialBlend, cache, reverbZoneMix);
    FMOD_CHECK_TEXT(channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance), "channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance)");

    FMOD_REVERB_CHANNELPROPERTIES props{};
    // Read, change one field, write back: the channel's other reverb properties keep their values.
    FMOD_CHECK_TEXT(channel.getReverbProperties(&props), "channel.getReverbProperties(&props)");
    props.Room = cache.reverbLevel;
    FMOD_CHECK_TEXT(channel.setReverbProperties(&props), "channel.setReverbProperties(&props)");

    // Stored before UpdatePitch, as m_Volume is before UpdateVolume below; in the reverse order
    // the call would see the previous value.
    channel.m_DopplerPitch = cache.dopplerPitch;
    channel.UpdatePitch();
    FMOD_CHECK_TEXT(channel.set3DDopplerLevel(cache.dopplerLevel), "channel.set3DDopplerLevel(cache.dopplerLevel)");
    channel.ApplySpatializerChange(cache.groupChangeCount);
    // The decoder's attenuation is folded into the volume: 0.8 with an attenuation of 0.6 gives
    // 0.48.
    channel.m_Volume = hasDecoder ? cache.volume * channel.m_AmbisonicAttenuation : cache.volume;
    channel.UpdateVolume();
    channel.setMute(cache.mute);
    FMOD_CHECK_TEXT(channel.setPriority(cache.priority), "channel.setPriority(cache.priority)");

    bool isVirtual = true;
    FMOD::Channel* kitChannel = channel.GetFMODChannel();
    if (kitChannel == nullptr)
        return true;
    if (FMOD_CHECK_TEXT(channel.isVirtual(&isVirtual), "channel->isVirtual(&isVirtual)") != FMOD_OK)
        return true;
    return isVirtual;
}
