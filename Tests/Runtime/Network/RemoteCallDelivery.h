#pragma once
#include <gtest/gtest.h>

#include "Tests/PlatformLayer/RakNet/PeerTestSupport.h"

// Runs the in-memory network and hands every remote call that arrived, with
// or without a timestamp, to its peer's registered procedure; the other
// packets taken are dropped.
inline void DeliverRemoteCalls(InMemoryPeers& net, uint32_t steps = 20)
{
    net.Run(steps);
    for (size_t i = 0; i < net.peers.size(); ++i)
    {
        for (const TakenPacket& p : net.taken[i])
        {
            const bool call = p.id() == RakNet::ID_RPC ||
                              (p.id() == RakNet::ID_TIMESTAMP && p.data.size() >= 10 && p.data[9] == RakNet::ID_RPC);
            if (call)
                EXPECT_EQ(net.peers[i]->HandleRPCPacket(p.data.data(), uint32_t(p.data.size()), p.from), nullptr);
        }
        net.taken[i].clear();
    }
}
