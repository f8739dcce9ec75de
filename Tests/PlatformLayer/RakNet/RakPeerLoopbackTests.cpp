#include <gtest/gtest.h>

#include <functional>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakNetworkFactory.h"
#include "PlatformLayer/RakNet/RakPeer.h"

using namespace RakNet;

namespace
{
int g_Calls = 0;
int32_t g_Argument = 0;

void Called(RPCParameters* p)
{
    BitStream args(p->input, (p->numberOfBitsOfData + 7) / 8);
    // A call whose argument cannot be read is not counted, so a count of 1 also means that four
    // bytes were there.
    if (args.ReadBigEndian(g_Argument))
        ++g_Calls;
}

// Drains both peers with the real clock until pred holds or two seconds pass;
// every packet goes to onPacket.
bool PumpUntil(RakPeer& a, RakPeer& b, const std::function<void(RakPeer&, Packet&)>& onPacket, const std::function<bool()>& pred)
{
    const uint64_t start = GetTime();
    // pred is tested before the time, so a condition that already holds returns without draining
    // anything.
    while (!pred() && GetTime() - start < 2000)
    {
        for (RakPeer* peer : {&a, &b})
            while (Packet* packet = peer->Receive())
            {
                // The callback gets a reference into the peer's packet, so it must finish before
                // the packet is given back.
                onPacket(*peer, *packet);
                peer->DeallocatePacket(packet);
            }
        RakSleep(1);
    }
    // Asked once more, so a condition met in the round that ran out of time still counts as
    // success.
    return pred();
}
} // namespace

TEST(RakPeerLoopback, TwoPeersOnUdpConnectExchangeAndShutDown)
{
    g_Calls = 0;
    g_Argument = 0;
    RakPeer server, client;
    ASSERT_TRUE(server.Startup(4, SocketDescriptor{0, "127.0.0.1"}));
    ASSERT_TRUE(client.Startup(1, SocketDescriptor{0, "127.0.0.1"}));
    server.SetMaximumIncomingConnections(4);
    server.SetIncomingPassword("pw", 2);
    server.RegisterAsRemoteProcedureCall("Called", Called);
    const SystemAddress serverAddress = server.GetInternalID();
    ASSERT_NE(serverAddress.port, 0);

    bool accepted = false, incoming = false, pong = false, disconnected = false;
    int reliable = 0;
    // HandleRPCPacket answers null on success, so the start value must not be null. Otherwise a
    // call that never arrived would look like a successful one.
    const char* rpcError = "not run";
    auto onPacket = [&](RakPeer& peer, Packet& p) {
        switch (p.data[0])
        {
        case ID_CONNECTION_REQUEST_ACCEPTED: accepted = true; break;
        case ID_NEW_INCOMING_CONNECTION: incoming = true; break;
        case ID_PONG: pong = true; break;
        case ID_DISCONNECTION_NOTIFICATION: disconnected = true; break;
        case ID_RPC: rpcError = peer.HandleRPCPacket(p.data, p.length, p.systemAddress); break;
        // Only a message of the sent length with the expected last byte counts, and the length is
        // tested before byte 3 is read.
        case ID_USER_PACKET_ENUM: reliable += p.length == 4 && p.data[3] == 'y' ? 1 : 0; break;
        default: break;
        }
    };

    ASSERT_TRUE(client.Connect("127.0.0.1", serverAddress.port, "pw", 2));
    ASSERT_TRUE(PumpUntil(server, client, onPacket, [&] { return accepted && incoming; }));
    EXPECT_TRUE(client.IsConnected(serverAddress));

    const uint8_t message[] = {ID_USER_PACKET_ENUM, 'h', 'e', 'y'};
    ASSERT_TRUE(client.Send(message, sizeof message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
    BitStream args;
    args.WriteBigEndian(int32_t{31337});
    ASSERT_TRUE(client.RPC("Called", &args, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false, nullptr));
    ASSERT_TRUE(client.Ping("127.0.0.1", serverAddress.port, false));
    // The call, the message and the ping are awaited together, so the order in which they arrive
    // does not matter.
    ASSERT_TRUE(PumpUntil(server, client, onPacket, [&] { return reliable == 1 && g_Calls == 1 && pong; }));
    EXPECT_EQ(rpcError, nullptr);
    EXPECT_EQ(g_Argument, 31337);

    // No block time: the notice goes out once and the server is gone.
    server.Shutdown(0);
    EXPECT_FALSE(server.IsActive());
    // The server is inactive by now, so the client takes both places. Its second drain in a round
    // normally finds nothing.
    ASSERT_TRUE(PumpUntil(client, client, onPacket, [&] { return disconnected; }));
    EXPECT_EQ(client.NumberOfConnections(), 0);
    client.Shutdown(100);
    EXPECT_FALSE(client.IsActive());
}

TEST(RakPeerLoopback, StartupRefusesABadAddressAndATakenPort)
{
    RakPeer first, second, bad;
    ASSERT_TRUE(first.Startup(1, SocketDescriptor{0, "127.0.0.1"}));
    // The first peer still holds this port, so the system refuses the bind and Startup must pass
    // the failure on.
    EXPECT_FALSE(second.Startup(1, SocketDescriptor{first.GetInternalID().port, "127.0.0.1"}));
    EXPECT_FALSE(bad.Startup(1, SocketDescriptor{0, "not-an-address"}));
    // This peer failed to start above and has no socket, so Connect must refuse at once.
    EXPECT_FALSE(bad.Connect("127.0.0.1", 1, nullptr, 0));
}

TEST(RakPeerLoopback, FactoryPeersCloseTheirSocketWhenDestroyed)
{
    RakPeer* peer = RakNetworkFactory::GetRakPeerInterface();
    ASSERT_TRUE(peer->Startup(1, SocketDescriptor{0, "127.0.0.1"}));
    // Read while the peer exists, since the pointer is invalid after the factory destroys it.
    const uint16_t port = peer->GetInternalID().port;
    RakNetworkFactory::DestroyRakPeerInterface(peer);
    RakNetworkFactory::DestroyRakPeerInterface(nullptr);
    RakPeer again;
    // Binding the same port again succeeds only if the first socket was really closed.
    EXPECT_TRUE(again.Startup(1, SocketDescriptor{port, "127.0.0.1"}));
}
