#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Network/TransportLimits.h"
#include "Runtime/Network/TransportQueue.h"

struct TransportMessage;

// What a host is configured with, as a connection's reset reads it.
struct TransportHostConfig
{
    uint8_t mode = 0;  // selects the connection's size field (1 to 4)
    uint8_t channelCount = 1;
};

// One channel's sending and receiving position.
struct TransportChannel
{
    uint16_t nextSend = 0;
    uint16_t nextReceive = 0;
    TransportMessage* pending = nullptr;
};

// The per-channel state of a connection; a connection's reset runs its own reset.
class TransportChannelState
{
public:
    explicit TransportChannelState(uint8_t channelCount);
    virtual ~TransportChannelState();
    virtual void Reset();

    dynamic_array<TransportChannel>& GetChannels() { return m_Channels; }

private:
    dynamic_array<TransportChannel> m_Channels;
};

struct TransportStatistics
{
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint32_t packetsSent = 0;
    uint32_t packetsReceived = 0;
    uint32_t packetsDropped = 0;
};

// One connection of a host.
struct TransportConnection
{
    explicit TransportConnection(const TransportHostConfig& config);
    ~TransportConnection();

    TransportConnection* previous = nullptr;  // links into the host's lists
    TransportConnection* next = nullptr;
    TransportChannelState channels;
    TransportMessage* pendingSend = nullptr;
    TransportQueue incoming;

    uint32_t mode = 0;  // the host's mode, kept both ways
    uint8_t mode8 = 0;
    int64_t lastAcknowledgedMarker = -1;
    int64_t lastReceivedMarker = -1;
    int32_t resendMarker = -1;
    uint16_t sequence = 0;
    uint16_t acknowledged = 0;
    uint32_t acknowledgeCounter = 0;
    uint16_t sizeField = 0;  // its meaning is the running transport's
    uint32_t lastSendTimeMs = 0;
    uint32_t lastReceiveTimeMs = 0;
    uint8_t counters[kTransportConnectionCounterBytes] = {};
    uint32_t window[kTransportWindowBits / 32] = {};
    uint16_t startSequence = 0;
    uint16_t startSequenceNext = 0;
    uint16_t startSequenceAcknowledged = 0;
    dynamic_bitset receivedFragments;
    uint32_t receivedFragmentBytes = 0;
    uint32_t startTimeMs = 0;
    uint8_t* pendingBuffer = nullptr;  // label Qelm
    bool active = false;
    std::atomic<int32_t> inFlight{0};
    TransportStatistics statistics;
    uint8_t pendingSendChannel = kTransportNoPendingSend;
    int32_t state = 0;
};

// The size field a reset gives a connection of a host in the mode.
uint16_t TransportSizeFieldForMode(uint8_t mode);

// Restores the connection to its fresh state for the host's configuration.
// Its queued messages and channel contents must have been released.
void ConnectionReset(TransportConnection& connection, const TransportHostConfig& config);

// Releases the connection's queued messages and channel contents, then resets it.
void TearDownConnection(TransportConnection& connection, const TransportHostConfig& config);
