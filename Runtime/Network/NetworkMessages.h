#pragma once
#include "Runtime/Core/Objects/MessageIdentifier.h"

// The messages legacy networking sends to every active game object; a
// script receives one through its method of the same name. Each parameter
// is the int pseudo-type, arriving in scripts as the named enumeration or
// NetworkPlayer. Registered by this unit's static initialisation, in this
// order, before any networking code runs.
namespace NetworkMessages
{
extern MessageIdentifier kOnFailedToConnectToMasterServer; // NetworkConnectionError
extern MessageIdentifier kOnDisconnectedFromMasterServer;  // NetworkDisconnection
extern MessageIdentifier kOnMasterServerEvent;             // MasterServerEvent
extern MessageIdentifier kOnServerInitialized;             // NetworkPlayer
extern MessageIdentifier kOnPlayerConnected;               // NetworkPlayer
extern MessageIdentifier kOnConnectedToServer;             // no parameter
extern MessageIdentifier kOnPlayerDisconnected;            // NetworkPlayer
extern MessageIdentifier kOnDisconnectedFromServer;        // NetworkDisconnection
extern MessageIdentifier kOnFailedToConnect;               // NetworkConnectionError
}
