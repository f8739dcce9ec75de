#pragma once
#include <map>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/InMemoryTransport.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// The scripts the network suites run: their calls land in ScriptCalls() as
// "<game object>:<call>".
struct NetworkTestScripts
{
    ScriptingClassPtr receiver; // remote calls of every argument kind, state through OnSerializeNetworkView
    ScriptingClassPtr second;   // [RPC] Hit(int)
    ScriptingClassPtr broken;   // [RPC] Hit(double): never matches
    ScriptingClassPtr silent;   // no methods
    ScriptingClassPtr listener; // connection messages and OnNetworkInstantiate
};
const NetworkTestScripts& GetNetworkTestScripts();
std::vector<std::string>& ScriptCalls();

// What a receiver's OnSerializeNetworkView writes and reads: an int and a
// float of the script.
struct ScriptState
{
    int32_t counter = 0;
    float speed = 0.0f;
};
ScriptState& ScriptStateOf(VurdelBehaviour& script);
// Run by Game.Listener's "OnPlayerDisconnected" and "OnFailedToConnect".
using ListenerAction = void (*)(const char* message, int32_t value);
void SetListenerAction(ListenerAction action);

// Peers of one in-memory network, each a network manager of its own, in one
// process. The manager slot holds the manager a step works for: views link
// into the slot's manager, so a view is made for one manager at a time.
class NetworkWorldTest : public ScriptedWorldTest
{
protected:
    NetworkWorldTest();
    ~NetworkWorldTest() override;
    void TearDown() override;

    // On the in-memory network, or with the peer's own UDP sockets.
    NetworkManager& MakeManager(bool inMemory = true);
    // A server listening on the in-memory network.
    NetworkManager& MakeServer(int32_t maxConnections = 4);
    NetworkManager& MakeLoopbackServer(const char* password);
    // Starts the client's peer and connects it; false when no connection
    // came within the frames.
    bool Connect(NetworkManager& client, NetworkManager& server, const char* password, int frames);
    // Runs frames until the connected client has joined through the
    // handshake, and checks that it joined as the player with the index.
    void Enter(NetworkManager& client, NetworkManager& server, NetworkPlayer index);
    // A client connected to the server and joined as the player with the
    // index (the next the server assigns): the server's record with a fresh
    // state index, the client's record of the server, two view-ID batches.
    NetworkManager& MakeClient(NetworkManager& server, NetworkPlayer index);
    // The manager's address as the other peers reach it: 127.0.0.1 and its port.
    RakNet::SystemAddress AddressOf(NetworkManager& manager);

    void Use(NetworkManager& manager) { SetGameManager(kManagerSlotNetworkManager, &manager); }
    // One network frame of 10 ms for every manager, in the order made.
    void Frame(uint32_t milliseconds = 10);
    void Frames(int count, uint32_t milliseconds = 10);

    // A game object with a view of the ID for the manager (observing its
    // transform unless a script is given, which is then observed).
    NetworkView& MakeView(NetworkManager& manager, const char* name, const NetworkViewID& id, int32_t sync = 1,
                          ScriptingClassPtr script = nullptr);
    VurdelBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass);

    // A remote call's data: the front and then the arguments given.
    static RakNet::BitStream CallData(const NetworkViewID& id, int32_t mode, const NetworkPlayer* target = nullptr);

    RakNet::InMemoryNetwork net;
    std::vector<NetworkManager*> managers;
};

// A view ID allocated from the batch of the given ID (isScene 0).
inline NetworkViewID AllocatedID(uint32_t id) { return NetworkViewID{0, id, 0}; }
inline NetworkViewID SceneID(uint32_t id, uint32_t prefix = 0) { return NetworkViewID{prefix, id, 1}; }
