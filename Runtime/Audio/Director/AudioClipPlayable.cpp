/*
 * Drives one clip's channel from the graph's state, splitting the work between requests and
 * evaluation. PrepareFrame, SetTime and the delay setters do not touch the channel; they raise a
 * seek or restart flag that the next ProcessAudio consumes and clears. UpdateTime counts the
 * delays down in local time, and Start turns what is left into positions on the DSP clock. Start
 * builds a channel only when m_Channel is not valid, so StopChannel, which empties the handle, is
 * what forces a new one with a new position.
 */
#include "Runtime/Audio/Director/AudioClipPlayable.h"

#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
constexpr float kSpeedEpsilon = 1e-6f;
constexpr float kSmallestSpeed = 1e-5f;
constexpr int32_t kNoReverbRoom = -10000;

// FMOD takes a 64-bit DSP clock as two 32-bit halves: 0x100000002 becomes high 1 and low 2.
unsigned HiWord(uint64_t value) { return static_cast<unsigned>(value >> 32); }
unsigned LoWord(uint64_t value) { return static_cast<unsigned>(value & 0xFFFFFFFFu); }
} // namespace

AudioClipPlayable::~AudioClipPlayable() { m_Channel.Release(); }

ScriptingClassPtr AudioClipPlayable::GetScriptClass() const { return GetAudioModuleScriptingClasses().audioClipPlayable; }

void AudioClipPlayable::PrepareFrame(const FrameData& frame)
{
    // An ignored change leaves m_Speed as it was, so slow drift is measured from the last accepted
    // speed and still triggers a restart once it adds up to more than the tolerance.
    if (std::fabs(frame.effectiveSpeed - m_Speed) > kSpeedEpsilon)
    {
        m_Speed = frame.effectiveSpeed;
        m_RestartRequested = true;
    }
    AudioPlayable::PrepareFrame(frame);
}

void AudioClipPlayable::SetTime(double time)
{
    // A restart alone would not move a live channel, because Start sets the position just on a
    // channel it creates. The seek flag makes ProcessAudio drop the old one first.
    m_SeekRequested = true;
    AudioPlayable::SetTime(time);
}

void AudioClipPlayable::StopChannel()
{
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        instance->Stop();
    m_Channel.Release();
}

void AudioClipPlayable::OnApplicationPause(bool paused)
{
    if (!paused)
        return;
    StopChannel();
    // With this cleared, the next playing evaluation takes the full start path and positions a new
    // channel from the current local time.
    m_WasPlaying = false;
}

void AudioClipPlayable::OnPlayStateChanged(int32_t state)
{
    if (state != 0 || !m_WasPlaying)
        return;
    StopChannel();
    m_WasPlaying = false;
}

void AudioClipPlayable::Cleanup()
{
    StopChannel();
    AudioPlayable::Cleanup();
}

void AudioClipPlayable::UpdateTime(double delta)
{
    // A time that was set explicitly takes this update as it is: the delays are not counted down
    // against it.
    if ((GetFlags() & kPlayableTimeSet) != 0)
    {
        AudioPlayable::UpdateTime(delta);
        ClearFlags(kPlayableTimeSet);
        return;
    }
    bool pauseDue = false;
    if (m_PauseDelay > 0.0)
    {
        // The pause falls inside this step, so time advances just up to it. With a pause delay of
        // 0.3 and a delta of 0.5, delta becomes 0.3 and the play state changes after the time
        // update below.
        if (m_PauseDelay - delta <= 0.0)
        {
            delta = m_PauseDelay;
            m_PauseDelay = 0.0;
            pauseDue = true;
        }
        else
            m_PauseDelay -= delta;
    }
    if (m_StartDelay > 0.0)
    {
        // Time stands still until the start delay has run out, and the rest of the step counts: a
        // delay of 0.2 and a delta of 0.5 advance time by 0.3.
        if (m_StartDelay - delta < 0.0)
        {
            delta -= m_StartDelay;
            m_StartDelay = 0.0;
        }
        else
        {
            m_StartDelay -= delta;
            delta = 0.0;
        }
    }
    AudioPlayable::UpdateTime(delta);
    if (pauseDue)
        SetPlayState(0);
    ClearFlags(kPlayableTimeSet);
}

void AudioClipPlayable::AttachToGroup()
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    FMOD_CHECK_TEXT(instance->setChannelGroup(m_ChannelGroup), "m_Channel.setChannelGroup(m_ChannelGroup)");
    instance->m_Paused = GetPlayState() == 0;
}

