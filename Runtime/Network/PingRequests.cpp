/*
 * Measures one ICMP echo round trip with blocking socket calls and publishes the outcome in a
 * shared, reference-counted record. RunPing resets the record, resolves the address, opens and
 * connects a socket, and lets RoundTrip send the request and wait for the answer. A local run
 * object owns the resolver list, the socket and the record's reference, so an early return frees
 * whatever has been acquired so far. Other threads follow progress through the record's locked
 * getters.
 */
#include "Runtime/Network/PingRequests.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PlatformLayer/RakNet/PeerClock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constexpr uint8_t kEchoRequestIPv4 = 8;
constexpr uint8_t kEchoRequestIPv6 = 128;
constexpr int kReceiveBufferBytes = 61440;

// Straight to the log: the network log's level gates read the manager,
// which belongs to the main thread, and errors show at every level.
void LogPingError(const char* text)
{
    LogMessageWithLocation(text, 0, "", 0, kLogModeError, 0);
}

// Everything one run holds, released at every ending.
struct PingRun
{
    PingTime* record;
    addrinfo* resolved = nullptr;
    int socketDescriptor = -1;

    // The record goes last, and after it the run must not touch the record, because this Release
    // may destroy it.
    ~PingRun()
    {
        if (resolved != nullptr)
            freeaddrinfo(resolved);
        if (socketDescriptor >= 0)
            ::close(socketDescriptor);
        record->Release();
    }

    void FreeResolved()
    {
        freeaddrinfo(resolved);
        // Cleared so the destructor does not free the list a second time.
        resolved = nullptr;
    }
};

bool IsIPv4Mapped(const addrinfo& address)
{
    // The family is tested first, since the cast below is valid for an IPv6 address alone.
    if (address.ai_family != AF_INET6)
        return false;
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address.ai_addr)->sin6_addr;
    return IN6_IS_ADDR_V4MAPPED(&v6);
}

// The round trip in milliseconds, -1 for a failed receive; false when the
// run ends without a result.
bool RoundTrip(PingRun& run, bool ipv6, int32_t& result)
{
    uint8_t request[kEchoRequestSize];
    BuildEchoRequest(request, ipv6);
    const uint64_t start = RakNet::GetTime();
    // A partial send counts as a failure too.
    if (::send(run.socketDescriptor, request, sizeof request, 0) < static_cast<ssize_t>(sizeof request))
    {
        std::fputs("Ping: Error sending ICMP packet\n", stderr);
        return false;
    }
    uint8_t answer[kEchoRequestSize];
    // Blocks for at most the receive timeout that RunPing has set on the socket.
    const ssize_t received = ::recv(run.socketDescriptor, answer, sizeof answer, 0);
    if (received < 0)
    {
        std::fputs("Ping: Error receiving ICMP packet response. Possibly a timeout.\n", stderr);
        // A timeout still counts as a finished run: RunPing stores -1 and marks the record done.
        result = -1;
        return true;
    }
    if (received == 0)
    {
        LogMessageWithLocation("Ping: Nothing to receive", 0, "", 0, kLogModeLog, 0);
        return false;
    }
    result = static_cast<int32_t>(RakNet::GetTime() - start);
    return true;
}
} // namespace

PingTime* PingTime::Create(const char* ip)
{
    return KESTU_NEW(PingTime, kMemDefault)(ip);
}

void PingTime::Retain()
{
    // The count is atomic instead of guarded by m_Mutex, because the last Release destroys that
    // mutex along with the record.
    __atomic_add_fetch(&m_RefCount, 1, __ATOMIC_SEQ_CST);
}

void PingTime::Release()
{
    if (__atomic_sub_fetch(&m_RefCount, 1, __ATOMIC_SEQ_CST) == 0)
        KESTU_DELETE(this, kMemDefault);
}

int32_t PingTime::GetTime() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IsDone != 0;
}

core::string PingTime::GetIP() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

void PingTime::SetTime(int32_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
}

