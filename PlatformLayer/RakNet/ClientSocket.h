#pragma once
#include <cstddef>

#include "PlatformLayer/RakNet/PeerTypes.h"

namespace RakNet
{
// Where a peer that only ever connects out listens: an ephemeral port on the
// address of the interface the route to `target` leaves through (loopback for
// a loopback target), not on every interface, so strangers elsewhere cannot
// reach it. Without a route (or an unassigned target) it is the loopback
// address. The dotted address is written into `text`, which the descriptor
// points at and which must outlive the peer's Startup. Nothing is sent.
SocketDescriptor ClientSocketTowards(const SystemAddress& target, char (&text)[16]);

// The same for a target given as host name or dotted address and port.
SocketDescriptor ClientSocketTowards(const char* host, uint16_t port, char (&text)[16]);
} // namespace RakNet
