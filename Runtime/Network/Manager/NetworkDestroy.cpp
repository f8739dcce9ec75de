/*
 * Carries out a remote destroy call: it checks on the server that the caller owns the view,
 * destroys the view's game object and lets the server pass the call on to the others.
 */
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkViewIDPacking.h"
#include "Runtime/Network/RemoteCallRelay.h"
#include "Runtime/Scripting/Manager/ScriptedObjects.h"

namespace
{
const char* const kDestroyCallName = "__RPCNetworkDestroy";
} // namespace

void NetworkManager::HandleNetworkDestroy(const RakNet::RPCParameters& call)
{
    // Rounds bits up to whole bytes: 13 bits give (13 + 7) / 8 = 2. This copy stays unread, so the
    // server can broadcast it from the start.
    const RakNet::BitStream arguments(call.input, (call.numberOfBitsOfData + 7) / 8);
    RakNet::BitStream stream = arguments;
    NetworkViewID viewID;
    if (!UnpackViewID(viewID, stream))
    {
        LogNetworkError(nullptr, "Refused a malformed Network.Destroy");
        return;
    }
    LogNetworkInfo(nullptr, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // The server's own calls reach clients unchecked; a client's call must
    // name a view it owns, or it would destroy other players' objects.
    if (m_PeerType == kNetworkPeerServer)
    {
        const NetworkPlayer caller = m_Players.PlayerIndexForAddress(call.sender);
        if (GetViewIDOwner(viewID) != caller)
        {
            LogNetworkError(nullptr, "Refused Network.Destroy of view '%s' from player %d, which does not own it", viewID.ToString().c_str(),
                            caller);
            return;
        }
    }
    int32_t group = 0;
    if (NetworkView* view = FindView(viewID))
    {
        // Read before the object is destroyed, since the view goes with it.
        group = view->GetGroup();
        if (GameObject* gameObject = view->GetGameObjectPtr())
            DestroyObjectScripted(gameObject->GetInstanceID(), -1.0f);
    }
    else
        LogNetworkError(nullptr, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                        viewID.ToString().c_str());
    // Runs for an unknown view too, then with group 0, so clients that still have the object get
    // the call.
    if (m_PeerType == kNetworkPeerServer)
        m_Relay->Broadcast(kDestroyCallName, arguments, call.sender, nullptr, group);
}