void AudioClipPlayable::DetachFromGroup()
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    // Paused before the move, so that the channel is not heard through the master group. Moving it
    // there also keeps it out of a group that the disconnect walk may release afterwards.
    instance->m_Paused = true;
    instance->UpdatePauseState();
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* fmodSystem = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    FMOD::ChannelGroup* masterGroup = nullptr;
    if (fmodSystem != nullptr && FMOD_CHECK_TEXT(fmodSystem->getMasterChannelGroup(&masterGroup), "fmodSystem->getMasterChannelGroup(&masterGroup)") == FMOD_OK)
        FMOD_CHECK_TEXT(instance->setChannelGroup(masterGroup), "m_Channel.setChannelGroup(m_ChannelGroup)");
}

void AudioClipPlayable::SetWeight(float weight)
{
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
    {
        instance->m_Volume = weight;
        instance->UpdateVolume();
    }
}

void AudioClipPlayable::Start(uint64_t dspClock, uint32_t sampleRate)
{
    AudioClip* clip = GetClip();
    if (clip == nullptr || sampleRate == 0)
        return;
    double startDelay = m_StartDelay, pauseDelay = m_PauseDelay;
    // Dividing by the speed gives the delays in output time: at speed 2 a delay of 1.0 is
    // scheduled 0.5 seconds ahead. Speeds of 1e-5 or less, zero and negatives included, leave the
    // delays undivided.
    if (m_Speed > kSmallestSpeed && std::fabs(m_Speed - 1.0f) > kSpeedEpsilon)
    {
        startDelay /= m_Speed;
        pauseDelay /= m_Speed;
    }
    if (!m_Channel.IsValid())
    {
        const double frequency = clip->m_Frequency;
        uint32_t position = static_cast<uint32_t>(frequency * GetTime());
        const double lead = kAudioPlayableLeadSamples / sampleRate;
        // A start closer than the lead is moved out to it, and the clip position skips the same
        // stretch to stay in step with the graph. At 48000 output samples the lead is about 0.0427
        // seconds, so a 44100 Hz clip with no delay begins 1881 samples further in.
        if (startDelay < lead)
        {
            position += static_cast<uint32_t>((lead - startDelay) * frequency);
            startDelay = lead;
        }
        const uint32_t length = static_cast<uint32_t>(static_cast<double>(clip->m_Length) * frequency + 0.5);
        // Past the end, an unlooped clip gets no channel, while a looped one wraps: position
        // 100000 in a clip of 44100 samples becomes 11800. The zero test keeps the modulo from
        // dividing by zero.
        if (position > length)
        {
            if (!m_Looped || length == 0)
                return;
            position %= length;
        }
        m_Channel = clip->CreateChannel(true);
        SoundChannelInstance* instance = m_Channel.GetInstance();
        if (instance == nullptr)
            return;
        instance->m_Pitch = m_Speed;
        instance->UpdatePitch();
        FMOD_CHECK_TEXT(instance->SetPositionPCM(position), "m_Channel.SetPositionPCM(totalSeekPCM)");
        FMOD_CHECK_TEXT(instance->setChannelGroup(m_ChannelGroup), "m_Channel.setChannelGroup(m_ChannelGroup)");
        FMOD_CHECK_TEXT(instance->SetLoop(m_Looped), "m_Channel.SetLoop(m_Looped)");
    }
    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    // A channel created above has at least the lead here and is thus scheduled; a kept channel
    // without a start delay goes on undisturbed.
    if (startDelay > 0.0)
    {
        const uint64_t startSampleAbsolute = dspClock + static_cast<uint64_t>(sampleRate * startDelay + 0.5);
        FMOD_CHECK_TEXT(instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, HiWord(startSampleAbsolute), LoWord(startSampleAbsolute)),
                        "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, Kestu_HiWord(startSampleAbsolute), Kestu_LoWord(startSampleAbsolute))");
    }
    // Counted from the same dspClock as the start, not from the start itself: 0.5 seconds at 48000
    // ends the channel 24000 samples after dspClock.
    if (pauseDelay > 0.0)
    {
        const uint64_t pauseSampleAbsolute = dspClock + static_cast<uint64_t>(sampleRate * pauseDelay + 0.5);
        FMOD_CHECK_TEXT(instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, HiWord(pauseSampleAbsolute), LoWord(pauseSampleAbsolute)),
                        "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Kestu_HiWord(pauseSampleAbsolute), Kestu_LoWord(pauseSampleAbsolute))");
    }
    // Comes last, so that lifting the pause cannot let a new channel sound before its delays are
    // set.
    instance->m_Paused = false;
    instance->UpdatePauseState();
}

