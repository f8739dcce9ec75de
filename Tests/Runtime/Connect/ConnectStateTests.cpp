#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "Runtime/Connect/ConnectIdentity.h"
#include "Runtime/Connect/ConnectState.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Settings/BuildSettings.h"

using namespace KestuEngine::Connect;

namespace
{
struct TransitionCase
{
    int32_t current;
    int32_t requested;
    ConnectTransitionFlags flags;
    int32_t entered;
};

constexpr ConnectTransitionFlags kDefault{};
constexpr ConnectTransitionFlags kDisabled{false, false, false};
constexpr ConnectTransitionFlags kAppliedSameSession{true, true, false};
constexpr ConnectTransitionFlags kAppliedNewSession{true, true, true};

TEST(ConnectState, TheTransitionTable)
{
    const TransitionCase cases[] = {
        // A request for the current state is refused everywhere.
        {kConnectUninitialized, kConnectUninitialized, kDefault, -1},
        {kConnectReady, kConnectReady, kDefault, -1},
        {kConnectStarted, kConnectStarted, kDefault, -1},
        {kConnectPaused, kConnectPaused, kDefault, -1},
        // Uninitialized and Stopped take only Initialized.
        {kConnectUninitialized, kConnectInitialized, kDefault, kConnectInitialized},
        {kConnectStopped, kConnectInitialized, kDefault, kConnectInitialized},
        {kConnectUninitialized, kConnectStarted, kDefault, -1},
        {kConnectUninitialized, kConnectStopped, kDefault, -1},
        {kConnectStopped, kConnectReady, kDefault, -1},
        {kConnectStopped, kConnectPaused, kDefault, -1},
        // Initialized: Started gets ready first, Paused is refused.
        {kConnectInitialized, kConnectStarted, kDefault, kConnectReady},
        {kConnectInitialized, kConnectPaused, kDefault, -1},
        {kConnectInitialized, kConnectReady, kDefault, kConnectReady},
        {kConnectInitialized, kConnectStopped, kDefault, kConnectStopped},
        // Ready starts only while the configuration allows it.
        {kConnectReady, kConnectStarted, kDefault, kConnectStarted},
        {kConnectReady, kConnectStarted, kDisabled, kConnectPaused},
        {kConnectReady, kConnectPaused, kDefault, kConnectPaused},
        {kConnectReady, kConnectStopped, kDefault, kConnectStopped},
        {kConnectReady, kConnectInitialized, kDefault, kConnectInitialized},
        // Started takes anything else.
        {kConnectStarted, kConnectPaused, kDefault, kConnectPaused},
        {kConnectStarted, kConnectReady, kDefault, kConnectReady},
        {kConnectStarted, kConnectStopped, kDefault, kConnectStopped},
        // Paused resumes straight into Started only for the same session
        // with a configuration applied.
        {kConnectPaused, kConnectStarted, kDefault, kConnectReady},
        {kConnectPaused, kConnectStarted, kAppliedSameSession, kConnectStarted},
        {kConnectPaused, kConnectStarted, kAppliedNewSession, kConnectReady},
        {kConnectPaused, kConnectStopped, kDefault, kConnectStopped},
        {kConnectPaused, kConnectReady, kDefault, kConnectReady},
        // Out-of-range states are refused.
        {kConnectStarted, 6, kDefault, -1},
        {kConnectStarted, -1, kDefault, -1},
        {7, kConnectInitialized, kDefault, -1},
    };
    for (const TransitionCase& c : cases)
        EXPECT_EQ(NextConnectState(c.current, c.requested, c.flags), c.entered)
            << "from " << c.current << " asking " << c.requested << " (enabled " << c.flags.configEnabled << ", applied "
            << c.flags.configApplied << ", changed " << c.flags.sessionChanged << ")";
}

TEST(ConnectIdentity, TheGUIDIsFourWordsMostSignificantDigitFirst)
{
    GUID guid;
    guid.data[0] = 0x0123abcdu;
    guid.data[1] = 0x00000001u;
    guid.data[2] = 0xfedcba98u;
    guid.data[3] = 0x80000000u;
    EXPECT_EQ(ConnectGUIDToHex(guid), "0123abcd00000001fedcba9880000000");
    EXPECT_EQ(ConnectGUIDToHex(GUID()), "00000000000000000000000000000000");
}

TEST(ConnectIdentity, TheApplicationIdFallsBackToTheLocalProject)
{
    EXPECT_EQ(ConnectAppId(core::string("0a1b-cloud"), core::string("ffee")), "0a1b-cloud");
    EXPECT_EQ(ConnectAppId(core::string(), core::string("00112233445566778899aabbccddeeff")), "local.00112233445566778899aabbccddeeff");
    EXPECT_EQ(ConnectAppId(core::string(), core::string()), "local.");
}

TEST(ConnectIdentity, OnlyTheThreeKnownInitialisationFlagsAreKept)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const auto& [given, kept] : cases)
        EXPECT_EQ(ConnectInitFlags(given), kept) << given;
}

TEST(ConnectIdentity, NoBuildSettingsGiveAnEmptyBuildGUID)
{
    ASSERT_EQ(GetBuildSettingsPtr(), nullptr);
    EXPECT_EQ(GetBuildGUID(), "");
}
} // namespace
