/*
 * Runs a server manager and a client manager in one process over an in-memory network and times
 * state synchronisation and remote calls, each beside a hand-written floor. Pair sets up and
 * connects the two managers, and its Frame moves simulated time forward and updates both in turn.
 * The managers share a single global slot, so the right one must be put there before code that
 * works on it runs. TargetClass builds the script image once and must run before a Pair is made.
 * Traffic is counted in the transport, into a variable that each benchmark owns and clears after
 * set-up.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/InMemoryTransport.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Network/Manager/RemoteCallInvocation.h"
#include "Runtime/Network/RemoteCallHeader.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Time/StartupClock.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchObjectModel.h"

// Network/StateSync100Views/<impl>: one state pass at send rate 15 for 100
// transform views that all moved, from a server manager to a client
// manager over the in-memory network, the client applying every state.
// kestu: the managers' own passes (initial state once, then delta updates).
// direct-send: the same 100 transforms packed by hand as ten big-endian
// floats each and sent as one kit message per view, the client reading
// them back: the floor under the managers' bookkeeping. Both report state
// messages and wire bytes per second.
//
// Network/RPCDispatch/<impl>: one remote call Hit(int) arriving at the
// server for a view whose script declares it. kestu: the kit's call handed
// to the receiving side (front read, view and sender found, the relay
// asked, the method found and its argument unpacked). direct-call: the same
// script method called directly with the same argument.

namespace
{
constexpr int kViews = 100;
uint64_t s_Hits = 0;

// Counts what the transport below it sends.
class CountingTransport : public RakNet::Transport
{
public:
    // Takes over the inner transport but only refers to the counter, so the counter must outlive
    // it. The benchmarks declare the counter before the Pair for that reason.
    CountingTransport(std::unique_ptr<RakNet::Transport> inner, uint64_t& bytes) : m_Inner(std::move(inner)), m_Bytes(bytes) {}
    bool Open(uint16_t port, const char* host, RakNet::SystemAddress& bound) override { return m_Inner->Open(port, host, bound); }
    void Close() override { m_Inner->Close(); }
    bool Send(const RakNet::SystemAddress& to, const uint8_t* data, uint32_t length) override
    {
        // Counted before the send is tried, so a send that fails is included as well.
        m_Bytes += length;
        return m_Inner->Send(to, data, length);
    }
    int Receive(RakNet::SystemAddress& from, uint8_t* buffer, uint32_t capacity) override { return m_Inner->Receive(from, buffer, capacity); }

private:
    std::unique_ptr<RakNet::Transport> m_Inner;
    uint64_t& m_Bytes;
};

// This struct and the next two give the native layout of the script structs declared in
// TargetClass, where each script field is tied to a member here. A change to a member needs the
// matching change there.
struct Player_t
{
    int32_t index;
};
struct ViewID_t
{
    uint32_t a, b;
    int32_t c;
};
struct Info_t
{
    double timestamp;
    Player_t sender;
    ViewID_t viewID;
};

// Body of the script method Hit. It adds the argument instead of counting calls, so the later
// check catches a wrongly unpacked value as well as a lost call. The clobber stops the compiler
// from keeping the total in a register.
void Target_Hit(VurdelObject*, int32_t value)
{
    s_Hits += static_cast<uint64_t>(value);
    benchmark::ClobberMemory();
}

ScriptingClassPtr TargetClass()
{
    // The lambda runs on the first call and its result is kept, so the image is built and added
    // once however many benchmarks ask for it.
    static ScriptingClassPtr target = [] {
        GetBenchEngineImage();
        vurdel::ImageBuilder game("Assembly - NetworkBench.dll", "KestuEngine");
        game.Class("public sealed class KestuEngine.RPC : Attribute");
        game.Class("public sealed class KestuEngine.BitStream").Field("internal IntPtr m_Ptr");
        {
            auto c = game.Class<Player_t>("public struct KestuEngine.NetworkPlayer");
            VURDEL_FIELD("internal int index", index);
        }
        {
            auto c = game.Class<ViewID_t>("public struct KestuEngine.NetworkViewID");
            VURDEL_FIELD("internal int a", a);
            VURDEL_FIELD("internal int b", b);
            VURDEL_FIELD("internal int c", c);
        }
        {
            auto c = game.Class<Info_t>("public struct KestuEngine.NetworkMessageInfo");
            VURDEL_FIELD("internal double m_TimeStamp", timestamp);
            VURDEL_FIELD("internal NetworkPlayer m_Sender", sender);
            VURDEL_FIELD("internal NetworkViewID m_ViewID", viewID);
        }
        // Binds the native function above as the body of a method marked [RPC], on a class that
        // can be added to a game object as a behaviour.
        game.Class("public class Bench.Target : VurdelBehaviour").Method<&Target_Hit>("[RPC] public void Hit(int value)");
        VurdelImage* image = game.Build();
        AddBenchScriptImage(image);
        // The engine's class table names these in the engine's image, which
        // the bench image stands in for.
        CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
        core.rPC = vurdel_class_from_name(image, "KestuEngine", "RPC");
        core.bitStream = vurdel_class_from_name(image, "KestuEngine", "BitStream");
        core.networkPlayer = vurdel_class_from_name(image, "KestuEngine", "NetworkPlayer");
        core.networkViewID = vurdel_class_from_name(image, "KestuEngine", "NetworkViewID");
        core.networkMessageInfo = vurdel_class_from_name(image, "KestuEngine", "NetworkMessageInfo");
        UseBenchScriptingManager();
        return vurdel_class_from_name(image, "Bench", "Target");
    }();
    return target;
}

// Simulated seconds read by the startup clock. Frame moves it forward and nothing sets it back, so
// time keeps rising from one Pair to the next.
double s_Now = 1.0;
double BenchClock(void*) { return s_Now; }

// A server and an entered client on one in-memory network, the slot
// switched to whichever works.
struct Pair
{
    // Brings both peers up and runs frames until they have joined. The startup clock is replaced
    // before the managers are made, so they live on simulated time from the start. The client
    // connects to the port the server peer reports.
    explicit Pair(uint64_t& bytes)
    {
        StartBenchObjectModel();
        InstallRemoteCallHook();
        SetStartupClockSource(&BenchClock, nullptr);
        server = Make(bytes);
        server->InitializeServer(4, 0, "");
        client = Make(bytes);
        client->GetPeer().Startup(1, RakNet::SocketDescriptor{});
        client->GetPeer().Connect("127.0.0.1", server->GetPeer().GetInternalID().port, nullptr, 0);
        // Gives the connection at most 100 frames of 10 ms, one simulated second, and stops as
        // soon as it is up. The loop after it allows the same again for the join.
        for (int i = 0; i < 100 && !client->GetPeer().IsConnected(server->GetPeer().GetInternalID()); ++i)
            Frame(10);
        // The join handshake enters the client as player 1 on both sides.
        for (int i = 0; i < 100 && client->GetPeerType() != kNetworkPeerClient; ++i)
            Frame(10);
    }
    ~Pair()
    {
        // The views go while both managers still exist. The slot is then emptied before the
        // managers are destroyed, so it never points at a dead one, and the clock source is reset
        // last.
        for (GameObject* gameObject : gameObjects)
            DestroyObjectChecked(gameObject);
        SetGameManager(kManagerSlotNetworkManager, nullptr);
        Object::DestroyObjectImmediately(client);
        Object::DestroyObjectImmediately(server);
        SetStartupClockSource(nullptr, nullptr);
    }
    // Transport and clock are put in place before the caller starts the peer, so the peer never
    // opens on its defaults. The wrapped transport adds to the same counter for server and client,
    // which makes the byte figures cover both directions.
    NetworkManager* Make(uint64_t& bytes)
    {
        NetworkManager* manager = static_cast<NetworkManager*>(Object::CreateFromType(&NativeType::NetworkManager, kInstanceIDNone));
        manager->GetPeer().SetTransport(std::make_unique<CountingTransport>(network.CreateTransport(), bytes));
        manager->GetPeer().SetClock(network.Clock());
        return manager;
    }
    // Both managers live in one process but the slot holds one at a time, so each step that
    // depends on the current manager has to select it first.
    static void Use(NetworkManager& manager) { SetGameManager(kManagerSlotNetworkManager, &manager); }
    void Frame(uint32_t milliseconds)
    {
        // The network clock and the startup clock must advance together, or the peers and the
        // managers would disagree on how much time has passed. A frame of 10 ms adds 0.01 to
        // s_Now.
        network.Clock().Advance(milliseconds);
        s_Now += milliseconds / 1000.0;
        for (NetworkManager* manager : {server, client})
        {
            Use(*manager);
            manager->UpdateNetworking();
        }
    }
    // Creates a game object with a transform and a network view, plus a behaviour if a script
    // class is given. The manager is selected first, so that it is the current one while the view
    // is added and given its id. Calling this with the same id for server and client makes the two
    // views counterparts. The Pair keeps the object and destroys it at the end.
    NetworkView& View(NetworkManager& manager, uint32_t id, ScriptingClassPtr script = nullptr)
    {
        Use(manager);
        GameObject* gameObject = CreateGameObject("View", true, 0, {"Transform"});
        gameObjects.push_back(gameObject);
        NetworkView& view = *static_cast<NetworkView*>(AddComponent(*gameObject, &NativeType::NetworkView));
        if (script != nullptr)
            AddComponent(*gameObject, &NativeType::VurdelBehaviour, script);
        view.SetViewID(NetworkViewID{0, id, 0});
        return view;
    }

    // As a member it is destroyed after the destructor body has run, so it outlives the managers
    // whose transports came from it.
    RakNet::InMemoryNetwork network;
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    std::vector<GameObject*> gameObjects;
};

// Integer division gives 66, and adding one makes 67 ms, just over the 66.7 ms between sends at
// rate 15. A frame of 66 ms would fall short of the interval, and some frames would then send
// nothing.
constexpr uint32_t kPassMilliseconds = 1000 / 15 + 1;

void StateSyncKestu(benchmark::State& state)
{
    TargetClass();
    uint64_t bytes = 0;
    Pair pair(bytes);
    std::vector<Transform*> sent;
    for (uint32_t id = 1; id <= kViews; ++id)
    {
        sent.push_back(pair.View(*pair.server, id).GetGameObject().QueryComponent<Transform>());
        pair.View(*pair.client, id);
    }
    // Lets the first full state of each view go out and be applied before the counter is cleared,
    // so the loop measures the later updates.
    pair.Frame(kPassMilliseconds);
    pair.Frame(1);
    float step = 0.0f;
    bytes = 0;
    for (auto _ : state)
    {
        // A new position in each pass means that no view counts as unchanged. A step of 0.25 is
        // exact in binary, so the sum picks up no rounding error over ordinary run lengths.
        step += 0.25f;
        for (Transform* transform : sent)
            transform->SetLocalPosition(Vector3f(step, 0.0f, 0.0f));
        pair.Frame(kPassMilliseconds);
        pair.Frame(1); // the client applies what arrived
    }
    state.SetItemsProcessed(state.iterations() * kViews);
    // Reported as a rate over the measured time. The total includes whatever else the two peers
    // sent during the loop, not just the state messages.
    state.counters["bytes_per_second"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
}

// Uses the Pair for its connected peers and its transforms, but the loop never calls Frame, so the
// managers' own passes do not run and their bookkeeping stays out of the figure.
void StateSyncDirect(benchmark::State& state)
{
    TargetClass();
    uint64_t bytes = 0;
    Pair pair(bytes);
    std::vector<Transform*> sent, taken;
    for (uint32_t id = 1; id <= kViews; ++id)
    {
        sent.push_back(pair.View(*pair.server, id).GetGameObject().QueryComponent<Transform>());
        taken.push_back(pair.View(*pair.client, id).GetGameObject().QueryComponent<Transform>());
    }
    RakNet::RakPeer& from = pair.server->GetPeer();
    RakNet::RakPeer& to = pair.client->GetPeer();
    const RakNet::SystemAddress clientAddress = to.GetInternalID();
    float step = 0.0f;
    bytes = 0;
    for (auto _ : state)
    {
        step += 0.25f;
        for (uint32_t i = 0; i < kViews; ++i)
        {
            sent[i]->SetLocalPosition(Vector3f(step, 0.0f, 0.0f));
            RakNet::BitStream stream;
            // One message is a type byte, a four-byte index and ten four-byte floats: 1 + 4 + 40 =
            // 45 bytes before the library adds its own framing. The reader below has to take the
            // fields in the same order.
            stream.WriteBigEndian(uint8_t{NetMsgStateUpdate});
            stream.WriteBigEndian(i);
            const Vector3f p = sent[i]->GetLocalPosition();
            const Quaternionf q = sent[i]->GetLocalRotation();
            const Vector3f s = sent[i]->GetLocalScale();
            for (float value : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z})
                stream.WriteBigEndian(value);
            from.Send(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, clientAddress, false);
        }
        // Only the network clock moves here. The startup clock can stand still because the
        // managers are not updated in this loop.
        pair.network.Clock().Advance(kPassMilliseconds);
        from.Receive();
        while (RakNet::Packet* packet = to.Receive())
        {
            RakNet::BitStream stream(packet->data, packet->length);
            uint8_t identifier = 0;
            uint32_t index = 0;
            float v[10];
            stream.ReadBigEndian(identifier);
            stream.ReadBigEndian(index);
            for (float& value : v)
                stream.ReadBigEndian(value);
            // The index comes from the message and is used to address an array, so it is checked
            // against the view count first. A message of another type is not applied, but it is
            // still released below.
            if (identifier == NetMsgStateUpdate && index < kViews)
                taken[index]->SetLocalTRS(Vector3f(v[0], v[1], v[2]), Quaternionf(v[3], v[4], v[5], v[6]), Vector3f(v[7], v[8], v[9]));
            to.DeallocatePacket(packet);
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
    state.counters["bytes_per_second"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
}

// Builds one call by hand and passes it to the receiving side again and again, so neither sending
// nor transport is part of the time.
void RPCDispatchKestu(benchmark::State& state)
{
    const ScriptingClassPtr target = TargetClass();
    uint64_t bytes = 0;
    Pair pair(bytes);
    NetworkView& view = pair.View(*pair.server, 1, target);
    view.SetStateSynchronization(0);
    Pair::Use(*pair.server);
    RakNet::BitStream data;
    // The header comes first and the argument straight after it, the order in which the receiver
    // reads them. The argument is 1, so each delivered call adds exactly one to s_Hits.
    WriteRemoteCallHeader(data, view.GetViewID(), kRPCServer, nullptr);
    data.WriteBigEndian(int32_t{1});
    RakNet::RPCParameters call;
    // The call record points at the stream's bytes, so the stream has to stay alive and unchanged
    // through the loop. The length is given in bits, not bytes.
    call.input = data.GetData();
    call.numberOfBitsOfData = data.GetNumberOfBitsUsed();
    // The call is attributed to the connected client, so the receiver can match the address to a
    // player it knows.
    call.sender = pair.client->GetPeer().GetInternalID();
    call.recipient = &pair.server->GetPeer();
    call.functionName = "Hit";
    // The total is shared by both dispatch benchmarks and carries over between runs, so it is
    // cleared right before the loop.
    s_Hits = 0;
    for (auto _ : state)
        ReceiveRemoteCall(&call);
    // Guards against timing calls that were quietly dropped: 1000 iterations must leave a total of
    // 1000, otherwise the result is marked as an error.
    if (s_Hits != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("not every call reached the script");
    state.SetItemsProcessed(state.iterations());
}

void RPCDispatchDirect(benchmark::State& state)
{
    const ScriptingClassPtr target = TargetClass();
    uint64_t bytes = 0;
    Pair pair(bytes);
    NetworkView& view = pair.View(*pair.server, 1, target);
    VurdelBehaviour& script = *view.GetGameObject().QueryComponent<VurdelBehaviour>();
    // The method is looked up once, outside the loop, so the direct figure holds no search by
    // name.
    ScriptingMethodPtr method = ScriptingFindMethod(target, "Hit", 1);
    s_Hits = 0;
    for (auto _ : state)
    {
        // The call object is rebuilt on each pass, so binding the target and adding the argument
        // count towards the time along with the invocation.
        ScriptMethodCall call;
        call.InitWithTarget(script.GetInstance(), method);
        call.AddInt(1);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
    }
    if (s_Hits != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("not every call reached the script");
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(StateSyncKestu)->Name("Network/StateSync100Views/kestu");
BENCHMARK(StateSyncDirect)->Name("Network/StateSync100Views/direct-send");
BENCHMARK(RPCDispatchKestu)->Name("Network/RPCDispatch/kestu");
BENCHMARK(RPCDispatchDirect)->Name("Network/RPCDispatch/direct-call");