void AudioClipPlayable::ProcessAudio(FMOD::System*, AudioSource* target, bool playing, uint64_t dspClock, uint32_t sampleRate)
{
    if (playing)
    {
        if (!m_WasPlaying || m_RestartRequested || m_SeekRequested)
        {
            // A channel left from a pause carries the end scheduled then: it would end silently.
            if (m_SeekRequested || !m_WasPlaying)
                StopChannel();
            Start(dspClock, sampleRate);
        }
    }
    else if (m_WasPlaying)
    {
        // Going silent schedules an end at the current clock and keeps the handle; the channel is
        // replaced when playing resumes.
        if (SoundChannelInstance* instance = m_Channel.GetInstance())
            FMOD_CHECK_TEXT(instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, HiWord(dspClock), LoWord(dspClock)),
                            "m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, Kestu_HiWord(dspClock), Kestu_LoWord(dspClock))");
    }
    // Requests raised while not playing are dropped here too. Nothing is lost, since the next
    // playing evaluation starts afresh with the current time, speed and delays.
    m_WasPlaying = playing;
    m_SeekRequested = false;
    m_RestartRequested = false;

    SoundChannelInstance* instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    if (target != nullptr)
    {
        target->GetChannelScratch().push_back(m_Channel);
        return;
    }
    // Without a source the channel is made plain 2D and centred. The reverb properties are read
    // first so that Room changes and the others are written back as they were.
    FMOD_CHECK_TEXT(instance->set3DPanLevel(0.0f), "m_Channel->set3DPanLevel(0.0f)");
    FMOD_CHECK_TEXT(instance->setPan(0.0f), "m_Channel->setPan(0.0f)");
    FMOD_REVERB_CHANNELPROPERTIES props{};
    if (FMOD_CHECK_TEXT(instance->getReverbProperties(&props), "m_Channel->getReverbProperties(&props)") == FMOD_OK)
    {
        props.Room = kNoReverbRoom;
        FMOD_CHECK_TEXT(instance->setReverbProperties(&props), "m_Channel->setReverbProperties(&props)");
    }
}

AudioClip* AudioClipPlayable::GetClip() const
{
    // The clip is held by ID and resolved on each call, so the result can be null and Start tests
    // for it.
    PPtr<AudioClip> clip;
    clip.SetInstanceID(m_ClipID);
    return clip.Get();
}

void AudioClipPlayable::SetClip(AudioClip* clip)
{
    // Start reuses a valid channel, so the old clip's channel has to go before the ID changes.
    StopChannel();
    m_ClipID = clip != nullptr ? clip->GetInstanceID() : kInstanceIDNone;
    const uint32_t frequency = clip != nullptr ? clip->GetFrequencyInUse() : 0;
    // A frequency of 0 also stands for a null clip, which keeps the dereference guarded. The cast
    // avoids integer division: 66150 samples at 44100 give 1.5, not 1.
    SetDuration(frequency != 0 ? static_cast<double>(clip->GetSampleCount()) / frequency : 0.0);
}

void AudioClipPlayable::SetLooped(bool looped)
{
    m_Looped = looped;
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        FMOD_CHECK_TEXT(instance->SetLoop(looped), "m_Channel.SetLoop(m_Looped)");
}

bool AudioClipPlayable::IsChannelPlaying() const
{
    SoundChannelInstance* instance = m_Channel.GetInstance();
    bool playing = false;
    return instance != nullptr && instance->isPlaying(&playing) == FMOD_OK && playing;
}

void AudioClipPlayable::SetStartDelay(double delay)
{
    // Setting the same delay again does not reschedule. UpdateTime writes the field directly, so
    // the countdown raises no restart either.
    if (delay != m_StartDelay)
        m_RestartRequested = true;
    m_StartDelay = delay;
}

void AudioClipPlayable::SetPauseDelay(double delay)
{
    if (delay != m_PauseDelay)
        m_RestartRequested = true;
    m_PauseDelay = delay;
}
