/*
 * Exercises the audio kit's FMOD interface from the outside: error texts and constant values, the
 * call trace and fault injection, and how the mix clock moves under each output type. Apart from
 * the error test, each test builds its own system, either through MemorySystem or with
 * System_Create and a matching release. The outputs differ in who drives the mixing: the no-sound
 * and WAV-writer outputs move only when Kestu_AdvanceClock is followed by update, while the SDL
 * output is driven by its device thread. The last test runs a whole start-up and shut-down twice
 * on one system object.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>

#include "Tests/Support/AudioKitMemorySystem.h"

TEST(AudioKitErrors, EveryCodeHasItsTextAndLargerCodesAreUnknown)
{
    for (int code = 0; code <= 95; ++code)
    {
        const char* text = FMOD_ErrorString(static_cast<FMOD_RESULT>(code));
        // This has to be an ASSERT, because strlen and the string comparison below would read
        // through a null text.
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::strlen(text), 5u) << code;
        EXPECT_STRNE(text, "Unknown error.") << code;
    }
    EXPECT_STREQ(FMOD_ErrorString(static_cast<FMOD_RESULT>(96)), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(static_cast<FMOD_RESULT>(-1)), "Unknown error.");
    // The codes the engine tells apart.
    static_assert(FMOD_ERR_CHANNEL_ALLOC == 10 && FMOD_ERR_FILE_BAD == 19 && FMOD_ERR_FILE_COULDNOTSEEK == 20 && FMOD_ERR_FILE_EOF == 22 &&
                  FMOD_ERR_FILE_NOTFOUND == 23 && FMOD_ERR_FORMAT == 25 && FMOD_ERR_INTERNAL == 33 && FMOD_ERR_INVALID_FLOAT == 35 &&
                  FMOD_ERR_INVALID_HANDLE == 36 && FMOD_ERR_INVALID_PARAM == 37 && FMOD_ERR_MEMORY == 43 && FMOD_ERR_NOTREADY == 54 &&
                  FMOD_ERR_OUTPUT_INIT == 60 && FMOD_ERR_UNSUPPORTED == 80);
    // The combined flags are checked as whole numbers because callers see only the sum. Swapping
    // FMOD_SOFTWARE for FMOD_HARDWARE moves 0x52 to 0x32, so the two flags must be the separate
    // bits 0x40 and 0x20.
    static_assert((FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE) == 0x52 && (FMOD_LOOP_NORMAL | FMOD_3D | FMOD_HARDWARE) == 0x32 &&
                  (FMOD_MPEGSEARCH | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF) == 0x8051 &&
                  (FMOD_IGNORETAGS | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF) == 0x2000051);
}

TEST(AudioKitTrace, CallsAreTracedAndFaultsInjectedByName)
{
    MemorySystem kit;
    FMOD::ChannelGroup* group = nullptr;
    FMOD::Kestu_SetTraceEnabled(true);
    FMOD::Kestu_ClearTrace();
    kit.system->createChannelGroup("traced", &group);
    group->setVolume(0.25f);
    // Calls made while tracing is off leave no entry, but entries already recorded stay readable.
    // The setVolume(0.5f) below is therefore absent, the count is 2, and index 2, one past the
    // end, gives null.
    FMOD::Kestu_SetTraceEnabled(false);
    group->setVolume(0.5f);
    ASSERT_EQ(FMOD::Kestu_GetTraceCount(), 2);
    EXPECT_STREQ(FMOD::Kestu_GetTraceEntry(0), "System::createChannelGroup(traced)");
    EXPECT_STREQ(FMOD::Kestu_GetTraceEntry(1), "ChannelGroup::setVolume(0.25)");
    EXPECT_EQ(FMOD::Kestu_GetTraceEntry(2), nullptr);

    // The second call fails, twice; then calls pass again.
    FMOD::Kestu_InjectFault("ChannelGroup::setMute", FMOD_ERR_NOTREADY, 2, 2);
    EXPECT_EQ(group->setMute(true), FMOD_OK);
    EXPECT_EQ(group->setMute(false), FMOD_ERR_NOTREADY);
    EXPECT_EQ(group->setMute(false), FMOD_ERR_NOTREADY);
    // The first setMute(true) went through and both failed calls asked for false, so reading true
    // here shows that a fault stops the call before it changes the group. The getter has another
    // name and is not affected.
    bool mute = false;
    group->getMute(&mute);
    EXPECT_TRUE(mute) << "a faulted call does nothing";
    EXPECT_EQ(group->setMute(false), FMOD_OK);
    // A start of 1 hits the very next call, and a count of -1 never runs out. Three failures in a
    // row are checked, and only Kestu_ClearFaults lets setPaused succeed again.
    FMOD::Kestu_InjectFault("ChannelGroup::setPaused", FMOD_ERR_INTERNAL, 1, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group->setPaused(true), FMOD_ERR_INTERNAL);
    FMOD::Kestu_ClearFaults();
    EXPECT_EQ(group->setPaused(true), FMOD_OK);
}

TEST(AudioKitOutputs, DriversAndClockOfEachOutput)
{
    struct Case
    {
        FMOD_OUTPUTTYPE type;
        int drivers;
    };
    for (Case c : {Case{FMOD_OUTPUTTYPE_NOSOUND, 0}, Case{FMOD_OUTPUTTYPE_WAVWRITER, 1}})
    {
        FMOD::System* system = nullptr;
        FMOD::System_Create(&system);
        system->setOutput(c.type);
        // Starts at -1 so that the expected 0 of the no-sound output can't be mistaken for a value
        // that was never written.
        int drivers = -1;
        system->getNumDrivers(&drivers);
        EXPECT_EQ(drivers, c.drivers);
        ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        // Without a supplied clock nothing is mixed; each 1/60 s makes 800 frames due.
        system->update();
        // Preset to 1 for the same reason: only a real write can make it 0. The high word is not
        // asked for, since the counts here fit in 32 bits.
        unsigned lo = 1;
        system->getDSPClock(nullptr, &lo);
        EXPECT_EQ(lo, 0u);
        for (int i = 0; i < 60; ++i)
        {
            FMOD::Kestu_AdvanceClock(system, 1.0 / 60.0);
            system->update();
            system->update(); // a second update in the frame mixes nothing more
        }
        system->getDSPClock(nullptr, &lo);
        // Sixty steps of 800 frames make 48000 frames due. Mixing goes in blocks of 1024, and
        // 48000 / 1024 is 46 whole blocks (47104 frames) with 896 frames still waiting, so the
        // clock stops at 46 blocks and not at 48000.
        EXPECT_EQ(lo, 46u * 1024u);
        system->release();
    }
}

TEST(AudioKitOutputs, SdlDeviceMixesInRealTimeWhenADeviceIsThere)
{
    // SDL's dummy device stands in for a sound card on machines without one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_SDL2);
    int drivers = 0;
    system->getNumDrivers(&drivers);
    if (drivers == 0)
    {
        // GTEST_SKIP returns from the test at once, so the system must be released before it.
        system->release();
        GTEST_SKIP() << "no SDL2 audio device";
    }
    char name[256] = {};
    FMOD_GUID first{}, again{};
    ASSERT_EQ(system->getDriverInfo(0, name, sizeof(name), &first), FMOD_OK);
    // The name may be left out with a null buffer of length 0. The GUID must still come out the
    // same as in the first call.
    system->getDriverInfo(0, nullptr, 0, &again);
    EXPECT_EQ(std::memcmp(&first, &again, sizeof(first)), 0) << "the GUID follows the name";
    ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    // Stepping blocks by hand is refused on this output, because the device thread already decides
    // when a block is mixed.
    EXPECT_EQ(FMOD::Kestu_MixBlocks(system, 1), FMOD_ERR_UNSUPPORTED);
    // The device's own thread asks for blocks: the mix clock moves by whole
    // blocks without anyone stepping it.
    unsigned int blockLength = 0;
    ASSERT_EQ(system->getDSPBufferSize(&blockLength, nullptr), FMOD_OK);
    ASSERT_GT(blockLength, 0u);
    uint64_t clock = 0;
    // The loop ends at the first clock value above zero. The 20 seconds only bound the wait on a
    // slow machine, and running out of time shows up as the failed expectation after the loop, not
    // as a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (clock == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system->update();
        unsigned int hi = 0, lo = 0;
        ASSERT_EQ(system->getDSPClock(&hi, &lo), FMOD_OK);
        // The clock comes as two 32-bit halves. The high half must be widened before the shift,
        // since shifting a 32-bit value by 32 is undefined.
        clock = (static_cast<uint64_t>(hi) << 32) | lo;
    }
    EXPECT_GE(clock, blockLength) << "no block was mixed";
    EXPECT_EQ(clock % blockLength, 0u) << "the clock moves by whole blocks";
    system->release();
}

namespace
{
// These three callbacks belong together: a block from TestAlloc may be resized by TestRealloc and
// ends in TestFree, so all of them must use the same C heap.
void* TestAlloc(unsigned int size, FMOD_MEMORY_TYPE, const char*) { return std::malloc(size); }
void* TestRealloc(void* p, unsigned int size, FMOD_MEMORY_TYPE, const char*) { return std::realloc(p, size); }
void TestFree(void* p, FMOD_MEMORY_TYPE, const char*) { std::free(p); }
float UnitRolloff(FMOD_CHANNEL*, float) { return 1.0f; }
// Copies length frames of inch interleaved channels, so 1024 stereo frames are 2048 floats. The
// output channel count is ignored, so out must have room for as many channels as in.
FMOD_RESULT PassThrough(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int inch, int)
{
    std::memcpy(out, in, sizeof(float) * length * static_cast<unsigned>(inch));
    return FMOD_OK;
}
} // namespace

TEST(AudioKitOutputs, TheEngineStartUpAndRestartSucceedCallByCall)
{
    // FMOD wants its allocator set before any system exists, so this comes ahead of System_Create.
    ASSERT_EQ(FMOD::Memory_Initialize(nullptr, 0, TestAlloc, TestRealloc, TestFree, FMOD_MEMORY_ALL), FMOD_OK);
    FMOD_DEBUGLEVEL level = 1;
    ASSERT_EQ(FMOD::Debug_GetLevel(&level), FMOD_OK);
    ASSERT_EQ(FMOD::Debug_SetLevel(0x09000000), FMOD_OK);
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    unsigned version = 0;
    ASSERT_EQ(system->getVersion(&version), FMOD_OK);
    ASSERT_EQ(system->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES), FMOD_OK);
    ASSERT_EQ(system->set3DRolloffCallback(UnitRolloff), FMOD_OK);
    // The settings above are made once and must carry over a close. Everything inside the loop is
    // repeated on the same system object, so the second round proves that close leaves it ready
    // for a new init.
    for (int start = 0; start < 2; ++start)
    {
        int drivers = -1;
        ASSERT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
        if (drivers == 0)
        {
            ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
        }
        int driver = -1;
        FMOD_CAPS caps = 0;
        FMOD_SPEAKERMODE speakers = FMOD_SPEAKERMODE_RAW;
        ASSERT_EQ(system->getDriver(&driver), FMOD_OK);
        ASSERT_EQ(system->getDriverCaps(driver, &caps, nullptr, &speakers), FMOD_OK);
        // The speaker mode, buffer size, software format and channel count must be set before
        // init. Buffer size and format are read first and written back, so the kit has to accept
        // its own defaults.
        ASSERT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), FMOD_OK);
        unsigned length = 0;
        int buffers = 0;
        ASSERT_EQ(system->getDSPBufferSize(&length, &buffers), FMOD_OK);
        ASSERT_EQ(system->setDSPBufferSize(length, buffers), FMOD_OK);
        int rate = 0;
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_NOINTERP;
        ASSERT_EQ(system->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr), FMOD_OK);
        ASSERT_EQ(system->setSoftwareFormat(rate, format, 0, 8, resampler), FMOD_OK);
        ASSERT_EQ(system->setSoftwareChannels(32), FMOD_OK);
        uint8_t extra[8] = {1, 0, 0, 0, 0, 1, 0, 0};
        ASSERT_EQ(system->init(512, FMOD_INIT_NORMAL, extra), FMOD_OK);

        FMOD::ChannelGroup* master = nullptr;
        ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
        // Value initialization leaves every callback but read null, so the unit has to work
        // without create, release or parameter callbacks.
        FMOD_DSP_DESCRIPTION description{};
        std::strcpy(description.name, "MasterDSP");
        description.read = PassThrough;
        FMOD::DSP* masterDSP = nullptr;
        ASSERT_EQ(system->createDSP(&description, &masterDSP), FMOD_OK);
        ASSERT_EQ(master->addDSP(masterDSP, nullptr), FMOD_OK);
        FMOD::ChannelGroup* groups[4] = {};
        const char* names[4] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(system->createChannelGroup(names[i], &groups[i]), FMOD_OK);
        // Builds two chains under the master group: groups[0] holds groups[1], and groups[2] holds
        // groups[3].
        ASSERT_EQ(master->addGroup(groups[0]), FMOD_OK);
        ASSERT_EQ(groups[0]->addGroup(groups[1]), FMOD_OK);
        ASSERT_EQ(master->addGroup(groups[2]), FMOD_OK);
        ASSERT_EQ(groups[2]->addGroup(groups[3]), FMOD_OK);

        // The reverb re-routing walk: every step answers.
        ASSERT_EQ(system->update(), FMOD_OK);
        FMOD::DSP* head = nullptr;
        FMOD::DSP* parent = nullptr;
        FMOD::DSP* target = nullptr;
        ASSERT_EQ(master->getDSPHead(&head), FMOD_OK);
        // The walk starts at the master group's head. Its output is the unit added above, which
        // shows that addDSP placed masterDSP after the head in signal flow.
        ASSERT_EQ(head->getOutput(0, &parent, nullptr), FMOD_OK);
        EXPECT_EQ(parent, masterDSP);
        ASSERT_EQ(head->getInput(0, &target, nullptr), FMOD_OK);
        // The same pointer is the object of the call and its result. That works because the object
        // is read before the call writes the new input, so target moves one unit deeper.
        ASSERT_EQ(target->getInput(0, &target, nullptr), FMOD_OK);
        int inputs = 0;
        ASSERT_EQ(parent->getNumInputs(&inputs), FMOD_OK);
        ASSERT_EQ(inputs, 1);
        char name[256];
        FMOD::DSP* input = nullptr;
        ASSERT_EQ(parent->getInput(0, &input, nullptr), FMOD_OK);
        ASSERT_EQ(input->getInfo(name, nullptr, nullptr, nullptr, nullptr), FMOD_OK);

        // Shut-down as the engine does it, then start again on the same system object.
        for (FMOD::ChannelGroup* group : {groups[0], groups[2], groups[1], groups[3]})
            ASSERT_EQ(group->release(), FMOD_OK);
        // Nothing takes the unit out of the master group first, so releasing it while it is still
        // attached must succeed.
        ASSERT_EQ(masterDSP->release(), FMOD_OK);
        ASSERT_EQ(system->close(), FMOD_OK);
    }
    ASSERT_EQ(system->release(), FMOD_OK);
    // Null callbacks put the default allocator back for later tests. This waits until the system
    // is released, so that memory from TestAlloc is not handed to another allocator.
    ASSERT_EQ(FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
}
