/*
 * Carries the messages of one connection over datagrams that may be lost, repeated or reordered.
 * Send keeps a copy of each reliable datagram; the receiving end notes its number in Receive and
 * returns it from its next Update, which lets the sender drop the copy. Acknowledgements, resends
 * and the timeout all depend on Update, so the caller has to keep calling it on both ends. Output
 * goes through the callbacks passed in, and the times given to Send and Update must come from the
 * same millisecond clock.
 */
#include "PlatformLayer/RakNet/ReliableChannel.h"

#include "PlatformLayer/RakNet/Transport.h"

namespace RakNet
{
namespace
{
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before the shift, since shifting a promoted int by 24 could reach its
    // sign bit. Four bytes must be readable at p.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
} // namespace

bool ReliableChannel::Send(const uint8_t* data, uint32_t length, PacketReliability reliability, uint8_t channel, uint64_t now,
                           const DatagramSink& out)
{
    // The largest header is assumed for every kind, so the payload limit does not depend on the
    // reliability: an unreliable message, with 2 bytes of header, gets no more room. The channel
    // is checked even for kinds that do not use it.
    if (length + kMaxHeaderSize > kMaxDatagramSize || channel >= kOrderingChannelCount)
        return false;
    std::vector<uint8_t> datagram;
    datagram.reserve(length + kMaxHeaderSize);
    datagram.push_back(kDatagramData);
    datagram.push_back(reliability);
    if (reliability == UNRELIABLE_SEQUENCED)
    {
        datagram.push_back(channel);
        PutU32(datagram, m_NextSequenceIndex[channel]++);
        datagram.insert(datagram.end(), data, data + length);
        out(datagram.data(), static_cast<uint32_t>(datagram.size()));
        return true;
    }
    uint32_t number = 0;
    if (reliability != UNRELIABLE)
    {
        // Numbers run across all channels and serve acknowledgement and duplicate detection only;
        // the order within a channel has its own index.
        number = m_NextNumber++;
        PutU32(datagram, number);
    }
    if (reliability == RELIABLE_ORDERED)
    {
        datagram.push_back(channel);
        // Kept apart from the number because other messages use numbers too. If a plain reliable
        // message takes number 0 and an ordered one number 1, the latter still has order index 0,
        // which is what the receiver waits for.
        PutU32(datagram, m_NextOrderIndex[channel]++);
    }
    datagram.insert(datagram.end(), data, data + length);
    out(datagram.data(), static_cast<uint32_t>(datagram.size()));
    // The finished datagram is stored whole, so a resend carries the same number and the receiver
    // can recognise it. It is moved only after out has used it.
    if (reliability != UNRELIABLE)
        m_Unacknowledged.emplace(number, InFlight{std::move(datagram), now, now});
    return true;
}

// True just once per number. With m_ReceivedBelow at 3 and 4 already in the set, the arrival of 3
// removes both and moves the bound to 5, so the set holds only numbers beyond a gap.
bool ReliableChannel::FirstReceipt(uint32_t number)
{
    if (number < m_ReceivedBelow || !m_ReceivedAbove.insert(number).second)
        return false;
    while (!m_ReceivedAbove.empty() && *m_ReceivedAbove.begin() == m_ReceivedBelow)
    {
        m_ReceivedAbove.erase(m_ReceivedAbove.begin());
        ++m_ReceivedBelow;
    }
    return true;
}

void ReliableChannel::Receive(const uint8_t* data, uint32_t length, const MessageSink& deliver)
{
    if (length == 0)
        return;
    if (data[0] == kDatagramAcks)
    {
        // Spare bytes at the end that make no full number are ignored, and erasing a number
        // already gone does nothing, so repeated acknowledgements do no harm.
        for (uint32_t at = 1; at + 4 <= length; at += 4)
            m_Unacknowledged.erase(GetU32(data + at));
        return;
    }
    if (data[0] != kDatagramData || length < 2)
        return;
    const uint8_t reliability = data[1];
    if (reliability == UNRELIABLE)
    {
        deliver(data + 2, length - 2);
        return;
    }
    if (reliability == UNRELIABLE_SEQUENCED)
    {
        constexpr uint32_t kSequencedHeader = 7;
        if (length < kSequencedHeader || data[2] >= kOrderingChannelCount)
            return;
        uint32_t& expected = m_ExpectedSequenceIndex[data[2]];
        const uint32_t index = GetU32(data + 3);
        // Older (within half the number range, so the count may wrap) than
        // one already delivered: the state it carries is stale.
        if (index - expected >= 0x80000000u)
            return;
        // Skipped indexes are given up. With 5 expected, index 7 is delivered and 8 expected next;
        // a late 6 then gives 6 - 8 = 0xFFFFFFFE and is dropped.
        expected = index + 1;
        deliver(data + kSequencedHeader, length - kSequencedHeader);
        return;
    }
    // Kind, reliability and number make 6 bytes; the channel and order index of an ordered message
    // add 5.
    const uint32_t header = reliability == RELIABLE_ORDERED ? 11 : 6;
    if ((reliability != RELIABLE && reliability != RELIABLE_ORDERED) || length < header)
        return;
    const uint32_t number = GetU32(data + 2);
    // Acknowledged again when a duplicate comes: the first ack may be lost.
    m_PendingAcks.push_back(number);
    if (!FirstReceipt(number))
        return;
    if (reliability == RELIABLE)
    {
        deliver(data + header, length - header);
        return;
    }
    const uint8_t channel = data[6];
    const uint32_t orderIndex = GetU32(data + 7);
    if (channel >= kOrderingChannelCount)
        return;
    uint32_t& expected = m_ExpectedOrderIndex[channel];
    if (orderIndex != expected)
    {
        // Only messages ahead of the expected one are kept. With 4 expected, index 6 gives 2 and
        // is held, while 3 wraps to 0xFFFFFFFF and is dropped.
        if (orderIndex - expected < 0x80000000u)
            m_HeldBack[channel].emplace(orderIndex, std::vector<uint8_t>(data + header, data + length));
        return;
    }
    deliver(data + header, length - header);
    ++expected;
    auto& held = m_HeldBack[channel];
    // The message just delivered may have closed a gap. With 5, 6 and 8 held, the arrival of 4
    // releases 5 and 6, and 8 stays until 7 comes.
    for (auto next = held.find(expected); next != held.end(); next = held.find(expected))
    {
        deliver(next->second.data(), static_cast<uint32_t>(next->second.size()));
        held.erase(next);
        ++expected;
    }
}

// Acknowledgements go out before the timeout is tested, so they are sent even by the call that
// returns false.
bool ReliableChannel::Update(uint64_t now, const DatagramSink& out)
{
    // One byte of the datagram is the kind, and each number takes four.
    constexpr size_t kAcksPerDatagram = (kMaxDatagramSize - 1) / 4;
    for (size_t start = 0; start < m_PendingAcks.size(); start += kAcksPerDatagram)
    {
        std::vector<uint8_t> acks{kDatagramAcks};
        for (size_t i = start; i < m_PendingAcks.size() && i < start + kAcksPerDatagram; ++i)
            PutU32(acks, m_PendingAcks[i]);
        out(acks.data(), static_cast<uint32_t>(acks.size()));
    }
    // Each acknowledgement is sent once. If it is lost, the other end resends its message and
    // Receive queues the number again.
    m_PendingAcks.clear();
    for (auto& [number, message] : m_Unacknowledged)
    {
        // Measured from the first sending, which resends leave alone; measured from lastSent, a
        // message resent every 100 ms would never reach the limit.
        if (now - message.firstSent >= kTimeoutMs)
            return false;
        if (now - message.lastSent >= kResendIntervalMs)
        {
            out(message.datagram.data(), static_cast<uint32_t>(message.datagram.size()));
            message.lastSent = now;
            ++m_Resends;
        }
    }
    return true;
}
} // namespace RakNet
