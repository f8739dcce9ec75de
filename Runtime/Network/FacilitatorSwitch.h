#pragma once

namespace RakNet
{
class RakPeer;
struct SystemAddress;
}

// Moves the peer from its NAT facilitator to a new one: closes the old
// connection (with notification, channel 0, low priority) and, when the peer
// was connected to the old facilitator, connects to the new one (no
// password). The connected state is taken before closing: closing first
// would always find it gone and never reach the new facilitator.
void ChangeFacilitatorAddress(RakNet::RakPeer& peer, RakNet::SystemAddress& facilitatorAddress, RakNet::SystemAddress& oldFacilitatorAddress,
                              const RakNet::SystemAddress& newAddress);

// 0 while the peer is missing or not active; otherwise the port of its own
// internal address.
unsigned short GetNetworkLocalPort(const RakNet::RakPeer* peer);
