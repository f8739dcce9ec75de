#pragma once
#include "PlatformLayer/RakNet/Transport.h"

namespace RakNet
{
// A non-blocking POSIX UDP socket on IPv4.
class UdpTransport final : public Transport
{
public:
    ~UdpTransport() override { Close(); }
    bool Open(uint16_t port, const char* hostAddress, SystemAddress& boundAddress) override;
    void Close() override;
    bool Send(const SystemAddress& to, const uint8_t* data, uint32_t length) override;
    int Receive(SystemAddress& from, uint8_t* buffer, uint32_t capacity) override;

private:
    int m_Socket = -1;
};
} // namespace RakNet
