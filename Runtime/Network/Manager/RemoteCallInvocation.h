#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Network/NetworkTypes.h"

namespace RakNet
{
class BitStream;
class RakPeer;
struct RPCParameters;
}
class GameObject;
class Object;
class NetworkView;
class VurdelBehaviour;

// The receiving side of script remote calls: methods marked with the RPC
// attribute become kit remote procedures by name; an arriving call is
// screened, passed on by the server, and run on the first script of the
// view's game object that declares the method.

// The method cache's hook, installed with the network view's class.
void InstallRemoteCallHook();
void RemoveRemoteCallHook();
// Registers the name with every live manager's peer (and with peers made
// later) as a procedure handled by ReceiveRemoteCall.
void RegisterRemoteCallName(const char* methodName, ScriptingMethodPtr method);
void RegisterKnownRemoteCallNames(RakNet::RakPeer& peer);

void ReceiveRemoteCall(RakNet::RPCParameters* call);

// The sender's time in kit milliseconds, when the call carried one.
struct RemoteCallOrigin
{
    RakNet::SystemAddress sender;
    bool hasTimestamp = false;
    uint64_t timestampMs = 0;
    NetworkPlayer senderPlayer = kNoPlayer; // the sender's record's index
};

// Delivers the call to the first script that declares the method and runs
// it; the stream stands after the call's front.
bool InvokeRemoteCall(GameObject& gameObject, const char* name, RakNet::BitStream& stream, const RemoteCallOrigin& origin,
                      const NetworkViewID& viewID, NetworkView& view);
// 1 found, 0 not declared by this script, -1 failed (reported).
int FindRemoteCallMethod(VurdelBehaviour& script, const char* name, ScriptingMethodPtr& method, NetworkView& view);
// True when the method ran without an exception; a mismatch is reported
// against the context (the view, or the game object of an instantiate).
bool InvokeRemoteCallMethod(VurdelBehaviour& script, ScriptingMethodPtr method, RakNet::BitStream& stream, const RemoteCallOrigin& origin,
                            const NetworkViewID& viewID, const Object& context);
