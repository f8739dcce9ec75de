/*
 * Lists the machine's IPv4 addresses as text, with the system query kept apart from the filtering
 * walk so that the walk also runs on a given list.
 */
#include "Runtime/Network/LocalIPAddresses.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "Runtime/Core/Logging/LogAssert.h"

int CollectLocalIPAddresses(const ifaddrs* list, LocalIPAddressBuffer& addresses)
{
    std::memset(addresses, 0, sizeof addresses);
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < kMaxLocalIPAddresses; entry = entry->ifa_next)
    {
        // An interface may have no address, so the null test must come before the family is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char* slot = addresses[count];
        if (inet_ntop(AF_INET, &address->sin_addr, slot, kLocalIPAddressSize) == nullptr)
        {
            PrintConsoleMessage("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        // Loopback is not counted: the next address takes its slot.
        if (std::strcmp(slot, "127.0.0.1") == 0)
        {
            std::memset(slot, 0, kLocalIPAddressSize);
            continue;
        }
        ++count;
    }
    return count;
}

int GetLocalIPAddresses(LocalIPAddressBuffer& addresses)
{
    // The early return below skips the walk, which does its own clearing.
    std::memset(addresses, 0, sizeof addresses);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        std::fprintf(stderr, "Error getting interface addresses: %s\n", std::strerror(errno));
    if (list == nullptr)
        return 0;
    const int count = CollectLocalIPAddresses(list, addresses);
    // The addresses were copied out as text, so nothing points into the list any more.
    freeifaddrs(list);
    return count;
}
