#pragma once
#include <cstddef>

struct ifaddrs;

inline constexpr int kMaxLocalIPAddresses = 10;
inline constexpr size_t kLocalIPAddressSize = 16; // "255.255.255.255" and its zero

using LocalIPAddressBuffer = char[kMaxLocalIPAddresses][kLocalIPAddressSize];

// This machine's IPv4 addresses of interfaces that are up, loopback left
// out, in the platform's order: at most 10. Unused slots are zero. Main
// thread.
int GetLocalIPAddresses(LocalIPAddressBuffer& addresses);
// The same walk over a given interface list.
int CollectLocalIPAddresses(const ifaddrs* list, LocalIPAddressBuffer& addresses);
