#include "PlatformLayer/RakNet/UdpTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RakNet
{
bool UdpTransport::Open(uint16_t port, const char* hostAddress, SystemAddress& boundAddress)
{
    Close();
    m_Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Socket < 0)
        return false;
    // Room for bursts between two receive passes.
    const int bufferSize = 1 << 20;
    ::setsockopt(m_Socket, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    ::setsockopt(m_Socket, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (hostAddress != nullptr && hostAddress[0] != 0 && inet_pton(AF_INET, hostAddress, &address.sin_addr) != 1)
    {
        Close();
        return false;
    }
    socklen_t length = sizeof address;
    if (::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        Close();
        return false;
    }
    // A socket on every address answers as the loopback one for its own ID.
    boundAddress.binaryAddress = address.sin_addr.s_addr == htonl(INADDR_ANY) ? htonl(INADDR_LOOPBACK) : address.sin_addr.s_addr;
    boundAddress.port = ntohs(address.sin_port);
    return true;
}

void UdpTransport::Close()
{
    if (m_Socket >= 0)
        ::close(m_Socket);
    m_Socket = -1;
}

bool UdpTransport::Send(const SystemAddress& to, const uint8_t* data, uint32_t length)
{
    if (m_Socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(to.port);
    address.sin_addr.s_addr = to.binaryAddress;
    return ::sendto(m_Socket, data, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof address) == static_cast<ssize_t>(length);
}

int UdpTransport::Receive(SystemAddress& from, uint8_t* buffer, uint32_t capacity)
{
    if (m_Socket < 0)
        return -1;
    for (;;)
    {
        sockaddr_in address{};
        socklen_t addressLength = sizeof address;
        const ssize_t got = ::recvfrom(m_Socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&address), &addressLength);
        if (got < 0)
            return -1;
        if (static_cast<size_t>(got) > capacity)
            continue;
        from.binaryAddress = address.sin_addr.s_addr;
        from.port = ntohs(address.sin_port);
        return static_cast<int>(got);
    }
}
} // namespace RakNet
