/*
 * Brings a connection to its fresh state and lets go of what it holds. TearDownConnection releases
 * the queued, pending and per-channel messages and then calls ConnectionReset, which overwrites
 * the fields, frees the pending buffer and has the channel state reset itself. The reset releases
 * no messages, so it must not run on a connection that still holds some.
 */
#include "Runtime/Network/TransportConnection.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Network/TransportClock.h"
#include "Runtime/Network/TransportMessages.h"

TransportChannelState::TransportChannelState(uint8_t channelCount) : m_Channels(kMemQelm) { m_Channels.resize(channelCount); }

TransportChannelState::~TransportChannelState() = default;

void TransportChannelState::Reset()
{
    for (TransportChannel& channel : m_Channels)
        channel = TransportChannel();
}

TransportConnection::TransportConnection(const TransportHostConfig& config) : channels(config.channelCount), receivedFragments(kMemQelm) {}

// Messages are not released here, so a connection that holds some goes through TearDownConnection
// first.
TransportConnection::~TransportConnection() { KESTU_FREE(kMemQelm, pendingBuffer); }

uint16_t TransportSizeFieldForMode(uint8_t mode)
{
    if (mode < 1 || mode > kTransportLargestSizeMode)
        return kTransportBaseSizeField;
    // Mode 3 gives 12 + 4 * 2 = 20; mode 0 or 5 has already returned the base, 6.
    return static_cast<uint16_t>(kTransportSizeFieldMode1 + kTransportSizeFieldStep * (mode - 1));
}

void ConnectionReset(TransportConnection& connection, const TransportHostConfig& config)
{
    connection.mode = config.mode;
    connection.mode8 = config.mode;
    connection.lastAcknowledgedMarker = -1;
    connection.lastReceivedMarker = -1;
    connection.resendMarker = -1;
    connection.sequence = 0;
    connection.acknowledged = 0;
    connection.acknowledgeCounter = 0;

    connection.sizeField = TransportSizeFieldForMode(config.mode);

    const uint32_t now = GetTransportTimeMs();
    // The subtraction may wrap: at 500 ms it gives 4294966296, and an unsigned difference from now
    // is still 1500.
    connection.lastSendTimeMs = now - kTransportActivityBackdateMs;
    connection.lastReceiveTimeMs = now - kTransportActivityBackdateMs;

    std::memset(connection.counters, 0, sizeof(connection.counters));
    std::memset(connection.window, 0xFF, sizeof(connection.window));

    connection.startSequence = static_cast<uint16_t>(TransportRandom());
    connection.startSequenceNext = 0;
    connection.startSequenceAcknowledged = 0;

    connection.channels.Reset();
    // Emptied first so that no bit from the earlier use survives the resize to the full size.
    connection.receivedFragments.resize(0);
    connection.receivedFragments.resize(connection.receivedFragmentBytes * 8u);

    connection.startTimeMs = GetTransportTimeMs();
    KESTU_FREE(kMemQelm, connection.pendingBuffer);
    connection.pendingBuffer = nullptr;

    connection.active = true;
    // The worker may still be counting down: clear with a compare-and-swap loop.
    int32_t inFlight = connection.inFlight.load(std::memory_order_acquire);
    // A failed exchange loads the current count into inFlight, so the next try compares with the
    // fresh value.
    while (!connection.inFlight.compare_exchange_weak(inFlight, 0, std::memory_order_acq_rel))
    {
    }
    connection.statistics = TransportStatistics();
    connection.pendingSendChannel = kTransportNoPendingSend;
    connection.state = kTransportConnectionStateReset;
}

void TearDownConnection(TransportConnection& connection, const TransportHostConfig& config)
{
    void* value = nullptr;
    while (connection.incoming.Pop(value))
        ReleaseTransportMessage(static_cast<TransportMessage*>(value));
    ReleaseTransportMessage(connection.pendingSend);
    connection.pendingSend = nullptr;
    for (TransportChannel& channel : connection.channels.GetChannels())
    {
        ReleaseTransportMessage(channel.pending);
        channel.pending = nullptr;
    }
    ConnectionReset(connection, config);
}
