/*
 * Checks what ConnectionReset leaves in a TransportConnection, and also the transport clock and
 * random generator. Time comes from a source the tests install, which reads a double in seconds,
 * so the millisecond stamps can be compared exactly. Fields are first given odd values, since a
 * new connection could already hold the expected ones.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Network/TransportClock.h"
#include "Runtime/Network/TransportConnection.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
double FixedClock(void* seconds) { return *static_cast<double*>(seconds); }

class ConnectionResetTest : public ::testing::Test
{
protected:
    void SetUp() override { SetStartupClockSource(&FixedClock, &m_Now); }
    // The source holds a pointer to m_Now, so it is taken out before the fixture and its member
    // are gone.
    void TearDown() override { SetStartupClockSource(nullptr, nullptr); }

    double m_Now = 12.5;
};

TEST_F(ConnectionResetTest, TheSizeFieldFollowsTheHostModeAndStaysAtSixOutsideOneToFour)
{
    const struct
    {
        uint8_t mode;
        uint16_t sizeField;
    } cases[] = {{0, 6}, {1, 12}, {2, 16}, {3, 20}, {4, 24}, {5, 6}, {255, 6}};
    for (const auto& c : cases)
    {
        TransportHostConfig config;
        config.mode = c.mode;
        TransportConnection connection(config);
        // The 99 proves that the reset writes the field. For modes 1 to 4 the result is 8 + 4 *
        // mode, so mode 3 gives 20; the other modes fall back to 6.
        connection.sizeField = 99;
        ConnectionReset(connection, config);
        EXPECT_EQ(connection.sizeField, c.sizeField) << "mode " << int(c.mode);
        EXPECT_EQ(connection.mode, c.mode);
        EXPECT_EQ(connection.mode8, c.mode);
    }
}

TEST_F(ConnectionResetTest, AResetConnectionIsFreshActiveAndDatedBack)
{
    TransportHostConfig config;
    config.mode = 2;
    config.channelCount = 3;
    TransportConnection connection(config);
    connection.sequence = 7;
    connection.acknowledged = 9;
    connection.counters[131] = 5;
    connection.window[3] = 0;
    connection.inFlight = 4;
    connection.statistics.packetsSent = 11;
    connection.channels.GetChannels()[2].nextSend = 40;
    connection.receivedFragmentBytes = 4;
    connection.pendingBuffer = static_cast<uint8_t*>(KESTU_MALLOC(kMemQelm, 32));

    ConnectionReset(connection, config);

    EXPECT_EQ(connection.lastAcknowledgedMarker, -1);
    EXPECT_EQ(connection.lastReceivedMarker, -1);
    EXPECT_EQ(connection.resendMarker, -1);
    EXPECT_EQ(connection.sequence, 0);
    EXPECT_EQ(connection.acknowledged, 0);
    // Now is 12.5 s, or 12500 ms; both stamps lie 1500 ms back, at 11000, while the start time is
    // not moved.
    EXPECT_EQ(connection.lastSendTimeMs, 12500u - 1500u);
    EXPECT_EQ(connection.lastReceiveTimeMs, 12500u - 1500u);
    EXPECT_EQ(connection.startTimeMs, 12500u);
    const uint8_t zeros[kTransportConnectionCounterBytes] = {};
    EXPECT_EQ(std::memcmp(connection.counters, zeros, sizeof(zeros)), 0);
    for (uint32_t word : connection.window)
        EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_EQ(connection.receivedFragments.size(), 32u);
    EXPECT_EQ(connection.channels.GetChannels().size(), 3u);
    EXPECT_EQ(connection.channels.GetChannels()[2].nextSend, 0);
    EXPECT_EQ(connection.pendingBuffer, nullptr);
    EXPECT_TRUE(connection.active);
    EXPECT_EQ(connection.inFlight.load(), 0);
    EXPECT_EQ(connection.statistics.packetsSent, 0u);
    EXPECT_EQ(connection.pendingSendChannel, 255);
    EXPECT_EQ(connection.state, 3);
}

TEST(TransportClock, TimeIsMillisecondsSinceStartUpCutToAnInteger)
{
    double now = 3.0019;
    SetStartupClockSource(&FixedClock, &now);
    // 3.0019 s is 3001.9 ms, cut to 3001 where rounding would give 3002.
    EXPECT_EQ(GetTransportTimeMs(), 3001u);
    SetStartupClockSource(nullptr, nullptr);
}

TEST(TransportClock, TheGeneratorSeedsFromSecondsAndShiftsItsFourWords)
{
    TransportRandomState state = TransportRandomState::FromSeed(1);
    EXPECT_EQ(state.s[1], 1812433254u);
    // A call to Next moves the state on, so these values hold in this order, counted from the
    // seed.
    EXPECT_EQ(state.Next(), 0xdbfff5aau);
    EXPECT_EQ(state.Next(), 0x8be31b0au);
    EXPECT_EQ(state.Next(), 0xacd72a7au);
}
}
