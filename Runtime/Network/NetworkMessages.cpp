/*
 * Defines the message identifiers as global objects, each joining the script method's name to its
 * parameter type. Constructors of globals in one source file run in the order of definition, so
 * moving a line changes the order of registration.
 */
#include "Runtime/Network/NetworkMessages.h"

#include "Runtime/Core/Objects/NativeTypes.h"

// The kit's unassigned address and GUID, which the layer compares against,
// are compile-time constants of the kit (all bits set) and need no set-up.
namespace NetworkMessages
{
// The sender supplies an int, and the last argument names the type the script sees. Changing the
// first string would stop scripts with a method of the old name from receiving the message.
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kMessageSendToScripts, &NativeType::Int,
                                                   "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kMessageSendToScripts, &NativeType::Int,
                                                  "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", kMessageSendToScripts, &NativeType::Int, "MasterServerEvent");
MessageIdentifier kOnServerInitialized("OnServerInitialized", kMessageSendToScripts, &NativeType::Int, "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", kMessageSendToScripts, &NativeType::Int, "NetworkPlayer");
// Leaves out both type arguments, as this message carries no value.
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", kMessageSendToScripts);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", kMessageSendToScripts, &NativeType::Int, "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", kMessageSendToScripts, &NativeType::Int, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", kMessageSendToScripts, &NativeType::Int, "NetworkConnectionError");
}
