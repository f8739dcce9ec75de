/*
 * Runs several network managers in one process, against script classes whose methods are native
 * functions. The script image is built once, and its methods append lines to a shared call log,
 * which the fixture's constructor empties together with the script states and the listener action.
 * A frame advances the network's clock, then puts each manager into the global slot and updates
 * it. Connecting and entering are loops over such frames, so a handshake moves on only while
 * frames run.
 */
#include "Tests/Support/Network/NetworkWorldTest.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Network/RemoteCallHeader.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Scripts/Engine/Network.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Scripting/MissingEngineEntries.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// These structs stand for the script value types in the signatures below and are passed by value,
// so their field order and sizes must agree with the script side.
struct Player_t
{
    int32_t index;
};
struct ViewID_t
{
    uint32_t levelPrefix;
    uint32_t id;
    int32_t isScene;
};
struct Info_t
{
    double timestamp;
    Player_t sender;
    ViewID_t viewID;
};
struct Vector3_t
{
    float x, y, z;
};
struct Quaternion_t
{
    float x, y, z, w;
};

// Keyed by script instance. The first lookup of an instance creates its zeroed state, and a map
// keeps references to entries valid while others are added, so a test may hold one until the next
// fixture clears the map.
std::map<VurdelObject*, ScriptState>& States()
{
    static std::map<VurdelObject*, ScriptState> states;
    return states;
}

// A plain function pointer without a context argument, so an action can reach test data only
// through globals or statics.
ListenerAction s_ListenerAction = nullptr;

std::string NameOf(VurdelObject* self)
{
    // An instance with no native object behind it is still logged, under "<unbound>".
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(self));
    return native != nullptr ? native->GetName() : "<unbound>";
}
void Record(VurdelObject* self, const std::string& call) { ScriptCalls().push_back(NameOf(self) + ":" + call); }

// Cuts to two decimals instead of rounding: 1.239 becomes "1.239000" and then "1.23".
std::string Text(float value)
{
    std::string text = std::to_string(value);
    return text.substr(0, text.find('.') + 3);
}

