#pragma once
#include <gtest/gtest.h>

#include "PlatformLayer/RakNet/InMemoryTransport.h"
#include "PlatformLayer/RakNet/RakPeer.h"

// A service's peer on the in-memory network (a master server, facilitator,
// proxy or tester as a test scripts it), started and listening.
struct ServicePeer
{
    RakNet::RakPeer peer;

    explicit ServicePeer(RakNet::InMemoryNetwork& net, uint16_t incoming = 8)
    {
        peer.SetTransport(net.CreateTransport());
        peer.SetClock(net.Clock());
        peer.SetMaximumIncomingConnections(incoming);
        EXPECT_TRUE(peer.Startup(8, RakNet::SocketDescriptor{}));
    }
    // Where the other peers reach it: 127.0.0.1 and its port.
    RakNet::SystemAddress Address() const
    {
        RakNet::SystemAddress address;
        address.SetBinaryAddress("127.0.0.1");
        address.port = peer.GetInternalID().port;
        return address;
    }
};
