#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <string>

#include "Tests/Support/AudioKitMemorySystem.h"

TEST(AudioKitErrors, EveryCodeHasItsTextAndLargerCodesAreUnknown)
{
    for (int code = 0; code <= 95; ++code)
    {
        const char* text = FMOD_ErrorString(static_cast<FMOD_RESULT>(code));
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
    bool mute = false;
    group->getMute(&mute);
    EXPECT_TRUE(mute) << "a faulted call does nothing";
    EXPECT_EQ(group->setMute(false), FMOD_OK);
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
        int drivers = -1;
        system->getNumDrivers(&drivers);
        EXPECT_EQ(drivers, c.drivers);
        ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        // Without a supplied clock nothing is mixed; each 1/60 s makes 800 frames due.
        system->update();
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
        system->release();
        GTEST_SKIP() << "no SDL2 audio device";
    }
    char name[256] = {};
    FMOD_GUID first{}, again{};
    ASSERT_EQ(system->getDriverInfo(0, name, sizeof(name), &first), FMOD_OK);
    system->getDriverInfo(0, nullptr, 0, &again);
    EXPECT_EQ(std::memcmp(&first, &again, sizeof(first)), 0) << "the GUID follows the name";
    ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(FMOD::Kestu_MixBlocks(system, 1), FMOD_ERR_UNSUPPORTED);
    system->update();
    system->release();
}
