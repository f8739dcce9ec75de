#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/SystemAddress.h"

namespace RakNet
{
// Carries datagrams between peers, never blocking.
class Transport
{
public:
    virtual ~Transport() = default;
    // Binds; port 0 takes a free one. boundAddress receives what was bound.
    virtual bool Open(uint16_t port, const char* hostAddress, SystemAddress& boundAddress) = 0;
    virtual void Close() = 0;
    virtual bool Send(const SystemAddress& to, const uint8_t* data, uint32_t length) = 0;
    // The next datagram's length, or -1 when none waits. A datagram longer
    // than capacity is dropped.
    virtual int Receive(SystemAddress& from, uint8_t* buffer, uint32_t capacity) = 0;
};

// Largest datagram a peer sends or takes.
inline constexpr uint32_t kMaxDatagramSize = 1472;
} // namespace RakNet
