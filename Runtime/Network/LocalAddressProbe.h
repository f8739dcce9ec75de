#pragma once
#include "Runtime/Core/Strings/String.h"

// The IPv4 address of the interface the route to the probe target leaves
// through, in dotted form. A datagram socket is connected to the target,
// which only chooses the route: nothing is sent. Without a route, the first
// interface address; without interfaces, "0.0.0.0". Blocks only in system
// calls that do not wait for the network. Main thread.
core::string GetLocalIP();

// The target's dotted IPv4 address (any routable address serves) and what
// it is by default. Tests aim it at 127.0.0.1.
inline constexpr const char* kDefaultLocalAddressProbeTarget = "198.51.100.1";
void SetLocalAddressProbeTarget(const char* dottedAddress);
