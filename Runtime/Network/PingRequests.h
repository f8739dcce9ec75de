#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"

// One ICMP echo round trip to an address, measured on the network manager's
// ping thread. The record is shared by the queue or the thread and whoever
// asked for the ping; the last Release frees it. time, isDone and ip are
// guarded by the record's mutex, so any thread may read them.
class PingTime
{
public:
    // One reference, the caller's.
    static PingTime* Create(const char* ip);
    void Retain();
    // With a barrier; the last reference frees the record.
    void Release();

    // Milliseconds; -1 while running or after a failed receive.
    int32_t GetTime() const;
    bool IsDone() const;
    core::string GetIP() const;

    void SetTime(int32_t time);
    void SetDone(bool done);

    // Only the last Release destroys a record.
    ~PingTime() = default;

private:
    explicit PingTime(const char* ip) : m_IP(ip != nullptr ? ip : "") {}

    int32_t m_Time = -1;
    int32_t m_IsDone = 0;
    core::string m_IP;
    int32_t m_RefCount = 1;
    mutable Mutex m_Mutex;
};

inline constexpr size_t kEchoRequestSize = 64;
inline constexpr uint8_t kEchoPayloadByte = 0x58;  // 'X'

// The 16-bit ones'-complement sum of big-endian words (an odd last byte is
// padded with zero), complemented.
uint16_t InternetChecksum(const uint8_t* data, size_t size);
// Type 8 (IPv4) or 128 (ICMPv6), code 0, identifier and sequence 0, 56
// bytes of 'X'. The IPv4 checksum is filled in; ICMPv6 leaves it to the
// system.
void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize], bool ipv6);

// The ping thread's entry: user data is a PingTime whose reference the
// thread takes over and releases when done. Sockets and the resolver only;
// errors go to the log (which any thread may use) or to stderr.
void* RunPing(void* pingTime);