void Receiver_Hit(VurdelObject* self, int32_t value) { Record(self, "Hit(" + std::to_string(value) + ")"); }
void Receiver_Info(VurdelObject* self, Info_t info)
{
    // The timestamp keeps its first five characters, whatever its size: 12.3456 is logged as
    // "12.34".
    Record(self, "Info(" + std::to_string(info.sender.index) + ", " + std::to_string(info.timestamp).substr(0, 5) + ", " +
                     std::to_string(info.viewID.id) + ")");
}
// Logs a selection: of the quaternion only w, and of the view ID the id and isScene but not the
// level prefix. A null string is logged as "null", so it differs from an empty one.
void Receiver_Mixed(VurdelObject* self, int32_t a, bool b, float f, VurdelString* s, Vector3_t v, Quaternion_t q, ViewID_t id, Player_t p)
{
    Record(self, "Mixed(" + std::to_string(a) + ", " + (b ? "true" : "false") + ", " + Text(f) + ", " +
                     (s != nullptr ? vurdel::ToUTF8(s) : std::string("null")) + ", " + Text(v.x) + " " + Text(v.y) + " " + Text(v.z) + ", " +
                     Text(q.w) + ", " + std::to_string(id.id) + "/" + std::to_string(id.isScene) + ", " + std::to_string(p.index) + ")");
}
void Receiver_Wide(VurdelObject* self, double) { Record(self, "Wide"); }
void Receiver_Values(VurdelObject* self, VurdelArray* values)
{
    std::string text = "Values(";
    const uint32_t length = ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(values));
    for (uint32_t i = 0; i < length; ++i)
    {
        int32_t value = 0;
        // Elements are read at a stride of 4 bytes, the size of a script int. The values 1, 2, 3
        // give "Values(1 2 3)", and an empty array gives "Values()".
        std::memcpy(&value, ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(values), i, 4), 4);
        text += (i > 0 ? " " : "") + std::to_string(value);
    }
    Record(self, text + ")");
}
void Receiver_Plain(VurdelObject* self, int32_t) { Record(self, "Plain"); }
// As a script writes it, through the engine's BitStream.
void Receiver_OnSerializeNetworkView(VurdelObject* self, KestuEngine::BitStream_t* stream, Info_t)
{
    ScriptState& state = States()[self];
    // The same two calls serve both directions: a writing stream takes the values from the state,
    // a reading one stores into it. Their order is the wire order, so both directions depend on
    // it.
    KestuEngine::BitStream_Serialize_Int(stream, &state.counter);
    KestuEngine::BitStream_Serialize_FloatDelta(stream, &state.speed, 0.0f);
    Record(self, KestuEngine::BitStream_get_isReading(stream) ? "read" : "write");
}
// The "Second." prefix is needed because the log names only the game object, which a Receiver on
// the same object would share.
void Second_Hit(VurdelObject* self, int32_t value) { Record(self, "Second.Hit(" + std::to_string(value) + ")"); }
void Broken_Hit(VurdelObject* self, double) { Record(self, "Broken.Hit"); }
void Listener_OnPlayerDisconnected(VurdelObject* self, Player_t player)
{
    Record(self, "OnPlayerDisconnected(" + std::to_string(player.index) + ")");
    // The call is recorded first, so whatever the action logs comes after it.
    if (s_ListenerAction != nullptr)
        s_ListenerAction("OnPlayerDisconnected", player.index);
}
void Listener_OnPlayerConnected(VurdelObject* self, Player_t player) { Record(self, "OnPlayerConnected(" + std::to_string(player.index) + ")"); }
void Listener_OnConnectedToServer(VurdelObject* self) { Record(self, "OnConnectedToServer"); }
void Listener_OnServerInitialized(VurdelObject* self, Player_t player) { Record(self, "OnServerInitialized(" + std::to_string(player.index) + ")"); }
void Listener_OnMasterServerEvent(VurdelObject* self, int32_t event) { Record(self, "OnMasterServerEvent(" + std::to_string(event) + ")"); }
void Listener_OnDisconnectedFromMasterServer(VurdelObject* self, int32_t info)
{
    Record(self, "OnDisconnectedFromMasterServer(" + std::to_string(info) + ")");
}
void Listener_OnNetworkInstantiate(VurdelObject* self, Info_t info)
{
    Record(self, "OnNetworkInstantiate(" + std::to_string(info.sender.index) + ")");
}
void Listener_OnFailedToConnect(VurdelObject* self, int32_t error)
{
    Record(self, "OnFailedToConnect(" + std::to_string(error) + ")");
    if (s_ListenerAction != nullptr)
        s_ListenerAction("OnFailedToConnect", error);
}

// Each declaration pairs a script signature with a native function that takes the instance first
// and then the parameters in the same order. A changed signature needs the same change in its
// function above.
NetworkTestScripts Build()
{
    RegisterInternalCallList();
    static ScriptingImagePtr engine = OpenEngineScriptImage();
    vurdel::ImageBuilder builder("Assembly - NetworkManagerScripts.dll", "KestuEngine");
    builder.Class("public class Game.Receiver : VurdelBehaviour")
        .Method<&Receiver_Hit>("[RPC] public void Hit(int value)")
        .Method<&Receiver_Info>("[RPC] public void Info(NetworkMessageInfo info)")
        .Method<&Receiver_Mixed>(
            "[RPC] public void Mixed(int a, bool b, float f, string s, Vector3 v, Quaternion q, NetworkViewID id, NetworkPlayer p)")
        .Method<&Receiver_Wide>("[RPC] public void Wide(double value)")
        .Method<&Receiver_Values>("[RPC] public void Values(int[] values)")
        .Method<&Receiver_Plain>("public void Plain(int value)")
        .Method<&Receiver_OnSerializeNetworkView>("public void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)");
    builder.Class("public class Game.Second : VurdelBehaviour").Method<&Second_Hit>("[RPC] public void Hit(int value)");
    builder.Class("public class Game.Broken : VurdelBehaviour").Method<&Broken_Hit>("[RPC] public void Hit(double value)");
    builder.Class("public class Game.Silent : VurdelBehaviour");
    builder.Class("public class Game.Listener : VurdelBehaviour")
        .Method<&Listener_OnPlayerDisconnected>("private void OnPlayerDisconnected(NetworkPlayer player)")
        .Method<&Listener_OnFailedToConnect>("private void OnFailedToConnect(int error)")
        .Method<&Listener_OnPlayerConnected>("private void OnPlayerConnected(NetworkPlayer player)")
        .Method<&Listener_OnConnectedToServer>("private void OnConnectedToServer()")
        .Method<&Listener_OnServerInitialized>("private void OnServerInitialized(NetworkPlayer player)")
        .Method<&Listener_OnNetworkInstantiate>("private void OnNetworkInstantiate(NetworkMessageInfo info)")
        .Method<&Listener_OnMasterServerEvent>("private void OnMasterServerEvent(int event)")
        .Method<&Listener_OnDisconnectedFromMasterServer>("private void OnDisconnectedFromMasterServer(NetworkDisconnection info)");
    static ScriptingImagePtr image = BuildTestImageOrAbort(builder, "the network manager test image");
    LoadTestScriptImages({engine, image});
    FillMissingCoreModuleEntries(image);
    // The order must follow the members of NetworkTestScripts: all five have the same type, so a
    // swap would still compile.
    return NetworkTestScripts{vurdel_class_from_name(image, "Game", "Receiver"), vurdel_class_from_name(image, "Game", "Second"),
                              vurdel_class_from_name(image, "Game", "Broken"), vurdel_class_from_name(image, "Game", "Silent"),
                              vurdel_class_from_name(image, "Game", "Listener")};
}
} // namespace

