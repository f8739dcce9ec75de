/*
 * Finds the local IPv4 address by letting the system choose a route for a connected datagram
 * socket and reading back the address it bound. Failures after the socket exists fall back to the
 * interface list.
 */
#include "Runtime/Network/LocalAddressProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Runtime/Network/LocalIPAddresses.h"

namespace
{
constexpr uint16_t kProbePort = 80;
char s_ProbeTarget[16] = {};

core::string FirstInterfaceAddress()
{
    LocalIPAddressBuffer addresses = {};
    if (GetLocalIPAddresses(addresses) > 0)
        return core::string(addresses[0]);
    return core::string("0.0.0.0");
}
} // namespace

void SetLocalAddressProbeTarget(const char* dottedAddress)
{
    // Null or empty text brings back the default target, because GetLocalIP tests the first
    // character.
    std::snprintf(s_ProbeTarget, sizeof s_ProbeTarget, "%s", dottedAddress != nullptr ? dottedAddress : "");
}

core::string GetLocalIP()
{
    const int socketDescriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socketDescriptor < 1)
    {
        std::fputs("GetLocalIP: Error setting socket\n", stderr);
        // Descriptor 0 is refused here although it is open, so it has to be closed; -1 leaves
        // nothing to close.
        if (socketDescriptor == 0)
            ::close(socketDescriptor);
        return core::string("0.0.0.0");
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(kProbePort);
    const char* targetText = s_ProbeTarget[0] != '\0' ? s_ProbeTarget : kDefaultLocalAddressProbeTarget;
    // inet_pton returns 1 only for a well-formed address, so a malformed target ends in the same
    // fallback as a missing route.
    if (::inet_pton(AF_INET, targetText, &target.sin_addr) != 1 ||
        ::connect(socketDescriptor, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
    {
        std::fputs("GetLocalIP: Error during connect\n", stderr);
        ::close(socketDescriptor);
        return FirstInterfaceAddress();
    }
    sockaddr_in local = {};
    socklen_t length = sizeof local;
    if (::getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        std::fputs("GetLocalIP: Error using getsockname\n", stderr);
        ::close(socketDescriptor);
        return FirstInterfaceAddress();
    }
    ::close(socketDescriptor);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return core::string(text);
}
