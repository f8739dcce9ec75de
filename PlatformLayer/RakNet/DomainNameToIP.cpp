/*
 * Asks the system resolver for IPv4 results and formats the first one as text.
 */
#include "PlatformLayer/RakNet/DomainNameToIP.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace RakNet
{
bool DomainNameToIP(const char* domainName, char* out, size_t outSize)
{
    if (domainName == nullptr || domainName[0] == 0 || outSize == 0)
        return false;
    addrinfo hints{};
    // Restricting the family to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(domainName, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Must run before freeaddrinfo, since address points into the list.
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, out, static_cast<socklen_t>(outSize)) != nullptr;
    freeaddrinfo(found);
    return ok;
}
} // namespace RakNet
