/*
 * Works out which local address a connecting peer should bind to by asking the system's routing. A
 * host name is first resolved to a SystemAddress, which may block, and then takes the same path as
 * a ready address. Whatever fails on the way, the result is a descriptor on loopback.
 */
#include "PlatformLayer/RakNet/ClientSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "PlatformLayer/RakNet/DomainNameToIP.h"

namespace RakNet
{
namespace
{
constexpr const char* kLoopbackText = "127.0.0.1";

// The source address the system picks for a datagram to the target: a
// connected datagram socket only chooses the route.
bool RouteSourceAddress(const SystemAddress& target, in_addr& source)
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(target.port != 0 ? target.port : 9);
    // Copied without conversion, so binaryAddress has to be in network byte order already.
    to.sin_addr.s_addr = target.binaryAddress;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // Connecting a datagram socket sends nothing but fixes its local address, which getsockname
    // then reads. An address still unset counts as not found.
    const bool found = ::connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_addr.s_addr != htonl(INADDR_ANY);
    ::close(probe);
    if (found)
        source = local.sin_addr;
    return found;
}
} // namespace

SocketDescriptor ClientSocketTowards(const SystemAddress& target, char (&text)[16])
{
    // Written first so that text is already valid when the target is unassigned or has no route.
    std::strcpy(text, kLoopbackText);
    in_addr source{};
    if (target != UNASSIGNED_SYSTEM_ADDRESS && RouteSourceAddress(target, source) && inet_ntop(AF_INET, &source, text, sizeof text) == nullptr)
        std::strcpy(text, kLoopbackText);
    SocketDescriptor socket;
    // Port 0 lets the system choose a free one.
    socket.port = 0;
    socket.hostAddress = text;
    return socket;
}

SocketDescriptor ClientSocketTowards(const char* host, uint16_t port, char (&text)[16])
{
    SystemAddress target;
    char dotted[64];
    // A null host or a failed lookup becomes the unassigned address, which the other overload
    // turns into loopback.
    if (host == nullptr || !DomainNameToIP(host, dotted, sizeof dotted) || !target.SetBinaryAddress(dotted))
        target = UNASSIGNED_SYSTEM_ADDRESS;
    else
        target.port = port;
    return ClientSocketTowards(target, text);
}
} // namespace RakNet
