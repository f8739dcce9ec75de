/*
 * Passes datagrams between transports through per-port inboxes held by the shared network. Send
 * goes to Post, which decides loss and a delivery time; Receive goes to Take, which hands out what
 * is due by the network's manual clock. Delayed datagrams therefore appear only once that clock is
 * moved on. Each transport keeps a reference to its network, which must outlive it.
 */
#include "PlatformLayer/RakNet/InMemoryTransport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace RakNet
{
namespace
{
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);
} // namespace

class InMemoryTransport final : public Transport
{
public:
    explicit InMemoryTransport(InMemoryNetwork& network) : m_Network(network) {}
    ~InMemoryTransport() override { Close(); }

    bool Open(uint16_t port, const char*, SystemAddress& boundAddress) override
    {
        // Reopening gives up the earlier port first, along with anything still queued there. If
        // the bind then fails, the transport stays closed.
        Close();
        // Bind replaces port 0 with the number it picked, and that number goes into the address
        // below.
        if (!m_Network.Bind(port))
            return false;
        m_Address = {kLoopback, port};
        m_Open = true;
        boundAddress = m_Address;
        return true;
    }
    void Close() override
    {
        if (m_Open)
            m_Network.Unbind(m_Address.port);
        m_Open = false;
    }
    bool Send(const SystemAddress& to, const uint8_t* data, uint32_t length) override
    {
        if (!m_Open)
            return false;
        m_Network.Post(m_Address, to, data, length);
        // True means the datagram was handed over; a dropped one is not reported, as on a real
        // network.
        return true;
    }
    int Receive(SystemAddress& from, uint8_t* buffer, uint32_t capacity) override
    {
        return m_Open ? m_Network.Take(m_Address.port, from, buffer, capacity) : -1;
    }

private:
    InMemoryNetwork& m_Network;
    SystemAddress m_Address;
    bool m_Open = false;
};

std::unique_ptr<Transport> InMemoryNetwork::CreateTransport()
{
    return std::make_unique<InMemoryTransport>(*this);
}

bool InMemoryNetwork::Bind(uint16_t& port)
{
    if (port == 0)
    {
        while (m_Endpoints.count(m_NextPort) != 0)
            ++m_NextPort;
        port = m_NextPort++;
    }
    // An occupied port is left as it is and answers false.
    return m_Endpoints.emplace(port, Endpoint{}).second;
}

void InMemoryNetwork::Post(const SystemAddress& from, const SystemAddress& to, const uint8_t* data, uint32_t length)
{
    ++m_Sent;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The random draws come before the destination check, so a datagram to nowhere uses up as many
    // of them as a delivered one and the later sequence stays the same.
    const bool drop = chance(m_Random) < m_Conditions.dropChance;
    const uint32_t extra = m_Conditions.extraDelayMs > 0 ? m_Random() % (m_Conditions.extraDelayMs + 1) : 0;
    auto endpoint = m_Endpoints.find(to.port);
    if (drop || to.binaryAddress != kLoopback || endpoint == m_Endpoints.end())
    {
        ++m_Dropped;
        return;
    }
    // With a minimum of 20 ms and up to 10 extra, a datagram posted at 100 with 8 extra is due at
    // 128, and one posted at 105 with none at 125, so the later one arrives first.
    endpoint->second.inbox.push_back({m_Clock.NowMs() + m_Conditions.minDelayMs + extra, m_Order++, from, std::vector<uint8_t>(data, data + length)});
}

int InMemoryNetwork::Take(uint16_t port, SystemAddress& from, uint8_t* buffer, uint32_t capacity)
{
    auto endpoint = m_Endpoints.find(port);
    if (endpoint == m_Endpoints.end())
        return -1;
    std::vector<Datagram>& inbox = endpoint->second.inbox;
    const uint64_t now = m_Clock.NowMs();
    auto next = inbox.end();
    // Finds the earliest due datagram; equal times go by posting order, which keeps the sequence
    // when there is no random delay.
    for (auto it = inbox.begin(); it != inbox.end(); ++it)
        if (it->deliverAt <= now && (next == inbox.end() || it->deliverAt < next->deliverAt ||
                                     (it->deliverAt == next->deliverAt && it->order < next->order)))
            next = it;
    if (next == inbox.end())
        return -1;
    // Moved out before the erase, which invalidates next.
    Datagram datagram = std::move(*next);
    inbox.erase(next);
    // A datagram too big for the buffer is discarded whole and the next due one tried;
    // DatagramsDropped does not count it.
    if (datagram.bytes.size() > capacity)
        return Take(port, from, buffer, capacity);
    from = datagram.from;
    if (!datagram.bytes.empty())
        std::memcpy(buffer, datagram.bytes.data(), datagram.bytes.size());
    // An empty datagram returns 0, distinct from the -1 for nothing due.
    return static_cast<int>(datagram.bytes.size());
}
} // namespace RakNet
