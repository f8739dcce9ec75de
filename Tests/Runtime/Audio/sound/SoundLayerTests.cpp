/*
 * Exercises the sound manager, its counted sound handles and its channels against an in-memory
 * FMOD system whose calls can be traced, made to fail and mixed on demand. The fixture writes a
 * bank of two tones into a resource file, starts the kit and then the manager on top of it. Tests
 * move time on themselves: mixing renders audio, the kit's update reports ended channels, and the
 * manager's update carries loading sounds, pending channels and disposed sounds forward. Many
 * checks read the manager's lists and the instances' fields directly to see where a sound or
 * channel has gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/AudioKitMemorySystem.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
using LoadState = SoundHandle::LoadState;

constexpr FMOD_MODE kSampleMode = FMOD_LOOP_OFF | FMOD_2D | FMOD_SOFTWARE | FMOD_CREATESAMPLE;
// Differs from the sample mode only in streaming. Tests add FMOD_NONBLOCKING or FMOD_3D on top of
// either where they need it.
constexpr FMOD_MODE kStreamMode = FMOD_LOOP_OFF | FMOD_2D | FMOD_SOFTWARE | FMOD_CREATESTREAM;

// The kit calls on channels since the trace was cleared, names only.
std::vector<std::string> TracedChannelCalls()
{
    std::vector<std::string> names;
    for (int i = 0; i < FMOD::Kestu_GetTraceCount(); ++i)
    {
        std::string entry = FMOD::Kestu_GetTraceEntry(i);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The two colons keep ChannelGroup:: entries out.
        if (entry.rfind("Channel::", 0) == 0)
            names.push_back(entry.substr(0, entry.find('(')));
    }
    return names;
}

// Compares whole entries, arguments included, so the text must be exactly as the kit prints it. A
// hit says that the call happened, not when or how often.
bool Traced(const std::string& line)
{
    for (int i = 0; i < FMOD::Kestu_GetTraceCount(); ++i)
        if (line == FMOD::Kestu_GetTraceEntry(i))
            return true;
    return false;
}

// A clip object for the length of a test (the layer only reads its fields).
class ClipObject
{
public:
    ClipObject() : m_Clip(NewTestObject<AudioClip>()) {}
    ~ClipObject() { Object::DestroyObjectImmediately(m_Clip); }
    // A copy would destroy the same clip a second time.
    ClipObject(const ClipObject&) = delete;
    ClipObject& operator=(const ClipObject&) = delete;
    // Hands the clip out as a SampleClip, the type whose fields the tests fill in and whose
    // address the manager takes.
    SampleClip& operator*() const { return *m_Clip; }

private:
    AudioClip* m_Clip;
};

// Gives each test its own folder, kit and manager, so file-system callbacks or sounds left behind
// by one test do not reach the next. Trace and faults are reached through static functions, not
// through the kit object, and are therefore reset by hand.
class SoundLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager's operations refuse to work off the main thread, so the thread running the
        // test is declared to be it.
        SetMainThreadID(GetCurrentThreadID());
        m_Folder = std::make_unique<TemporaryFolder>();
        SoundBankWriter::BankSound longTone;
        longTone.signal = SoundBankWriter::MakeTone(440.0, 1.1, 44100);
        SoundBankWriter::BankSound shortTone;
        shortTone.signal = SoundBankWriter::MakeTone(880.0, 0.05, 44100);
        m_Resource.m_Source = m_Folder->Join("clips.resS").c_str();
        // The four bytes written first keep the bank away from the start of the file, so code that
        // ignored the offset would not find it. The second call overwrites offset and size, which
        // leaves m_Resource describing the bank alone.
        ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(m_Resource.m_Source.c_str(), {9, 9, 9, 9}, m_Resource.m_Offset, m_Resource.m_Size));
        ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(m_Resource.m_Source.c_str(), SoundBankWriter::WriteSoundBank({longTone, shortTone}),
                                                          m_Resource.m_Offset, m_Resource.m_Size));
        m_Kit = std::make_unique<MemorySystem>();
        ASSERT_EQ(m_Kit->initResult, FMOD_OK);
        // The manager works on the kit's system without owning it, so the kit has to be started
        // first and end last.
        m_Manager = std::make_unique<SoundManager>(m_Kit->system);
        SetSoundManager(m_Manager.get());
    }
    void TearDown() override
    {
        // This also runs when an assertion in SetUp has failed, so the manager and the kit may
        // still be null here; resetting a null pointer does nothing.
        FMOD::Kestu_SetTraceEnabled(false);
        FMOD::Kestu_ClearFaults();
        // The manager goes while the global pointer still names it and the kit still exists, so
        // whatever its destructor does can reach both.
        m_Manager.reset();
        SetSoundManager(nullptr);
        m_Kit.reset();
    }

    void StartTrace()
    {
        FMOD::Kestu_SetTraceEnabled(true);
        // Cleared after switching on, so that a test sees only calls made from here on.
        FMOD::Kestu_ClearTrace();
    }
    // One player frame: the kit's update, then the manager's.
    void Frame()
    {
        // The kit goes first so that the manager sees ends and finished opens in the same frame.
        // The other way round, each would be noticed one frame late.
        m_Kit->system->update();
        m_Manager->Update();
    }
    void PrepareClip(SampleClip& clip, int subsound = 0)
    {
        // Only describes where the sound lies; m_Sound stays empty until a test asks for a handle.
        // Sub-sound 0 is the 1.1 s tone and 1 the 0.05 s tone.
        clip.m_Resource = m_Resource;
        clip.m_SubsoundIndex = subsound;
    }

    // Members are destroyed in reverse order, so the manager would end before the kit, and the
    // folder with the bank file last.
    std::unique_ptr<TemporaryFolder> m_Folder;
    StreamedResource m_Resource;
    std::unique_ptr<MemorySystem> m_Kit;
    std::unique_ptr<SoundManager> m_Manager;
};
} // namespace

TEST_F(SoundLayer, BlockingOpenIsReadyAndTwoRequestsMakeTwoInstances)
{
    SoundHandle first = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, nullptr, false);
    SoundHandle second = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, nullptr, false);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first->GetLoadState(), LoadState::Ready);
    EXPECT_NE(first.GetInstance(), second.GetInstance());
    // 1.1 s at 44100 Hz are 48510 frames, which is again 1100 ms.
    EXPECT_EQ(first->GetLengthPCM(), 48510u);
    EXPECT_EQ(first->GetFrequency(), 44100.0f);
    EXPECT_NEAR(first->GetLengthMS(), 1100.0f, 1.0f);

    // The last handle of a ready sound disposes it; the next update destroys it.
    SoundHandle copy = first;
    first.Release();
    EXPECT_TRUE(copy.IsValid());
    // Taken before the release because the handle forgets its instance then. The instance itself
    // lives on until the next update, so its flag can still be read, but the pointer must not be
    // used after that.
    SoundHandle::Instance* instance = copy.GetInstance();
    copy.Release();
    EXPECT_TRUE(instance->m_IsDisposed);
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->m_DisposedSounds.empty());
    // This handle was emptied above; its arrow operator still answers, with the state None,
    // instead of needing a check first.
    EXPECT_EQ(first->GetLoadState(), LoadState::None);
}

TEST_F(SoundLayer, SecondPlayOfAStreamOpensASiblingAndTheFirstKeepsPlaying)
{
    ClipObject clipObject;
    SampleClip& clip = *clipObject;
    PrepareClip(clip);
    // One FMOD stream can play only once at a time, which is why a second play needs a sound of
    // its own.
    clip.m_Sound = m_Manager->GetHandle(m_Resource, 0, kStreamMode, kSoundFlagExclusive, &clip, false);
    SoundHandle::Instance* original = clip.m_Sound.GetInstance();
    ASSERT_NE(original, nullptr);
    SoundChannel first = clip.m_Sound.CreateChannel(false);
    ASSERT_TRUE(first.IsValid());
    // Called on the clip's own handle, which this call redirects to the new instance. The first
    // channel holds its own handle to the old one.
    SoundChannel second = clip.m_Sound.CreateChannel(false);
    ASSERT_TRUE(second.IsValid());
    EXPECT_NE(clip.m_Sound.GetInstance(), original) << "the clip's handle now names the sibling";
    EXPECT_EQ(first->GetHandle().GetInstance(), original);
    EXPECT_EQ(second->GetHandle().GetInstance(), clip.m_Sound.GetInstance());
    // Renders some audio and runs a full frame before asking, so that the answers below come from
    // channels that have really been played.
    FMOD::Kestu_MixBlocks(m_Kit->system, 4);
    Frame();
    bool playing = false;
    ASSERT_TRUE(first.IsValid());
    first->isPlaying(&playing);
    EXPECT_TRUE(playing);
    second->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

TEST_F(SoundLayer, PendingChannelBuffersItsValuesAndReplaysThemInOrder)
{
    CapturedLog log;
    ClipObject clipObject;
    SampleClip& clip = *clipObject;
    PrepareClip(clip);
    // The non-blocking open returns before the sound is usable, so the channel below has nothing
    // to play yet. The 3D flag is there for the 3D setters.
    SoundHandle handle = m_Manager->GetHandle(m_Resource, 0, kSampleMode | FMOD_NONBLOCKING | FMOD_3D, 0, &clip, false);
    ASSERT_EQ(handle->GetLoadState(), LoadState::OpeningFile);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid()) << "a channel comes back at once";
    // Starts as true so that the false below must have been written by isPlaying. The virtual
    // query then has to turn it back.
    bool state = true;
    channel->isPlaying(&state);
    EXPECT_FALSE(state);
    channel->isVirtual(&state);
    EXPECT_TRUE(state);

    FMOD::ChannelGroup* group = nullptr;
    m_Kit->system->createChannelGroup("source", &group);
    FMOD_REVERB_CHANNELPROPERTIES reverb{0, -10000, 0, nullptr};
    const FMOD_VECTOR position{1, 2, 3};
    // Set out of the replay order on purpose.
    channel->set3DSpread(400.0f);
    channel->set3DPanLevel(0.5f);
    channel->set3DMinMaxDistance(1.0f, 20.0f);
    channel->set3DDopplerLevel(0.0f);
    channel->set3DAttributes(&position, nullptr);
    channel->setPan(-0.25f);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 0, 90000);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 4096);
    channel->setReverbProperties(&reverb);
    channel->setPriority(10);
    channel->setChannelGroup(group);
    channel->SetPositionPCM(100);
    channel->SetLoop(true);
    channel->setMute(false);
    EXPECT_EQ(channel->m_Params.spread, 400.0f) << "buffered as given";

    // Started after the setters, so the trace holds only what the replay and the start send to the
    // kit.
    StartTrace();
    Frame(); // the container is ready: its sub-sound is looked up
    Frame(); // the sub-sound is ready: the channel starts
    ASSERT_EQ(handle->GetLoadState(), LoadState::Ready);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_FALSE(channel->IsPending());
    // The replay has a fixed order of its own. The setters above ran in exactly the reverse: the
    // spread was set first and is sent last, the mute was set last and is sent first. The loop
    // setting appears as setMode. The comparison is exact, so an added, dropped or moved channel
    // call on this path changes the result.
    const std::vector<std::string> expected = {
        "Channel::setUserData", "Channel::setCallback", "Channel::getFrequency", "Channel::setMute", "Channel::setMode",
        "Channel::setPosition", "Channel::setChannelGroup", "Channel::setPriority", "Channel::setReverbProperties",
        "Channel::setDelay", "Channel::setDelay", "Channel::setPan", "Channel::set3DAttributes", "Channel::set3DDopplerLevel",
        "Channel::set3DMinMaxDistance", "Channel::set3DPanLevel", "Channel::set3DSpread",
        // volume, pitch and pause from SetFMODChannel, then the manager's own pass
        "Channel::setVolume", "Channel::setFrequency", "Channel::setPaused", "Channel::setVolume", "Channel::setFrequency",
        "Channel::setPaused", "Channel::setVolume", "Channel::setPaused",
    };
    EXPECT_EQ(TracedChannelCalls(), expected);
    // The first argument is the kit's number for the clock-start delay, followed by the high and
    // low words of the clock.
    EXPECT_TRUE(Traced("Channel::setDelay(1, 0, 4096)"));
    EXPECT_TRUE(Traced("Channel::set3DSpread(400)")) << "replayed unclamped";
    // The kit refuses 400, and the replay logs that once and carries on: the volume and pause
    // calls still follow in the list above. The text contains the failing expression itself, so
    // renaming it in the layer changes this message.
    EXPECT_EQ(log.CountContaining("Error executing channel->set3DSpread(spread) (" + std::string(FMOD_ErrorString(FMOD_ERR_INVALID_PARAM)) + ")"), 1u);
    unsigned hi = 1, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(lo, 4096u);
}

TEST_F(SoundLayer, LiveChannelClampsWhatTheKitWouldRefuse)
{
    SoundHandle handle = m_Manager->GetHandle(m_Resource, 0, kSampleMode | FMOD_3D, 0, nullptr, false);
    // The sound was opened blocking and is ready, so the channel is live at once and its setters
    // reach the kit directly.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    StartTrace();
    struct Case
    {
        float min, max;
        const char* sent;
    };
    // The minimum is raised to 0 first and the maximum then to the minimum: -2 and -5 become 0 and
    // 0, while 3 and 1 become 3 and 3. A valid pair passes unchanged.
    for (const Case& c : {Case{-2.0f, -5.0f, "Channel::set3DMinMaxDistance(0, 0)"}, Case{3.0f, 1.0f, "Channel::set3DMinMaxDistance(3, 3)"},
                          Case{2.0f, 9.0f, "Channel::set3DMinMaxDistance(2, 9)"}})
    {
        EXPECT_EQ(channel->set3DMinMaxDistance(c.min, c.max), FMOD_OK);
        EXPECT_TRUE(Traced(c.sent)) << c.sent;
    }
    EXPECT_EQ(channel->set3DSpread(400.0f), FMOD_OK);
    EXPECT_TRUE(Traced("Channel::set3DSpread(360)"));
    EXPECT_EQ(channel->set3DPanLevel(-1.0f), FMOD_OK);
    EXPECT_TRUE(Traced("Channel::set3DPanLevel(0)"));
    // Live values go straight to the kit and are not kept for a replay.
    EXPECT_EQ(channel->m_Params.flagsA, 0);
    EXPECT_EQ(channel->m_Params.flagsB, 0);
    // A one-shot's scale multiplies the volume only while its flag is set.
    channel->m_Volume = 0.5f;
    // Setting the fields sends nothing; UpdateVolume does. The first call ignores the scale and
    // sends 0.5, the second sends 0.5 × 0.5 = 0.25.
    channel->m_OneShotScale = 0.5f;
    channel->UpdateVolume();
    channel->m_UseOneShotScale = true;
    channel->UpdateVolume();
    EXPECT_TRUE(Traced("Channel::setVolume(0.5)"));
    EXPECT_TRUE(Traced("Channel::setVolume(0.25)"));
}

TEST_F(SoundLayer, StoppedAndEndedChannelsAnswerNull)
{
    ClipObject clipObject;
    SampleClip& clip = *clipObject;
    PrepareClip(clip, 1);
    SoundHandle opening = m_Manager->GetHandle(m_Resource, 1, kSampleMode | FMOD_NONBLOCKING, 0, &clip, false);
    SoundChannel pending = opening.CreateChannel(false);
    ASSERT_TRUE(pending.IsValid());
    // No kit channel exists yet that could report an end, so Stop has to remove the channel from
    // the sound's pending list itself.
    pending->Stop();
    EXPECT_FALSE(pending.IsValid()) << "a pending channel goes at once";
    EXPECT_TRUE(opening.GetInstance()->m_PendingChannels.empty());

    SoundHandle ready = m_Manager->GetHandle(m_Resource, 1, kSampleMode, 0, &clip, false);
    SoundChannel playing = ready.CreateChannel(false);
    ASSERT_TRUE(playing.IsValid());
    FMOD::Kestu_MixBlocks(m_Kit->system, 4); // 0.05 s of sound ends inside these
    EXPECT_TRUE(playing.IsValid()) << "the kit reports the end at its update";
    // The kit's update reports the end, after which the channel handle answers invalid although
    // the test still holds it.
    Frame();
    EXPECT_FALSE(playing.IsValid());
    EXPECT_TRUE(ready.GetInstance()->m_Channels.empty());
    // Covers both channels of this test: the one stopped while pending and the one that played
    // out.
    EXPECT_TRUE(m_Manager->m_ChannelInstances.empty());
}

TEST_F(SoundLayer, CompressionFormatSevenLoopsPastItsLeadIn)
{
    ClipObject clipObject;
    SampleClip& clip = *clipObject;
    PrepareClip(clip);
    clip.m_CompressionFormat = 7;
    // Length and rate are taken from the clip's fields, not from the bank: 2112 + 1.0 × 44100 =
    // 46212. That still lies inside the 48510 frames of the tone.
    clip.m_Length = 1.0f;
    clip.m_Frequency = 44100;
    // The loop points are set while the blocking open runs, so the trace must be on before the
    // handle is requested.
    StartTrace();
    SoundHandle handle = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, &clip, false);
    EXPECT_TRUE(Traced("Sound::setLoopPoints(2112, 2, 46212, 2)"));
    unsigned start = 0, end = 0;
    handle.GetInstance()->GetSound()->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 46212u);
}

TEST_F(SoundLayer, ChannelTheKitDeferredOnAReadySoundStartsAtALaterUpdate)
{
    CapturedLog log;
    ClipObject clipObject;
    SampleClip& clip = *clipObject;
    PrepareClip(clip);
    SoundHandle handle = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, &clip, false);
    // The kit refuses to play twice: once inside CreateChannel and once in the first update. The
    // third attempt succeeds.
    FMOD::Kestu_InjectFault("System::playSound", FMOD_ERR_NOTREADY, 1, 2);
    SoundChannel channel = handle.CreateChannel(false);
    // Not ready counts as a delay and not as a failure, so the caller gets a valid channel that
    // waits, and one message in the log.
    ASSERT_TRUE(channel.IsValid());
    EXPECT_TRUE(channel->IsPending());
    EXPECT_EQ(log.CountContaining("Streaming system overload -- deferring playback. FMOD Error: "), 1u);
    // The manager's update alone makes the new attempt; the kit's own update is not needed for it.
    m_Manager->Update(); // refused once more
    EXPECT_TRUE(channel->IsPending());
    m_Manager->Update();
    EXPECT_FALSE(channel->IsPending());
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);

    // Refusals the layer tells apart, each with its message and the clip's instance ID.
    struct Case
    {
        FMOD_RESULT code;
        const char* message;
    };
    for (const Case& c : {Case{FMOD_ERR_CHANNEL_ALLOC, "Ran out of virtual channels. Sound will not be played."},
                          Case{FMOD_ERR_INTERNAL, "Sound could not be played. FMOD Error: "}})
    {
        // Without clearing, the entries from the deferral and from the previous case would still
        // be in the log, and the last entry could belong to another refusal.
        log.Clear();
        FMOD::Kestu_InjectFault("System::playSound", c.code);
        // Unlike the deferral, these codes leave nothing to wait for, so the returned channel is
        // empty at once.
        EXPECT_FALSE(handle.CreateChannel(false).IsValid());
        ASSERT_EQ(log.CountContaining(c.message), 1u) << c.message;
        EXPECT_EQ(log.Entries().back().instanceID, clip.GetInstanceID());
    }
}

namespace
{
// FMOD takes plain function pointers, which cannot capture a test's locals, so the count and the
// chosen answer live at file scope. The test resets both for each case.
int g_Opens = 0;
FMOD_RESULT g_OpenAnswer = FMOD_ERR_FILE_BAD;
// Gives the kit neither a size nor a file handle, so there is nothing for it to read, and the
// other three callbacks exist only to complete the set.
FMOD_RESULT RefusingOpen(const char*, int, unsigned int*, void**, void**)
{
    ++g_Opens;
    return g_OpenAnswer;
}
FMOD_RESULT NoClose(void*, void*) { return FMOD_OK; }
FMOD_RESULT NoRead(void*, void*, unsigned int, unsigned int*, void*) { return FMOD_ERR_FILE_BAD; }
FMOD_RESULT NoSeek(void*, unsigned int, void*) { return FMOD_ERR_FILE_BAD; }
} // namespace

TEST_F(SoundLayer, OpenThatCannotFinishFailsAndUnloadingReturns)
{
    CapturedLog log;
    // Stays installed for the rest of the test, and the kit is thrown away in TearDown, so nothing
    // has to be restored.
    m_Kit->system->setFileSystem(RefusingOpen, NoClose, NoRead, NoSeek, nullptr, nullptr, -1);
    // A file that fails, and one that is never ready (bounded by the kit's time-out).
    for (FMOD_RESULT answer : {FMOD_ERR_FILE_BAD, FMOD_ERR_NOTREADY})
    {
        g_OpenAnswer = answer;
        g_Opens = 0;
        ClipObject clipObject;
        SampleClip& clip = *clipObject;
        PrepareClip(clip);
        clip.m_Sound = m_Manager->GetHandle(m_Resource, 0, kSampleMode | FMOD_NONBLOCKING, 0, &clip, false);
        ASSERT_TRUE(clip.m_Sound.IsValid());
        // The sound is still loading, so this channel is valid and pending although the open will
        // never succeed.
        SoundChannel channel = clip.m_Sound.CreateChannel(false);
        EXPECT_TRUE(channel.IsValid());
        // The clip's handle and a waiting channel both still refer to the sound at this point.
        // Afterwards neither may, and the instance must be gone from the loading list as well as
        // the disposed one.
        m_Manager->UnloadClip(&clip); // flushes until the kit is done with the sound
        EXPECT_TRUE(m_Manager->m_DisposedSounds.empty());
        EXPECT_TRUE(m_Manager->m_LoadingSounds.empty());
        EXPECT_FALSE(channel.IsValid());
        EXPECT_FALSE(clip.m_Sound.IsValid());
        // A lower bound and not an exact count, because a failed open may be tried again without
        // the sound-bank suggestion.
        EXPECT_GE(g_Opens, 1);
    }
}

TEST_F(SoundLayer, SoundMadeFromMemoryIsReadyAndPlays)
{
    std::vector<int16_t> pcm(4800, 1000);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    // The length is in bytes: 4800 samples of 2 bytes are 9600. Raw data has no header, so size,
    // channels, rate and format must all come from this structure.
    info.length = static_cast<unsigned>(pcm.size() * sizeof(int16_t));
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    SoundHandle handle;
    ASSERT_EQ(m_Manager->CreateSoundInternal(reinterpret_cast<const char*>(pcm.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | kSampleMode, &info,
                                             handle, 0, nullptr),
              FMOD_OK);
    EXPECT_EQ(handle->GetLoadState(), LoadState::Ready);
    EXPECT_EQ(handle->GetLengthPCM(), 4800u);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    FMOD::Kestu_MixBlocks(m_Kit->system, 1);
    // Every sample has the same value, so index 10 need not line up with a particular source
    // frame. 1000 of 32768 is about 0.0305.
    EXPECT_NEAR(m_Kit->Left()[10], 1000.0f / 32768.0f, 1e-6f);

    // Damaged data: the creation fails with the kit's code and the handle stays empty.
    CapturedLog log;
    const char junk[8] = "garbage";
    info.length = sizeof(junk);
    // The handle still names the sound made above when it is passed in. A failed creation empties
    // it and does not leave the old sound behind. Without the raw flag the kit has to recognise a
    // format in the bytes, and finds none.
    EXPECT_EQ(m_Manager->CreateSoundInternal(junk, FMOD_OPENMEMORY | kSampleMode, &info, handle, 0, nullptr), FMOD_ERR_FORMAT);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(log.CountContaining("Error: Cannot create FMOD::Sound instance for resource (memory), (" + std::string(FMOD_ErrorString(FMOD_ERR_FORMAT)) + ")"),
              1u);
}

TEST_F(SoundLayer, DisposedSoundRefusesToPlayAndUnloadKeepsOtherResources)
{
    CapturedLog log;
    ClipObject clipObject;
    SampleClip& clip = *clipObject;
    PrepareClip(clip);
    clip.m_Sound = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, &clip, false);
    StreamedResource other = m_Resource;
    other.m_Offset += 1; // a different resource: untouched by the unload
    SoundHandle unrelated = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, nullptr, false);
    // The sound is opened from the real place and relabelled afterwards, so it is usable and yet
    // differs from the clip's resource by one byte of offset. Unloading compares the resource, not
    // the clip, since this handle was made without one.
    unrelated.GetInstance()->m_Resource = other;
    SoundHandle::Instance* instance = clip.m_Sound.GetInstance();
    // Disposed by hand while the clip's handle still holds it, a state that releasing handles does
    // not produce. No update runs before the play attempt, so the instance still exists.
    m_Manager->DisposeSound(instance);
    EXPECT_FALSE(instance->CreateChannel(clip.m_Sound, false).IsValid());
    EXPECT_EQ(log.CountContaining("Error: Trying to play disposed sound!\n"), 1u);
    m_Manager->UnloadClip(&clip);
    EXPECT_FALSE(clip.m_Sound.IsValid());
    EXPECT_TRUE(unrelated.IsValid());
}

TEST_F(SoundLayer, ModifiedClipsAreClosedOrReloadedAtTheEndOfPlay)
{
    ClipObject openedAgainstSettingObject;
    SampleClip& openedAgainstSetting = *openedAgainstSettingObject;
    PrepareClip(openedAgainstSetting);
    // The setting says not to preload, but a sound is opened on the next line. This mismatch is
    // what the end of play resolves by closing it.
    openedAgainstSetting.m_PreloadAudioData = false;
    openedAgainstSetting.m_Sound = m_Manager->GetHandle(m_Resource, 0, kSampleMode, 0, &openedAgainstSetting, false);
    m_Manager->RegisterModifiedClip(&openedAgainstSetting);
    ClipObject closedAgainstSettingObject;
    SampleClip& closedAgainstSetting = *closedAgainstSettingObject;
    // The opposite case: nothing is opened for this clip, so there is no sound to close.
    PrepareClip(closedAgainstSetting);
    m_Manager->RegisterModifiedClip(&closedAgainstSetting);
    m_Manager->RegisterModifiedClip(&closedAgainstSetting); // already last: left alone

    // The manager is reached only through the global callback here, so this also shows that it has
    // subscribed to the end of play.
    GlobalCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_FALSE(openedAgainstSetting.m_Sound.IsValid());
    // Not read from a file: it only leaves the list (a persistent clip is read again).
    EXPECT_FALSE(closedAgainstSetting.m_Sound.IsValid());
    EXPECT_TRUE(m_Manager->m_ModifiedClips.empty());
}

TEST_F(SoundLayer, OffTheMainThreadAnOperationOnlyReports)
{
    CapturedLog log;
    // The test keeps running on the same thread; only the recorded main thread changes, to an ID
    // that is not the current one.
    SetMainThreadID(GetCurrentThreadID() + 1);
    m_Manager->Update();
    // Put back before the checks, because TearDown destroys the manager and needs the right thread
    // again.
    SetMainThreadID(GetCurrentThreadID());
    EXPECT_EQ(log.CountContaining("Function void SoundManager::Update() may only be called from main thread!"), 1u);
}

// A clip lets go of its sound on the main thread and is destroyed on the
// deletion thread: its empty handle goes without a report there.
TEST_F(SoundLayer, AnEmptyHandleGoesQuietlyOffTheMainThread)
{
    CapturedLog log;
    SetMainThreadID(GetCurrentThreadID() + 1);
    {
        // Both the constructor and the destructor run while the recorded main thread is another
        // one, and neither may report it.
        SoundHandle empty;
    }
    SetMainThreadID(GetCurrentThreadID());
    EXPECT_EQ(log.CountContaining("may only be called from main thread!"), 0u);
}

TEST_F(SoundLayer, ContainerWithoutSubSoundsPlaysItself)
{
    // A WAV resource: the sound-bank suggestion fails, the retry without one opens it.
    const uint8_t wav[] = {
        'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x80, 0xBB, 0, 0,
        0x00, 0x77, 0x01, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0, 0x00, 0x20, 0x00, 0x20, 0x00, 0x20, 0x00, 0x20,
    };
    StreamedResource resource;
    resource.m_Source = m_Folder->Join("one.wav").c_str();
    TemporaryFolder::WriteFile(resource.m_Source.c_str(), std::string(reinterpret_cast<const char*>(wav), sizeof(wav)));
    // The offset is left at its default, as the sound is the whole file and does not sit behind
    // other data as in the fixture's resource.
    resource.m_Size = sizeof(wav);
    CapturedLog log;
    SoundHandle handle = m_Manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
    ASSERT_EQ(handle->GetLoadState(), LoadState::Ready);
    EXPECT_EQ(log.Entries().size(), 0u) << "the retry succeeded: nothing to report";
    // No container was opened, so the instance plays the opened sound itself and does not look up
    // sub-sound 0 in it.
    EXPECT_EQ(handle.GetInstance()->m_FSB, nullptr);
    EXPECT_EQ(handle->GetLengthPCM(), 4u);
    EXPECT_TRUE(handle.CreateChannel(false).IsValid());
}

TEST_F(SoundLayer, LastHandleOfASoundStillOpeningKeepsItInTheManager)
{
    SoundHandle handle = m_Manager->GetHandle(m_Resource, 0, kSampleMode | FMOD_NONBLOCKING, 0, nullptr, false);
    // Kept as a raw pointer because the release below empties the handle, while the instance stays
    // in the manager's hands.
    SoundHandle::Instance* instance = handle.GetInstance();
    handle.Release();
    // With a ready sound the last release would have disposed it; while it is still opening, the
    // release leaves it alone.
    EXPECT_FALSE(instance->m_IsDisposed);
    // Two frames are needed, as for the pending channel: one for the container and one for its
    // sub-sound.
    Frame();
    Frame();
    ASSERT_EQ(m_Manager->m_LoadedSounds.front()->GetData(), instance) << "ready, and kept until its clip unloads";
    EXPECT_FALSE(instance->m_IsDisposed);
}
