#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "PlatformLayer/RakNet/PeerTypes.h"

namespace RakNet
{
// Datagram kinds: the first byte of everything a peer puts on the wire.
enum DatagramKind : uint8_t
{
    kDatagramOffline = 0xC0, // connectionless: handshake, unconnected ping
    kDatagramData = 0xD0,    // one message of a connection
    kDatagramAcks = 0xD1,    // acknowledged message numbers
};

// The reliability layer of one connection: numbers reliable messages, keeps
// them until acknowledged and sends them again, drops duplicates, holds
// ordered messages back until the ones before them in their channel arrived.
// Sequenced messages carry no number and are never resent; of those of one
// channel, one older than the newest delivered is dropped.
// Datagram layout: kind, reliability, [u32 number, [u8 channel, u32 order]]
// or, sequenced, [u8 channel, u32 sequence], payload; acks: kind, then u32
// numbers. All big-endian.
class ReliableChannel
{
public:
    using DatagramSink = std::function<void(const uint8_t* data, uint32_t length)>;
    using MessageSink = std::function<void(const uint8_t* data, uint32_t length)>;

    static constexpr uint32_t kResendIntervalMs = 100;
    // A reliable message unacknowledged this long loses the connection.
    static constexpr uint32_t kTimeoutMs = 10000;
    // Bytes of header in front of the largest payload.
    static constexpr uint32_t kMaxHeaderSize = 11;

    // False when the payload is too big for one datagram.
    bool Send(const uint8_t* data, uint32_t length, PacketReliability reliability, uint8_t channel, uint64_t now, const DatagramSink& out);
    // Takes one datagram of kDatagramData or kDatagramAcks; hands each
    // message it completes to deliver, in order.
    void Receive(const uint8_t* data, uint32_t length, const MessageSink& deliver);
    // Sends pending acknowledgements and due resends; false once a message
    // has gone unacknowledged past the timeout.
    bool Update(uint64_t now, const DatagramSink& out);

    bool HasUnacknowledged() const { return !m_Unacknowledged.empty(); }
    uint64_t ResendCount() const { return m_Resends; }

private:
    struct InFlight
    {
        std::vector<uint8_t> datagram;
        uint64_t firstSent;
        uint64_t lastSent;
    };
    bool FirstReceipt(uint32_t number);

    uint32_t m_NextNumber = 0;
    uint32_t m_NextOrderIndex[kOrderingChannelCount] = {};
    std::map<uint32_t, InFlight> m_Unacknowledged;
    std::vector<uint32_t> m_PendingAcks;

    // Every number below m_ReceivedBelow arrived, and those in m_ReceivedAbove.
    uint32_t m_ReceivedBelow = 0;
    std::set<uint32_t> m_ReceivedAbove;
    uint32_t m_ExpectedOrderIndex[kOrderingChannelCount] = {};
    uint32_t m_NextSequenceIndex[kOrderingChannelCount] = {};
    // The lowest sequence index still delivered, per channel.
    uint32_t m_ExpectedSequenceIndex[kOrderingChannelCount] = {};
    std::map<uint32_t, std::vector<uint8_t>> m_HeldBack[kOrderingChannelCount];
    uint64_t m_Resends = 0;
};
} // namespace RakNet
