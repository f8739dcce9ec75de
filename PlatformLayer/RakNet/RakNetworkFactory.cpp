/*
 * Creates peers on the heap and deletes them; the peer's destructor does the shutdown.
 */
#include "PlatformLayer/RakNet/RakNetworkFactory.h"

#include "PlatformLayer/RakNet/RakPeer.h"

namespace RakNet
{
RakPeer* RakNetworkFactory::GetRakPeerInterface()
{
    return new RakPeer();
}

void RakNetworkFactory::DestroyRakPeerInterface(RakPeer* peer)
{
    delete peer;
}
} // namespace RakNet
