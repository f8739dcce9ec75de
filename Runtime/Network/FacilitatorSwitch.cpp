/*
 * Switches a RakNet peer between NAT facilitators and reads the peer's own port.
 */
#include "Runtime/Network/FacilitatorSwitch.h"

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/Logging/LogAssert.h"

void ChangeFacilitatorAddress(RakNet::RakPeer& peer, RakNet::SystemAddress& facilitatorAddress, RakNet::SystemAddress& oldFacilitatorAddress,
                              const RakNet::SystemAddress& newAddress)
{
    const bool wasConnected = peer.IsConnected(facilitatorAddress, false, false);
    peer.CloseConnection(facilitatorAddress, true, 0, RakNet::LOW_PRIORITY);
    // Must come before the next assignment, which overwrites the old address. newAddress must not
    // refer to oldFacilitatorAddress, as it is read only afterwards.
    oldFacilitatorAddress = facilitatorAddress;
    facilitatorAddress = newAddress;
    if (!wasConnected)
        return;
    // Holds the address without its port, which Connect takes separately.
    char dotted[32];
    facilitatorAddress.ToString(false, dotted, sizeof dotted);
    if (!peer.Connect(dotted, facilitatorAddress.port, nullptr, 0))
        ErrorString("Internal problem connecting to new facilitator address");
}

unsigned short GetNetworkLocalPort(const RakNet::RakPeer* peer)
{
    if (peer == nullptr || !peer->IsActive())
        return 0;
    return peer->GetInternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS, 0).port;
}