// The first call builds and loads the images, and later calls return the same class pointers, so
// the fixtures share one set of scripts.
const NetworkTestScripts& GetNetworkTestScripts()
{
    static const NetworkTestScripts scripts = Build();
    return scripts;
}

std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

ScriptState& ScriptStateOf(VurdelBehaviour& script) { return States()[script.GetInstance()]; }
void SetListenerAction(ListenerAction action) { s_ListenerAction = action; }

// The comma expression makes sure the scripts are built before the base constructor runs, then
// passes kImagesLoaded to it.
NetworkWorldTest::NetworkWorldTest() : ScriptedWorldTest((GetNetworkTestScripts(), kImagesLoaded))
{
    // These outlive a single test, so leftovers are dropped here. States are keyed by address,
    // which a new instance could reuse.
    ScriptCalls().clear();
    States().clear();
    s_ListenerAction = nullptr;
}

void NetworkWorldTest::TearDown()
{
    // The base teardown runs while the managers still exist; they are destroyed afterwards, the
    // newest first.
    ScriptedWorldTest::TearDown();
    for (auto it = managers.rbegin(); it != managers.rend(); ++it)
        Object::DestroyObjectImmediately(*it);
    managers.clear();
    // The slot holds a raw pointer, which must not outlive the managers destroyed above.
    SetGameManager(kManagerSlotNetworkManager, nullptr);
}

NetworkWorldTest::~NetworkWorldTest() { s_ListenerAction = nullptr; }

NetworkManager& NetworkWorldTest::MakeManager(bool inMemory)
{
    NetworkManager* manager = NewTestObject<NetworkManager>();
    if (inMemory)
    {
        // Transport and clock are put in place before the peer is started, which happens later in
        // InitializeServer or Connect.
        manager->GetPeer().SetTransport(net.CreateTransport());
        manager->GetPeer().SetClock(net.Clock());
    }
    managers.push_back(manager);
    // The new manager stays in the slot until the next Use or Frame.
    Use(*manager);
    return *manager;
}

NetworkManager& NetworkWorldTest::MakeServer(int32_t maxConnections)
{
    NetworkManager& server = MakeManager();
    EXPECT_TRUE(server.InitializeServer(maxConnections, 0, ""));
    return server;
}

NetworkManager& NetworkWorldTest::MakeLoopbackServer(const char* password)
{
    NetworkManager& server = MakeManager(false);
    EXPECT_TRUE(server.InitializeServer(4, 0, password));
    return server;
}

RakNet::SystemAddress NetworkWorldTest::AddressOf(NetworkManager& manager)
{
    RakNet::SystemAddress address;
    address.SetBinaryAddress("127.0.0.1");
    address.port = manager.GetPeer().GetInternalID().port;
    return address;
}

