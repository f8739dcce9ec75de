/*
 * Runs the audio manager against the FMOD kit and checks its settings, start-up, fallbacks,
 * restarts, driver choice, pauses and scheduled starts. StartManager can take a function that
 * edits the settings first, StartTrace and TraceIndex read kit calls back as text, and
 * Kestu_InjectFault makes a named call fail. Time moves by hand: Kestu_MixBlocks advances the DSP
 * clock by whole blocks. Traces and faults have to be set up before the start they observe, and
 * callbacks put in the global registry are taken out again within the same test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

#include "Runtime/Audio/AudioKitFiles.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
using AudioManagerTest = AudioTest;

// The group must not be null. The buffer is zeroed first, so a getName call that writes nothing
// yields an empty string instead of stack garbage.
std::string GroupName(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

// Shared by both callbacks below and alive for the whole run, so a test sets it to 0 after
// registering and before raising anything.
int s_ConfigurationEvents = 0;
void CountConfigurationEvent() { ++s_ConfigurationEvents; }

// Values outside the range go to the nearest bound: a speaker mode of 9 becomes 7, 300 real voices
// become 255. Nothing is clamped on assignment; the fields hold the raw values until
// CheckConsistency runs.
TEST_F(AudioManagerTest, SettingsAreClampedToTheirRanges)
{
    AudioManager& settings = *NewTestObject<AudioManager>();
    settings.Reset();
    settings.m_Volume = 1.5f;
    settings.m_RolloffScale = -1.0f;
    settings.m_DopplerFactor = 12.0f;
    settings.m_DefaultSpeakerMode = 9;
    settings.m_SampleRate = 200000;
    settings.m_DSPBufferSize = 10000;
    settings.m_VirtualVoiceCount = 0;
    settings.m_RealVoiceCount = 300;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_Volume, 1.0f);
    EXPECT_EQ(settings.m_RolloffScale, 0.0f);
    EXPECT_EQ(settings.m_DopplerFactor, 10.0f);
    EXPECT_EQ(settings.m_DefaultSpeakerMode, 7);
    EXPECT_EQ(settings.m_SampleRate, 96000);
    EXPECT_EQ(settings.m_DSPBufferSize, 8192);
    EXPECT_EQ(settings.m_VirtualVoiceCount, 1);
    EXPECT_EQ(settings.m_RealVoiceCount, 255);
    // The second round tests the lower ends. Speaker mode 0 rises to 1, while a sample rate of -5
    // stops at 0, so 0 is itself an accepted rate.
    settings.m_DefaultSpeakerMode = 0;
    settings.m_SampleRate = -5;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_DefaultSpeakerMode, 1);
    EXPECT_EQ(settings.m_SampleRate, 0);
    // The checks above are EXPECTs, which do not leave the test on failure, so this destruction is
    // still reached.
    Object::DestroyObjectImmediately(&settings);
}

// NaN compares false with any bound, so a plain range clamp can let it through; it needs its own
// check. The replacement is 1 for both fields, not the nearest bound.
TEST_F(AudioManagerTest, SettingsThatAreNotANumberAreResetWithAnError)
{
    AudioManager& settings = *NewTestObject<AudioManager>();
    settings.Reset();
    settings.m_Volume = std::nanf("");
    settings.m_RolloffScale = std::nanf("");
    settings.m_DopplerFactor = 3.0f;
    CapturedLog log;
    log.SetSuppressConsole(true);
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_Volume, 1.0f);
    EXPECT_EQ(settings.m_RolloffScale, 1.0f);
    EXPECT_EQ(settings.m_DopplerFactor, 3.0f);
    EXPECT_EQ(log.CountContaining("CheckConsistency: AudioManager m_Volume is not a number; it was reset to 1"), 1u);
    EXPECT_EQ(log.CountContaining("CheckConsistency: AudioManager Rolloff Scale is not a number"), 1u);
    // A total of two shows that the finite Doppler factor of 3 was neither reported nor reset.
    EXPECT_EQ(log.CountContaining("is not a number"), 2u);
    Object::DestroyObjectImmediately(&settings);
}

TEST_F(AudioManagerTest, DisabledAudioMakesNoKitObjectAndAnswersNeutrally)
{
    // Tracing begins before the manager does, otherwise kit calls made during start-up would
    // escape the zero count below.
    StartTrace();
    StartManager([](AudioManager& m) { m.m_DisableAudio = true; });
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(FMOD::Kestu_GetTraceCount(), 0) << "no kit call at all";
    EXPECT_EQ(manager->GetDSPClock(), 0u);
    EXPECT_EQ(manager->GetOutputSampleRate(), 0);
    EXPECT_EQ(manager->GetDSPBufferSize(), 0);
    EXPECT_EQ(manager->GetDriverCount(), 0);
    // The neutral answer is not zero here: a disabled manager still reports two output channels.
    EXPECT_EQ(manager->GetOutputChannelCount(), 2);
    EXPECT_EQ(GetSoundManager(), nullptr);
    AudioModule module;
    EXPECT_TRUE(module.IsAudioDisabled());
    EXPECT_EQ(module.GetDSPClock(), 0u);
    EXPECT_EQ(module.GetOutputDriverCount(), 0);
    // Both update calls have to return without touching the kit, which is why the trace count is
    // read a second time after them.
    module.Update();
    module.FixedUpdate();
    EXPECT_EQ(FMOD::Kestu_GetTraceCount(), 0);
}

// The volume setting lands on the two UseVolume groups only. Each of them sits inside an
// IgnoreVolume group that stays at 1, so a sound picks its behaviour by the group it plays in.
TEST_F(AudioManagerTest, StartUpBuildsTheFourGroupsUnderTheMasterWithTheMasterUnitFirst)
{
    StartManager([](AudioManager& m) { m.m_Volume = 0.5f; });
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    ASSERT_NE(GetSoundManager(), nullptr);
    struct Case
    {
        FMOD::ChannelGroup* group;
        const char* name;
        FMOD::ChannelGroup* parent;
        float volume;
    };
    FMOD::ChannelGroup* master = manager->GetChannelGroup_FMODMaster();
    // FMOD multiplies volumes down the tree, so a setting of 0.5 may sit on one level only: 1.0 *
    // 0.5 gives 0.5, whereas 0.5 on both levels would give 0.25.
    const Case cases[] = {{manager->GetChannelGroup_FX_IgnoreVolume(), "FX_IgnoreVol", master, 1.0f},
                          {manager->GetChannelGroup_FX_UseVolume(), "FX_UseVol", manager->GetChannelGroup_FX_IgnoreVolume(), 0.5f},
                          {manager->GetChannelGroup_NoFX_IgnoreVolume(), "NoFX_IgnoreVol", master, 1.0f},
                          {manager->GetChannelGroup_NoFX_UseVolume(), "NoFX_UseVol", manager->GetChannelGroup_NoFX_IgnoreVolume(), 0.5f}};
    for (const Case& c : cases)
    {
        ASSERT_NE(c.group, nullptr) << c.name;
        EXPECT_EQ(GroupName(c.group), c.name);
        FMOD::ChannelGroup* parent = nullptr;
        c.group->getParentGroup(&parent);
        EXPECT_EQ(parent, c.parent) << c.name;
        float volume = 0.0f;
        c.group->getVolume(&volume);
        EXPECT_EQ(volume, c.volume) << c.name;
    }
    // The master unit takes the master group's mix first.
    FMOD::DSP* head = nullptr;
    master->getDSPHead(&head);
    FMOD::DSP* next = nullptr;
    // Output 0 of the head is the unit that reads the head's signal, so this finds what comes
    // directly after the group's own mix.
    head->getOutput(0, &next, nullptr);
    EXPECT_EQ(next, manager->GetMasterDSP());
    const AudioConfiguration expected{2, kTestSampleRate, static_cast<int32_t>(kTestBlockLength), 512, 32};
    EXPECT_TRUE(manager->GetActiveConfiguration() == expected);
    EXPECT_EQ(manager->GetOutputSampleRate(), kTestSampleRate);
    EXPECT_EQ(manager->GetDSPBufferSize(), static_cast<int>(kTestBlockLength));
}

TEST_F(AudioManagerTest, WithoutDriversTheKitFallsBackToTheNoSoundOutput)
{
    StartTrace();
    StartManager({}, FMOD_OUTPUTTYPE_AUTODETECT);
    // Headless the kit has no device; the SDL2 device may be there on a desk.
    int drivers = -1;
    manager->GetFMODSystem()->getNumDrivers(&drivers);
    const int counted = TraceIndex("System::getNumDrivers");
    ASSERT_GE(counted, 0);
    // The fallback can be demanded only on a machine without devices, so this half of the test
    // depends on where it runs.
    if (drivers == 0)
    {
        // TraceIndex searches from the index given and answers -1 for no match. Comparing with the
        // earlier index therefore proves both that the call happened and that it came later.
        EXPECT_GT(TraceIndex("System::setOutput(2)", counted), counted);
    }
    // Matched by prefix, because the init call has further arguments after the channel count of
    // 512.
    EXPECT_GE(TraceIndex("System::init(512"), 0);

    // An explicit no-sound output has no drivers either: the fallback runs after the count.
    StopManager();
    StartTrace();
    StartManager({}, FMOD_OUTPUTTYPE_NOSOUND);
    const int count = TraceIndex("System::getNumDrivers");
    EXPECT_GT(TraceIndex("System::setOutput(2)", count), count);
    EXPECT_NE(manager->GetFMODSystem(), nullptr);
}

TEST_F(AudioManagerTest, AFailedInitRetriesOnTheNoSoundOutput)
{
    CapturedLog log;
    StartTrace();
    // Without further arguments the fault hits one call, so the first init fails and the retry can
    // succeed.
    FMOD::Kestu_InjectFault("System::init", FMOD_ERR_OUTPUT_INIT);
    StartManager();
    EXPECT_EQ(log.CountContaining("FMOD failed to initialize the output device, attempting to initialize the null output."), 1u);
    // The three searches are chained, each starting at the previous hit: init, then the switch of
    // output, then init again.
    const int first = TraceIndex("System::init");
    const int fallback = TraceIndex("System::setOutput(2)", first);
    EXPECT_GT(fallback, first);
    EXPECT_GT(TraceIndex("System::init", fallback), fallback);
    EXPECT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_FALSE(manager->m_DisableAudio);
}

// Unlike a failed init, this error gets no second attempt. The system is given up and
// m_DisableAudio is set, while the kit error stays readable through GetLastKitError.
TEST_F(AudioManagerTest, AFailureInsideTheOutputStartDisablesAudioForTheRun)
{
    CapturedLog log;
    FMOD::Kestu_InjectFault("System::setSoftwareChannels", FMOD_ERR_INVALID_PARAM);
    StartManager();
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    EXPECT_TRUE(manager->m_DisableAudio);
    EXPECT_EQ(manager->GetLastKitError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(log.CountContaining(std::string("FMOD failed to set software channel count ... ") + FMOD_ErrorString(FMOD_ERR_INVALID_PARAM)), 1u);
    // Applying the settings again starts nothing.
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
}

// The system object survives this failure but the sound manager is never made, so a non-null
// GetFMODSystem does not prove that audio is running.
TEST_F(AudioManagerTest, AFailureBeforeTheOutputKeepsTheSystemAndReportsWithTheMessage)
{
    CapturedLog log;
    // The extra arguments keep the fault in force beyond the first call; the restart has to fail
    // too for the log to hold two messages.
    FMOD::Kestu_InjectFault("System::setStreamBufferSize", FMOD_ERR_MEMORY, 1, -1);
    StartManager();
    EXPECT_NE(manager->GetFMODSystem(), nullptr) << "made but not initialised";
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_EQ(manager->GetLastKitErrorText(), FMOD_ErrorString(FMOD_ERR_MEMORY));
    // The configuration still differs from the settings: one restart, which fails the same way.
    EXPECT_EQ(log.CountContaining(std::string("FMOD failed to initialize ... ") + FMOD_ErrorString(FMOD_ERR_MEMORY)), 2u);
}

TEST_F(AudioManagerTest, IdenticalSettingsReapplyVolumeAChangedConfigurationRestartsAndRaisesTheEvent)
{
    StartManager();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&CountConfigurationEvent);
    s_ConfigurationEvents = 0;
    FMOD::System* system = manager->GetFMODSystem();

    // Volume is not part of the configuration that decides on a restart. Changing it alone
    // rewrites the group volume and the 3D settings on the running system and raises no event.
    StartTrace();
    manager->m_Volume = 0.25f;
    manager->AwakeAfterLoad(0);
    EXPECT_FALSE(Traced("System::close()"));
    EXPECT_TRUE(Traced("ChannelGroup::setVolume(0.25)"));
    EXPECT_TRUE(Traced("System::set3DSettings(0, 1, 1)"));
    EXPECT_EQ(s_ConfigurationEvents, 0);

    // A new trace for the second half, so that its calls are looked for separately from those of
    // the volume change.
    StartTrace();
    // The real voice count is part of the active configuration, so changing it makes the next
    // AwakeAfterLoad close and start the system again.
    manager->m_RealVoiceCount = 16;
    manager->AwakeAfterLoad(0);
    EXPECT_TRUE(Traced("System::close()"));
    EXPECT_TRUE(Traced("System::setSoftwareChannels(16)"));
    // Pointers to the system taken before a restart still match it afterwards, because it is
    // closed and initialised again in place.
    EXPECT_EQ(manager->GetFMODSystem(), system) << "the restart keeps the system object";
    EXPECT_EQ(manager->GetActiveConfiguration().realVoiceCount, 16);
    EXPECT_EQ(s_ConfigurationEvents, 1);
    // The registry is global and outlives this test; a callback left in it would go on counting in
    // later ones.
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&CountConfigurationEvent);
}

// Raises the event again from inside itself, as a script that sets the configuration would.
void RaiseAgain()
{
    ++s_ConfigurationEvents;
    AudioManager& manager = GetAudioManager();
    manager.m_ConfigurationChanged = true;
    manager.RaiseConfigurationChanged();
}

// The test's own raise calls RaiseAgain (count 1), whose raise calls it again (count 2), and the
// third raise logs the error without calling anyone. That is why two events are expected and not
// three.
TEST_F(AudioManagerTest, TheConfigurationEventStopsAtItsThirdNestingWithAnError)
{
    StartManager();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&RaiseAgain);
    s_ConfigurationEvents = 0;
    CapturedLog log;
    manager->m_ConfigurationChanged = true;
    manager->RaiseConfigurationChanged();
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&RaiseAgain);
    EXPECT_EQ(s_ConfigurationEvents, 2);
    EXPECT_EQ(log.CountContaining("It appears that OnAudioConfigurationChanged is being called recursively"), 1u);
    // The depth has to unwind completely; a remainder would bring later, unrelated raises closer
    // to the limit.
    EXPECT_EQ(manager->m_ConfigurationChangedDepth, 0);
}

TEST_F(AudioManagerTest, SelectingTheDriverInUseCallsNoSetDriver)
{
    StartManager();
    char name[64];
    FMOD_GUID guid{};
    ASSERT_EQ(manager->GetFMODSystem()->getDriverInfo(0, name, sizeof(name), &guid), FMOD_OK);
    uint8_t bytes[16];
    // SelectOutputDriver takes the GUID as 16 raw bytes, so the struct is copied over bytewise.
    std::memcpy(bytes, &guid, 16);
    StartTrace();
    EXPECT_TRUE(manager->SelectOutputDriver(bytes));
    EXPECT_EQ(TraceIndex("System::setDriver"), -1);
    EXPECT_FALSE(manager->m_ConfigurationChanged);

    // An unknown device is not found; the zero GUID selects the default driver.
    uint8_t unknown[16] = {1, 2, 3};
    EXPECT_FALSE(manager->SelectOutputDriver(unknown));
    const uint8_t zero[16] = {};
    EXPECT_TRUE(manager->SelectOutputDriver(zero));
    // Driver 0 was found to be in use above, yet the zero GUID still issues a setDriver call: the
    // shortcut applies to a GUID that names the driver.
    EXPECT_TRUE(Traced("System::setDriver(0)"));
}

TEST_F(AudioManagerTest, ADeviceListChangeRaisesTheEventFromUpdate)
{
    StartManager();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&CountConfigurationEvent);
    s_ConfigurationEvents = 0;
    // The system argument is null, so the callback has to find the manager without it.
    EXPECT_EQ(SystemCallback(nullptr, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(s_ConfigurationEvents, 0) << "the callback only sets flags";
    EXPECT_TRUE(manager->m_DeviceWasChanged);
    // The event is raised here, on the caller's thread, and the raise clears
    // m_ConfigurationChanged so that it is not repeated by the next update.
    manager->Update();
    EXPECT_EQ(s_ConfigurationEvents, 1);
    EXPECT_FALSE(manager->m_ConfigurationChanged);
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&CountConfigurationEvent);

    // Type 7 refuses a second command datum.
    int datum = 0;
    EXPECT_EQ(SystemCallback(nullptr, static_cast<FMOD_SYSTEM_CALLBACKTYPE>(7), nullptr, &datum), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(SystemCallback(nullptr, static_cast<FMOD_SYSTEM_CALLBACKTYPE>(7), nullptr, nullptr), FMOD_OK);
}

TEST_F(AudioManagerTest, PausedTimeIsBankedOnceAndOnePauseFlagKeepsThePause)
{
    StartManager();
    FMOD::System* system = manager->GetFMODSystem();
    // Moves the clock off zero so that the recorded pause start can be told from the cleared
    // value; a start at zero has its own test.
    FMOD::Kestu_MixBlocks(system, 3);
    manager->SetApplicationPause(true);
    const uint64_t start = manager->m_PauseStartDSPClock;
    EXPECT_EQ(start, 3u * kTestBlockLength);
    // The block count is an integer division, so the 24000 expected below requires a block length
    // that divides 24000 evenly.
    FMOD::Kestu_MixBlocks(system, 24000 / kTestBlockLength);
    manager->SetApplicationPause(false);
    // Resuming adds the clock minus the pause start to the bank and then clears the start.
    EXPECT_EQ(manager->m_PausedDSPTicks, 24000u);
    EXPECT_EQ(manager->m_PauseStartDSPClock, 0u);

    // Two overlapping pauses form one span, from the first flag set to the last one cleared. The
    // two blocks mixed here are banked once, not once per flag.
    manager->SetApplicationPause(true);
    manager->SetListenerPause(true);
    const uint64_t second = manager->m_PauseStartDSPClock;
    FMOD::Kestu_MixBlocks(system, 2);
    manager->SetApplicationPause(false);
    EXPECT_EQ(manager->m_PauseStartDSPClock, second) << "the listener pause still holds";
    EXPECT_TRUE(manager->IsPaused(false));
    // With true as its argument IsPaused leaves the listener pause out, and the application pause
    // has already ended.
    EXPECT_FALSE(manager->IsPaused(true));
    manager->SetListenerPause(false);
    EXPECT_EQ(manager->m_PausedDSPTicks, 24000u + 2u * kTestBlockLength);
}

// A pause start of 0 is also the cleared value, so the start alone cannot tell whether a pause is
// running. A second pause that kept the old start would bank 7 more blocks and reach 12 instead of
// 7.
TEST_F(AudioManagerTest, APauseThatBeginsAtClockZeroIsBanked)
{
    StartManager();
    ASSERT_EQ(manager->GetDSPClock(), 0u);
    manager->SetApplicationPause(true);
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 5);
    manager->SetApplicationPause(false);
    EXPECT_EQ(manager->m_PausedDSPTicks, 5u * kTestBlockLength);
    manager->SetApplicationPause(true);
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 2);
    manager->SetApplicationPause(false);
    EXPECT_EQ(manager->m_PausedDSPTicks, 7u * kTestBlockLength) << "the second pause starts a new span";
}

TEST_F(AudioManagerTest, TheMasterUnitCountsTheClockAndUpdateSetsTheStatus)
{
    StartManager();
    // The clock info is global and may already hold a count, so the difference is compared; the
    // manager's own clock is checked as an absolute value.
    const uint64_t before = GetDSPClockInfo().dspClock;
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 5);
    EXPECT_EQ(GetDSPClockInfo().dspClock - before, 5u * kTestBlockLength);
    EXPECT_EQ(manager->GetDSPClock(), 5u * kTestBlockLength);
    manager->Update();
    // Only the two lowest status bits are compared; the others may hold anything.
    EXPECT_EQ(GetDSPClockInfo().status & 3u, 1u);
    EXPECT_EQ(GetDSPClockInfo().sampleRate, kTestSampleRate);
}

// A source as the manager sees it: records its scheduled start.
class RecordingSource : public AudioManagerEntry
{
public:
    void ApplyScheduledStart(uint64_t start) override { starts.push_back(start); }
    void RefreshPauseState() override { ++refreshes; }
    // Keeps all the starts instead of the latest, so both a missing and a doubled call show up in
    // the size.
    std::vector<uint64_t> starts;
    int refreshes = 0;
};

// The sign of the time picks its meaning. Zero means no scheduled start; -0.5 means half a second
// from now, 24000 ticks after the 48 blocks already mixed; 2.0 is an absolute time, 96000 ticks
// plus the 100 banked paused ticks. The relative start does not add the banked ticks.
TEST_F(AudioManagerTest, ScheduledStartsBecomeDSPClockTimes)
{
    StartManager();
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 48);
    manager->m_PausedDSPTicks = 100;
    RecordingSource now, later, absolute;
    manager->ScheduleSource(now, 0.0);
    manager->ScheduleSource(later, -0.5);
    manager->ScheduleSource(absolute, 2.0);
    manager->ProcessScheduledSources();
    EXPECT_TRUE(now.starts.empty());
    EXPECT_FALSE(now.m_HasScheduledStart);
    ASSERT_EQ(later.starts.size(), 1u);
    EXPECT_EQ(later.starts[0], 48u * kTestBlockLength + 24000u);
    ASSERT_EQ(absolute.starts.size(), 1u);
    EXPECT_EQ(absolute.starts[0], 96000u + 100u);
    // Processing moves a source from the schedule list to the manager's list, even one without a
    // scheduled start. The sources are locals with embedded list nodes, so they must be unlinked
    // before they go out of scope.
    for (RecordingSource* source : {&now, &later, &absolute})
    {
        EXPECT_TRUE(source->m_ManagerNode.IsInList());
        EXPECT_FALSE(source->m_ScheduleNode.IsInList());
        EXPECT_EQ(source->refreshes, 1);
        manager->RemoveSource(*source);
    }
}
} // namespace

namespace
{
TEST_F(AudioManagerTest, TheOutputIsGivenTheSessionRecordOfThePlayerSettings)
{
    // Without player settings: mix with other audio, no forced speaker.
    StartManager();
    // The record is a 32-bit category followed by four single-byte fields; the category is copied
    // out because a byte array has no guaranteed alignment for it.
    uint8_t record[8] = {};
    ASSERT_EQ(FMOD::Kestu_GetExtraDriverData(manager->GetFMODSystem(), record), FMOD_OK);
    uint32_t category = 0;
    std::memcpy(&category, record, 4);
    EXPECT_EQ(category, 1u);
    EXPECT_EQ(record[4], 0);
    EXPECT_EQ(record[5], 1) << "mixes with other audio";
    EXPECT_EQ(record[6], 0);
    EXPECT_EQ(record[7], 0);
}

TEST_F(AudioManagerTest, KitMemoryGoesToTheLabelOfItsKind)
{
    struct Case
    {
        FMOD_MEMORY_TYPE type;
        MemoryLabel label;
    };
    // Types that match no listed kind, such as 3 and 0x20, fall to the general label. 0x10004
    // loses its upper half and is looked up as 4, the sample data type.
    const Case cases[] = {{FMOD_MEMORY_NORMAL, kMemFMOD},           {FMOD_MEMORY_STREAM_FILE, kMemFMODStream},
                          {FMOD_MEMORY_STREAM_DECODE, kMemFMODStream}, {FMOD_MEMORY_SAMPLEDATA, kMemFMODSample},
                          {FMOD_MEMORY_DSP_OUTPUTBUFFER, kMemFMODExtraDSP}, {3, kMemFMOD},
                          {0x10004, kMemFMODSample} /* only the low 16 bits count */, {0x20, kMemFMOD}};
    for (const Case& c : cases)
        EXPECT_EQ(KitMemoryLabel(c.type), c.label) << c.type;
    void* block = KitAlloc(100, FMOD_MEMORY_SAMPLEDATA, "test");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // Growing from 100 to 5000 bytes may move the block, so the old pointer is overwritten at
    // once. The type is the same in all three calls, which keeps the block under one label.
    block = KitRealloc(block, 5000, FMOD_MEMORY_SAMPLEDATA, "test");
    ASSERT_NE(block, nullptr);
    KitFree(block, FMOD_MEMORY_SAMPLEDATA, "test");
}
} // namespace
