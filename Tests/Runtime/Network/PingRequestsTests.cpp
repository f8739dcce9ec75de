#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Runtime/Network/LocalAddressProbe.h"
#include "Runtime/Network/LocalIPAddresses.h"
#include "Runtime/Network/PingRequests.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Whether this system lets us open ICMP datagram sockets (its ping group
// range may leave every group out).
bool IcmpSocketsOpen()
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// Runs a ping on this thread and keeps the record for the test.
PingTime* PingHere(const char* ip)
{
    PingTime* record = PingTime::Create(ip);
    record->Retain();
    RunPing(record);
    return record;
}
} // namespace

TEST(PingRequestsTest, TheIPv4EchoRequestCarriesItsChecksum)
{
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet, false);
    const uint8_t head[] = {8, 0, 0x4E, 0x56, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(packet, head, sizeof head), 0);
    for (size_t i = 8; i < kEchoRequestSize; ++i)
        ASSERT_EQ(packet[i], 0x58) << i;
    EXPECT_EQ(InternetChecksum(packet, sizeof packet), 0) << "a packet with its checksum sums to zero";

    BuildEchoRequest(packet, true);
    const uint8_t head6[] = {128, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(packet, head6, sizeof head6), 0) << "the system fills in the ICMPv6 checksum";
}

TEST(PingRequestsTest, TheChecksumIsTheOnesComplementSumOfBigEndianWords)
{
    // The worked example of the checksum's definition: the sum is 0xDDF2.
    const uint8_t words[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(InternetChecksum(words, sizeof words), 0x220D);
    const uint8_t odd[] = {0x01};
    EXPECT_EQ(InternetChecksum(odd, sizeof odd), 0xFEFF) << "an odd last byte is the high half of a word";
}

TEST(PingRequestsTest, RunsThatCannotSendEndWithoutAResult)
{
    struct Case
    {
        const char* ip;
        const char* error;
    };
    const Case cases[] = {
        {"", "No IP present in PingTime structure."},
        {"::ffff:127.0.0.1", "Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses."},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        PingTime* record = PingHere(c.ip);
        EXPECT_FALSE(record->IsDone()) << c.ip;
        EXPECT_EQ(record->GetTime(), -1) << c.ip;
        EXPECT_EQ(log.CountContaining(c.error), 1u) << c.ip;
        record->Release();
    }
}

TEST(PingRequestsTest, ALoopbackPingAnswersOrTheSocketIsRefused)
{
    CapturedLog log;
    PingTime* record = PingHere("127.0.0.1");
    if (IcmpSocketsOpen())
    {
        EXPECT_TRUE(record->IsDone());
        EXPECT_GE(record->GetTime(), 0);
    }
    else
    {
        EXPECT_FALSE(record->IsDone());
        EXPECT_EQ(record->GetTime(), -1);
        EXPECT_EQ(log.CountContaining("Cannot open socket"), 1u);
    }
    record->Release();
}

TEST(LocalAddressProbeTest, AProbeThatCannotConnectFallsBackToTheFirstInterface)
{
    LocalIPAddressBuffer addresses = {};
    const int count = GetLocalIPAddresses(addresses);
    // A datagram socket may not connect to the broadcast address unless asked to.
    SetLocalAddressProbeTarget("255.255.255.255");
    EXPECT_EQ(GetLocalIP(), count > 0 ? core::string(addresses[0]) : core::string("0.0.0.0"));
    SetLocalAddressProbeTarget("127.0.0.1");
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
    SetLocalAddressProbeTarget(kDefaultLocalAddressProbeTarget);
}
