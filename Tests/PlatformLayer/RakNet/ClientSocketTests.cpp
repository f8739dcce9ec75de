/*
 * Checks which local address ClientSocketTowards picks for a client, by starting a RakPeer on the
 * descriptor and probing with Bindable whether other sockets can still take the same port. A
 * loopback or unusable target must give a loopback socket, and a remote one a specific local
 * address.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/RakNet/ClientSocket.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Tests/PlatformLayer/RakNet/SocketBinding.h"

using namespace RakNet;

namespace
{
SystemAddress Loopback(uint16_t port)
{
    SystemAddress address;
    address.SetBinaryAddress("127.0.0.1");
    address.port = port;
    return address;
}
} // namespace

TEST(ClientSocket, AClientPeerListensOnTheLoopbackOnlyForALoopbackTarget)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to, so both overloads
        // run through one loop. Sixteen characters hold the longest dotted IPv4 text, 15, and its
        // terminator.
        SocketDescriptor (*make)(char (&)[16]);
    };
    const Case cases[] = {
        {"address", [](char (&text)[16]) { return ClientSocketTowards(Loopback(23466), text); }},
        {"dotted host", [](char (&text)[16]) { return ClientSocketTowards("127.0.0.1", 23466, text); }},
        {"unassigned", [](char (&text)[16]) { return ClientSocketTowards(UNASSIGNED_SYSTEM_ADDRESS, text); }},
        {"unresolvable host", [](char (&text)[16]) { return ClientSocketTowards("", 23466, text); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        char text[16];
        const SocketDescriptor socket = c.make(text);
        EXPECT_EQ(socket.port, 0) << "an ephemeral port";
        EXPECT_STREQ(socket.hostAddress, "127.0.0.1");
        RakPeer peer;
        ASSERT_TRUE(peer.Startup(1, socket));
        // The descriptor asked for port 0, so the port the system chose is known only after
        // Startup.
        const uint16_t port = peer.GetInternalID().port;
        ASSERT_NE(port, 0);
        EXPECT_FALSE(Bindable("127.0.0.1", port)) << "the peer holds it there";
        // A peer on all interfaces would hold this second loopback address too, and the bind would
        // fail.
        EXPECT_TRUE(Bindable("127.0.0.2", port)) << "and nowhere else";
    }
}

TEST(ClientSocket, ARemoteTargetGetsTheAddressItsRouteLeavesFrom)
{
    SystemAddress remote;
    // From a block reserved for documentation; the test sends nothing to it.
    remote.SetBinaryAddress("198.51.100.1");
    remote.port = 23466;
    char text[16];
    const SocketDescriptor socket = ClientSocketTowards(remote, text);
    in_addr parsed{};
    ASSERT_EQ(inet_pton(AF_INET, socket.hostAddress, &parsed), 1) << socket.hostAddress;
    EXPECT_NE(parsed.s_addr, htonl(INADDR_ANY)) << "never every interface";
    // Without a route on this machine it is the loopback address.
    RakPeer peer;
    // The bind can only work if the chosen address belongs to this machine.
    EXPECT_TRUE(peer.Startup(1, socket));
}

// A peer given no address is a server's: every interface.
TEST(ClientSocket, ThePlainDescriptorStillListensOnEveryInterface)
{
    RakPeer peer;
    ASSERT_TRUE(peer.Startup(1, SocketDescriptor{}));
    // A wildcard socket covers each loopback address, so the port is taken here as well.
    EXPECT_FALSE(Bindable("127.0.0.2", peer.GetInternalID().port));
}