bool NetworkWorldTest::Connect(NetworkManager& client, NetworkManager& server, const char* password, int frames)
{
    RakNet::RakPeer& peer = client.GetPeer();
    EXPECT_TRUE(peer.Startup(1, RakNet::SocketDescriptor{}));
    const RakNet::SystemAddress serverAddress = AddressOf(server);
    // A null password counts as length 0, since strlen must not be given null.
    const int length = password != nullptr ? static_cast<int>(std::strlen(password)) : 0;
    EXPECT_TRUE(peer.Connect("127.0.0.1", serverAddress.port, password, length));
    // The connection is tested before each frame, so the loop stops as soon as it is up. A limit
    // of 200 frames at 10 ms allows 2 seconds of network clock time.
    for (int i = 0; i < frames && !peer.IsConnected(serverAddress); ++i)
        Frame();
    return peer.IsConnected(serverAddress);
}

NetworkManager& NetworkWorldTest::MakeClient(NetworkManager& server, NetworkPlayer index)
{
    NetworkManager& client = MakeManager();
    // This brings up only the connection between the peers; Enter then waits for the managers' own
    // handshake.
    EXPECT_TRUE(Connect(client, server, nullptr, 200));
    Enter(client, server, index);
    return client;
}

void NetworkWorldTest::Enter(NetworkManager& client, NetworkManager& server, NetworkPlayer index)
{
    const RakNet::SystemAddress clientAddress = AddressOf(client);
    // Both ends must be done: the client knows it is a client, and the server lists its address.
    // The 400 frames allow 4 seconds of network clock time and sleep for at least 80 ms of real
    // time.
    for (int i = 0; i < 400 && !(client.GetPeerType() == kNetworkPeerClient && server.GetPlayerList().FindPlayer(clientAddress) != nullptr); ++i)
    {
        // Datagrams on 127.0.0.1 take a moment; the in-memory network none.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        Frame();
    }
    // A failed ASSERT leaves only this function, so MakeClient still returns its client and the
    // test goes on with the failure recorded.
    ASSERT_EQ(client.GetPeerType(), kNetworkPeerClient) << "the client never received its set-up";
    EXPECT_EQ(client.GetPlayerIndex(), index);
    const NetworkPlayerRecord* onServer = server.GetPlayerList().FindPlayer(clientAddress);
    ASSERT_NE(onServer, nullptr);
    EXPECT_EQ(onServer->playerIndex, index);
}

void NetworkWorldTest::Frame(uint32_t milliseconds)
{
    // Time moves once, before the updates, so the managers share the same time within a frame. 10
    // ms adds 0.01 to now, which counts in seconds.
    net.Clock().Advance(milliseconds);
    now += milliseconds / 1000.0;
    // Code run by an update must not call MakeManager, because growing the vector would invalidate
    // this loop.
    for (NetworkManager* manager : managers)
    {
        // After the loop the last manager made is left in the slot, so call Use before working
        // directly for another one.
        Use(*manager);
        manager->UpdateNetworking();
    }
}

void NetworkWorldTest::Frames(int count, uint32_t milliseconds)
{
    for (int i = 0; i < count; ++i)
        Frame(milliseconds);
}

VurdelBehaviour& NetworkWorldTest::AddScript(GameObject& gameObject, ScriptingClassPtr klass)
{
    // The cast is unchecked and relies on the component type requested in the same call.
    return *static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
}

NetworkView& NetworkWorldTest::MakeView(NetworkManager& manager, const char* name, const NetworkViewID& id, int32_t sync,
                                        ScriptingClassPtr script)
{
    // Must come before the view is added, because views link into the manager that is in the slot.
    Use(manager);
    GameObject& gameObject = MakeGameObject(name);
    NetworkView& view = *static_cast<NetworkView*>(AddComponent(gameObject, &NativeType::NetworkView));
    if (script != nullptr)
        view.SetObserved(&AddScript(gameObject, script));
    view.SetStateSynchronization(sync);
    view.SetViewID(id);
    return view;
}

// Writes only the header. The caller appends the arguments to the returned stream, in the order of
// the method's parameters.
RakNet::BitStream NetworkWorldTest::CallData(const NetworkViewID& id, int32_t mode, const NetworkPlayer* target)
{
    RakNet::BitStream stream;
    WriteRemoteCallHeader(stream, id, mode, target);
    return stream;
}
