#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "PlatformLayer/RakNet/InMemoryTransport.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"

// A packet taken from a peer, copied so the peer's one can go back at once.
struct TakenPacket
{
    RakNet::SystemAddress from;
    RakNet::RakNetGUID guid;
    std::vector<uint8_t> data;
    uint8_t id() const { return data.empty() ? 0 : data[0]; }
};

// Peers on one in-memory network, driven step by step on its clock.
class InMemoryPeers
{
public:
    explicit InMemoryPeers(uint32_t seed = 1) : network(seed) {}

    RakNet::RakPeer& Add(uint16_t maxConnections, uint16_t maxIncoming)
    {
        peers.push_back(std::make_unique<RakNet::RakPeer>());
        RakNet::RakPeer& peer = *peers.back();
        peer.SetTransport(network.CreateTransport());
        peer.SetClock(network.Clock());
        peer.Startup(maxConnections, RakNet::SocketDescriptor{});
        peer.SetMaximumIncomingConnections(maxIncoming);
        taken.emplace_back();
        return peer;
    }

    // Advances the clock by stepMs, steps times, draining every peer.
    void Run(uint32_t steps, uint32_t stepMs = 10)
    {
        for (uint32_t s = 0; s < steps; ++s)
        {
            network.Clock().Advance(stepMs);
            Drain();
        }
    }

    void Drain()
    {
        for (size_t i = 0; i < peers.size(); ++i)
            while (RakNet::Packet* packet = peers[i]->Receive())
            {
                taken[i].push_back({packet->systemAddress, packet->guid, std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                peers[i]->DeallocatePacket(packet);
            }
    }

    // Runs until pred holds or maxSteps steps passed.
    bool RunUntil(const std::function<bool()>& pred, uint32_t maxSteps = 2000, uint32_t stepMs = 10)
    {
        for (uint32_t s = 0; s < maxSteps && !pred(); ++s)
            Run(1, stepMs);
        return pred();
    }

    std::vector<TakenPacket> WithId(size_t peer, uint8_t id) const
    {
        std::vector<TakenPacket> out;
        for (const TakenPacket& p : taken[peer])
            if (p.id() == id)
                out.push_back(p);
        return out;
    }

    RakNet::InMemoryNetwork network;
    std::vector<std::unique_ptr<RakNet::RakPeer>> peers;
    std::vector<std::vector<TakenPacket>> taken;
};