void PingTime::SetDone(bool done)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IsDone = done ? 1 : 0;
}

// For the IPv4 request built below, the words are 0x0800 and 28 times 0x5858, which add up to
// 0x9B1A0. Folding gives 0xB1A0 + 9 = 0xB1A9, and the complement is 0x4E56.
uint16_t InternetChecksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2 != 0)
        sum += static_cast<uint32_t>(data[size - 1] << 8);
    // Repeats because adding the carry back can itself produce another carry.
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize], bool ipv6)
{
    std::memset(packet, 0, sizeof packet);
    packet[0] = ipv6 ? kEchoRequestIPv6 : kEchoRequestIPv4;
    std::memset(packet + 8, kEchoPayloadByte, sizeof packet - 8);
    if (ipv6)
        return;
    // Must run while bytes 2 and 3 are still zero, as the checksum field counts as zero in its own
    // sum.
    const uint16_t checksum = InternetChecksum(packet, sizeof packet);
    packet[2] = static_cast<uint8_t>(checksum >> 8);
    packet[3] = static_cast<uint8_t>(checksum & 0xFFu);
}

void* RunPing(void* pingTime)
{
    // Takes over the caller's reference, so a caller that still needs the record must hold one of
    // its own.
    PingRun run{static_cast<PingTime*>(pingTime)};
    // Clears any earlier result before the slow work starts, so a reader does not take it for this
    // run's.
    run.record->SetTime(-1);
    run.record->SetDone(false);
    const core::string ip = run.record->GetIP();
    if (ip.empty())
    {
        LogPingError("No IP present in PingTime structure.");
        return nullptr;
    }
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    if (::getaddrinfo(ip.c_str(), nullptr, &hints, &run.resolved) != 0 || run.resolved == nullptr)
    {
        // Keeps the destructor from passing a list to freeaddrinfo after a failed lookup.
        run.resolved = nullptr;
        LogPingError("Incorrectly formatted IP address.");
        return nullptr;
    }
    // The first address the resolver lists is the one pinged; there is no retry with the others.
    const addrinfo& target = *run.resolved;
    if (IsIPv4Mapped(target))
    {
        LogPingError("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        return nullptr;
    }
    const bool ipv6 = target.ai_family == AF_INET6;
    // The protocol must match the address family, and BuildEchoRequest gets the same flag to
    // choose the request type.
    run.socketDescriptor = ::socket(target.ai_family, SOCK_DGRAM, ipv6 ? IPPROTO_ICMPV6 : IPPROTO_ICMP);
    if (run.socketDescriptor < 0)
    {
        LogPingError("Cannot open socket");
        return nullptr;
    }
    const int bufferBytes = kReceiveBufferBytes;
    // One second and no microseconds; without it a lost answer would block the thread
    // indefinitely.
    const timeval timeout = {1, 0};
    if (::setsockopt(run.socketDescriptor, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes) != 0 ||
        ::setsockopt(run.socketDescriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
    {
        LogPingError("Ping: Error setting socket options");
        return nullptr;
    }
    // Connecting fixes the peer, which lets RoundTrip use plain send and recv without an address.
    if (::connect(run.socketDescriptor, target.ai_addr, target.ai_addrlen) != 0)
    {
        std::fprintf(stderr, "Ping: Error during connect: %s\n", std::strerror(errno));
        return nullptr;
    }
    // The target reference is dangling from here on; ipv6 already holds what is still needed.
    run.FreeResolved();
    int32_t result = -1;
    const bool finished = RoundTrip(run, ipv6, result);
    if (::close(run.socketDescriptor) != 0)
        std::fputs("Ping: Error closing socket\n", stderr);
    // Reset even when close reports an error, so the destructor does not close a descriptor number
    // that may have been reused.
    run.socketDescriptor = -1;
    if (!finished)
        return nullptr;
    // The time is stored before the done flag, so a reader that sees the ping done also finds its
    // final time.
    run.record->SetTime(result);
    run.record->SetDone(true);
    return nullptr;
}
