#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "PlatformLayer/RakNet/PeerClock.h"
#include "PlatformLayer/RakNet/Transport.h"

namespace RakNet
{
// A network inside the process for tests: transports opened on it reach one
// another by address (127.0.0.1 and their port). Deterministic for a seed;
// it can drop, delay and reorder datagrams, never duplicates them. Its clock
// is the one the test's peers should run on. One thread drives it.
class InMemoryNetwork
{
public:
    struct Conditions
    {
        double dropChance = 0.0;    // of each datagram
        uint32_t minDelayMs = 0;    // before a datagram can be received
        uint32_t extraDelayMs = 0;  // random extra on top: reorders datagrams
    };

    explicit InMemoryNetwork(uint32_t seed = 1) : m_Random(seed) {}

    std::unique_ptr<Transport> CreateTransport();
    ManualPeerClock& Clock() { return m_Clock; }
    void SetConditions(const Conditions& conditions) { m_Conditions = conditions; }
    uint64_t DatagramsSent() const { return m_Sent; }
    uint64_t DatagramsDropped() const { return m_Dropped; }

private:
    friend class InMemoryTransport;
    struct Datagram
    {
        uint64_t deliverAt;
        uint64_t order;
        SystemAddress from;
        std::vector<uint8_t> bytes;
    };
    struct Endpoint
    {
        std::vector<Datagram> inbox;
    };

    bool Bind(uint16_t& port);
    void Unbind(uint16_t port) { m_Endpoints.erase(port); }
    void Post(const SystemAddress& from, const SystemAddress& to, const uint8_t* data, uint32_t length);
    int Take(uint16_t port, SystemAddress& from, uint8_t* buffer, uint32_t capacity);

    ManualPeerClock m_Clock;
    Conditions m_Conditions;
    std::mt19937 m_Random;
    std::map<uint16_t, Endpoint> m_Endpoints;
    uint16_t m_NextPort = 40000;
    uint64_t m_Order = 0;
    uint64_t m_Sent = 0;
    uint64_t m_Dropped = 0;
};
} // namespace RakNet
