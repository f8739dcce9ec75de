/*
 * Covers the small network helpers: logging by debug level, collecting local IPv4 addresses,
 * resolving default hosts and switching facilitators. Address collection runs on a hand-built
 * interface list, so its results do not depend on the machine, apart from one loose check on the
 * real interfaces. The facilitator test uses in-memory peers and has to run the network until each
 * connection is made before it can check the next step.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Runtime/Network/FacilitatorSwitch.h"
#include "Runtime/Network/LocalIPAddresses.h"
#include "Runtime/Network/NetworkDefaultHosts.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Tests/PlatformLayer/RakNet/PeerTestSupport.h"
#include "Tests/Runtime/Network/NetworkDebugLevelScope.h"
#include "Tests/Support/CapturedLog.h"


TEST(NetworkLogging, DebugLevelGatesInfoAndDetail)
{
    struct Case
    {
        int level;
        bool info, detail;
    };
    // Level 0 lets neither through, level 1 adds info and level 2 adds detail. Errors and plain
    // messages are expected at every level, 0 included.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}})
    {
        NetworkDebugLevelScope scope(c.level);
        CapturedLog log;
        LogNetworkInfo(nullptr, "info %d", 7);
        LogNetworkDetail(nullptr, "detail %s", "x");
        LogNetworkError(nullptr, "error %d", 3);
        LogNetworkMessage(nullptr, "plain %d", 4);
        EXPECT_EQ(log.CountContaining("info 7"), c.info ? 1u : 0u) << c.level;
        EXPECT_EQ(log.CountContaining("detail x"), c.detail ? 1u : 0u) << c.level;
        ASSERT_EQ(log.CountContaining("error 3"), 1u) << c.level;
        // The severity has to survive as well: an error is logged as an error, a plain message as
        // an ordinary log entry.
        for (const CapturedLog::Entry& e : log.Entries())
            if (e.message.find("error 3") != std::string::npos)
                EXPECT_EQ(e.type, kLogTypeError);
            else if (e.message.find("plain 4") != std::string::npos)
                EXPECT_EQ(e.type, kLogTypeLog);
        ASSERT_EQ(log.CountContaining("plain 4"), 1u) << c.level;
    }
}

namespace
{
// A fake interface list, built in order.
class FakeInterfaces
{
public:
    void Add(const char* name, const char* ipv4, bool up = true)
    {
        Item& item = m_Items.emplace_back();
        item.name = name;
        item.address.sin_family = AF_INET;
        inet_pton(AF_INET, ipv4, &item.address.sin_addr);
        item.up = up;
    }
    void AddIPv6(const char* name)
    {
        Item& item = m_Items.emplace_back();
        item.name = name;
        item.ipv6 = true;
    }
    // Links the items into the form getifaddrs returns. The result points into both vectors, so it
    // holds only until the next Add, AddIPv6 or List call.
    const ifaddrs* List()
    {
        // Sized in full before any address is taken, because growing it later would move the
        // entries that ifa_next points to.
        m_List.assign(m_Items.size(), ifaddrs{});
        for (size_t i = 0; i < m_Items.size(); ++i)
        {
            Item& item = m_Items[i];
            // Points at the item's own string, whose characters may move when m_Items grows; that
            // is why the list is built here and not while adding.
            m_List[i].ifa_name = item.name.data();
            m_List[i].ifa_flags = item.up ? IFF_UP : 0;
            item.address6.sin6_family = AF_INET6;
            m_List[i].ifa_addr = item.ipv6 ? reinterpret_cast<sockaddr*>(&item.address6) : reinterpret_cast<sockaddr*>(&item.address);
            m_List[i].ifa_next = i + 1 < m_Items.size() ? &m_List[i + 1] : nullptr;
        }
        // A null head is an empty list, as with getifaddrs.
        return m_List.empty() ? nullptr : m_List.data();
    }

private:
    struct Item
    {
        std::string name;
        sockaddr_in address{};
        sockaddr_in6 address6{};
        bool up = true;
        bool ipv6 = false;
    };
    std::vector<Item> m_Items;
    std::vector<ifaddrs> m_List;
};
} // namespace

TEST(LocalIPAddresses, LoopbackOnlyYieldsNone)
{
    FakeInterfaces fake;
    fake.Add("lo", "127.0.0.1");
    fake.AddIPv6("lo");
    LocalIPAddressBuffer addresses;
    EXPECT_EQ(CollectLocalIPAddresses(fake.List(), addresses), 0);
    // With nothing found, the first slot is an empty string.
    EXPECT_EQ(addresses[0][0], 0);
}

TEST(LocalIPAddresses, TwelveAddressesYieldTheFirstTenInOrder)
{
    FakeInterfaces fake;
    // The loopback, down and IPv6 entries, and the loopback after the fourth address, must be
    // skipped without using up a slot or breaking the order.
    fake.Add("lo", "127.0.0.1");
    fake.Add("down0", "192.168.9.9", false);
    fake.AddIPv6("eth0");
    for (int i = 1; i <= 12; ++i)
    {
        const std::string address = "10.0.0." + std::to_string(i);
        fake.Add("eth0", address.c_str());
        if (i == 4)
            fake.Add("lo", "127.0.0.1");
    }
    LocalIPAddressBuffer addresses;
    ASSERT_EQ(CollectLocalIPAddresses(fake.List(), addresses), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(addresses[i], ("10.0.0." + std::to_string(i + 1)).c_str());

    // The real machine: whatever it has, never loopback, never more than 10.
    const int count = GetLocalIPAddresses(addresses);
    EXPECT_LE(count, 10);
    for (int i = 0; i < count; ++i)
        EXPECT_STRNE(addresses[i], "127.0.0.1");
}

TEST(ResolveDefaultHost, ASetAddressWinsAndAnUnsetOneResolves)
{
    CapturedLog log;
    RakNet::SystemAddress configured;
    configured.SetBinaryAddress("10.0.0.1");
    configured.port = 23466;
    // The address is already set, so the host is ignored and both address and port stay as they
    // were.
    ResolveDefaultHost(configured, "127.0.0.1", "must not be reported");
    char text[32];
    configured.ToString(true, text, sizeof text);
    EXPECT_STREQ(text, "10.0.0.1|23466");

    RakNet::SystemAddress unset;
    // A binary address of 0 counts as unset. Only the address is filled in; the port 10746 is
    // kept.
    unset.binaryAddress = 0;
    unset.port = 10746;
    ResolveDefaultHost(unset, "127.0.0.1", "cannot resolve");
    unset.ToString(true, text, sizeof text);
    EXPECT_STREQ(text, "127.0.0.1|10746");

    // No default host is configured out of the box: resolving it fails.
    RakNet::SystemAddress none;
    none.binaryAddress = 0;
    ResolveDefaultHost(none, GetNetworkDefaultHosts().masterServerHost.c_str(), "Cannot resolve master server address");
    EXPECT_EQ(none.binaryAddress, 0u);
    EXPECT_EQ(log.CountContaining("Cannot resolve master server address"), 1u);
    // The failure above is logged with a capital C, so the lower-case text can only come from the
    // second call, which must succeed silently.
    EXPECT_EQ(log.CountContaining("must not be reported") + log.CountContaining("cannot resolve"), 0u);
}

TEST(FacilitatorSwitch, ReachesTheNewFacilitatorWhenConnectedToTheOld)
{
    InMemoryPeers net;
    // Peers are numbered in the order they are added: 0 is the old facilitator, 1 the new one and
    // 2 the manager. WithId takes these numbers.
    RakNet::RakPeer& oldFacilitator = net.Add(4, 4);
    RakNet::RakPeer& newFacilitator = net.Add(4, 4);
    RakNet::RakPeer& manager = net.Add(4, 0);
    RakNet::SystemAddress facilitator = oldFacilitator.GetInternalID();
    RakNet::SystemAddress previous;
    EXPECT_EQ(GetNetworkLocalPort(&manager), manager.GetInternalID().port);
    EXPECT_EQ(GetNetworkLocalPort(nullptr), 0);

    ASSERT_TRUE(manager.Connect("127.0.0.1", facilitator.port, nullptr, 0));
    // The switch reconnects only if the manager is connected to the current facilitator, so the
    // connection has to be up first.
    ASSERT_TRUE(net.RunUntil([&] { return manager.IsConnected(facilitator); }));
    // Stores the old address in previous and the new one in facilitator, leaves the old peer and
    // connects to the new one.
    ChangeFacilitatorAddress(manager, facilitator, previous, newFacilitator.GetInternalID());
    EXPECT_EQ(previous, oldFacilitator.GetInternalID());
    EXPECT_EQ(facilitator, newFacilitator.GetInternalID());
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(1, RakNet::ID_NEW_INCOMING_CONNECTION).empty(); }));
    // The old facilitator is told of the departure, and just once.
    EXPECT_EQ(net.WithId(0, RakNet::ID_DISCONNECTION_NOTIFICATION).size(), 1u);
    EXPECT_TRUE(manager.IsConnected(facilitator));

    // Not connected to the current one: the switch only records the address.
    RakNet::SystemAddress elsewhere = oldFacilitator.GetInternalID();
    ChangeFacilitatorAddress(manager, elsewhere, previous, oldFacilitator.GetInternalID());
    net.Run(20);
    // The one connection is from the start of the test; a second would mean that the switch had
    // connected again.
    EXPECT_EQ(net.WithId(0, RakNet::ID_NEW_INCOMING_CONNECTION).size(), 1u);

    manager.Shutdown(0);
    // A peer that has been shut down reports port 0, the same as a null peer.
    EXPECT_EQ(GetNetworkLocalPort(&manager), 0);
}
