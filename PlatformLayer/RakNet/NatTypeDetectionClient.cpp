/*
 * Sends a one-byte request over an established connection and keeps no state of its own; the
 * answer passes through to the user as an ordinary packet.
 */
#include "PlatformLayer/RakNet/NatTypeDetectionClient.h"

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"

namespace RakNet
{
bool NatTypeDetectionClient::DetectNATType(const SystemAddress& server)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(server))
        return false;
    const uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return m_Peer->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}
} // namespace RakNet
