#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Network/Manager/NetworkInstantiate.h"
#include "Runtime/Network/StatePacker.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Network/NetworkWorldTest.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace RakNet;

namespace
{
GUID ShipAsset()
{
    GUID guid;
    guid.data[0] = 0x11;
    guid.data[3] = 0x80000002u; // above the signed range: compared unsigned
    return guid;
}

size_t GameObjectCount()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, found);
    return found.size();
}

dynamic_array<NetworkViewID> IDs(std::initializer_list<uint32_t> ids)
{
    dynamic_array<NetworkViewID> result(kMemTempAlloc);
    for (uint32_t id : ids)
        result.push_back(AllocatedID(id));
    return result;
}

// "Ship" with children "Hull" (a view, its child "Gun" a view) and "Mast" (a
// view): depth first the views are Hull, Gun, Mast; breadth first Hull, Mast.
class NetworkInstantiateTest : public NetworkWorldTest
{
protected:
    // The clones go with the case, like the objects it made.
    void TearDown() override
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(&NativeType::GameObject, found);
        for (Object* object : found)
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            const std::string name = gameObject.GetName();
            Transform* transform = gameObject.QueryComponent<Transform>();
            if (name.ends_with("(Clone)") && transform != nullptr && transform->GetParent() == nullptr)
                Keep(gameObject);
        }
        NetworkWorldTest::TearDown();
    }
    GameObject& MakePrefab(NetworkManager& manager)
    {
        Use(manager);
        GameObject& ship = MakeGameObject("Ship");
        GameObject& hull = MakeGameObject("Hull", &ship);
        GameObject& gun = MakeGameObject("Gun", &hull);
        GameObject& mast = MakeGameObject("Mast", &ship);
        for (GameObject* part : {&hull, &gun, &mast})
            AddComponent(*part, &NativeType::NetworkView);
        AddScript(ship, GetNetworkTestScripts().listener);
        manager.GetAssetToPrefab()[ShipAsset()] = PPtr<GameObject>(&ship);
        return ship;
    }
    static GameObject* Instantiate(NetworkManager& manager, const BitStream& arguments)
    {
        BitStream stream = arguments;
        Object* clone = manager.InstantiateFromMessage(stream, UNASSIGNED_SYSTEM_ADDRESS, nullptr);
        if (clone == nullptr)
            return nullptr;
        Transform* transform = GetTransformOfObject(*clone);
        return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    }
    static const NetworkViewID& ViewIDAt(GameObject& root, std::initializer_list<int> path)
    {
        Transform* transform = root.QueryComponent<Transform>();
        for (int index : path)
            transform = &transform->GetChild(index);
        return transform->GetGameObjectPtr()->QueryComponent<NetworkView>()->GetViewID();
    }
    static BitStream ShipArguments(const dynamic_array<NetworkViewID>& ids, int componentIndex = 255, int32_t group = 0)
    {
        return BuildInstantiateArguments(group, ShipAsset(), componentIndex, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                         ids);
    }
    static constexpr const char* kMismatch = "Network.Instantiate received non-matching number of view id's as contained in prefab";
};
} // namespace

TEST_F(NetworkInstantiateTest, TheArgumentsFollowTheMessageLayout)
{
    const BitStream stream = ShipArguments(IDs({7}), 2, 5);
    const uint8_t* bytes = stream.GetData();
    const std::vector<uint8_t> front(bytes, bytes + 21);
    EXPECT_EQ(front, (std::vector<uint8_t>{0, 0, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 2, 2}));
    // Group, GUID and index, 7 floats, the count and one packed ID.
    BitStream read = stream;
    StatePacker packer(read, nullptr, nullptr, 0, true);
    int32_t value = 0;
    for (int i = 0; i < 5; ++i)
        packer.SerializeInt(value);
    char index = 0;
    packer.SerializeChar(index);
    for (int i = 0; i < 7; ++i)
    {
        float f = 0.0f;
        packer.SerializeFloat(f, 0.0f);
    }
    packer.SerializeInt(value);
    EXPECT_EQ(value, 1);
    NetworkViewID id;
    packer.SerializeViewID(id);
    EXPECT_TRUE(packer.ReadOk());
    EXPECT_EQ(id.id, 7u);
}

TEST_F(NetworkInstantiateTest, ViewIDsGoToTheViewsDepthFirstAndAMismatchIsLogged)
{
    NetworkManager& server = MakeServer();
    GameObject& prefab = MakePrefab(server);
    struct Case
    {
        std::vector<uint32_t> ids;
        uint32_t hull, gun, mast;
        bool mismatch;
    };
    const Case cases[] = {
        {{5, 6, 7}, 5, 6, 7, false},
        {{5, 6}, 5, 6, 0, true},       // the third view keeps none
        {{5, 6, 7, 8}, 5, 6, 7, true}, // more IDs than views
    };
    for (const Case& c : cases)
    {
        log.Clear();
        dynamic_array<NetworkViewID> ids(kMemTempAlloc);
        for (uint32_t id : c.ids)
            ids.push_back(AllocatedID(id));
        GameObject* clone = Instantiate(server, ShipArguments(ids));
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, &prefab);
        EXPECT_STREQ(clone->GetName(), "Ship(Clone)");
        EXPECT_EQ(ViewIDAt(*clone, {0}).id, c.hull);
        EXPECT_EQ(ViewIDAt(*clone, {0, 0}).id, c.gun);
        EXPECT_EQ(ViewIDAt(*clone, {1}).id, c.mast);
        EXPECT_EQ(log.CountContaining(kMismatch), c.mismatch ? 1u : 0u) << c.ids.size() << " IDs";
        EXPECT_EQ(clone->QueryComponent<Transform>()->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    }
}

TEST_F(NetworkInstantiateTest, TheComponentIndexChoosesWhatIsClonedAndIsBounded)
{
    NetworkManager& server = MakeServer();
    GameObject& prefab = MakePrefab(server);
    const int count = prefab.GetComponentCount();
    GameObject* whole = Instantiate(server, ShipArguments(IDs({5, 6, 7}), 255));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->QueryComponent<Transform>()->GetChildrenCount(), 2);
    GameObject* byComponent = Instantiate(server, ShipArguments(IDs({5, 6, 7}), count - 1));
    ASSERT_NE(byComponent, nullptr) << "the script component's game object with its subtree";
    EXPECT_EQ(byComponent->QueryComponent<Transform>()->GetChildrenCount(), 2);
    EXPECT_EQ(Instantiate(server, ShipArguments(IDs({5, 6, 7}), count)), nullptr);
    EXPECT_EQ(log.CountContaining("Network.Instantiate component index is out of bounds."), 1u);
}

TEST_F(NetworkInstantiateTest, AMessageWithoutAUsablePrefabOrWithAnImpossibleCountClonesNothing)
{
    NetworkManager& server = MakeServer();
    MakePrefab(server);
    GUID other;
    other.data[1] = 9;
    EXPECT_EQ(Instantiate(server, BuildInstantiateArguments(0, other, 255, Vector3f(), Quaternionf(0, 0, 0, 1), IDs({5}))), nullptr);
    EXPECT_EQ(log.CountContaining("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"), 1u);

    server.GetAssetToPrefab()[other] = PPtr<GameObject>();
    EXPECT_EQ(Instantiate(server, BuildInstantiateArguments(0, other, 255, Vector3f(), Quaternionf(0, 0, 0, 1), IDs({5}))), nullptr);
    EXPECT_EQ(log.CountContaining("Network.Instantiate sent component but found asset is not a prefab."), 1u);

    // Counts the stream cannot hold: a million IDs in a short stream, and -1.
    for (int32_t claimed : {1000000, -1, 2})
    {
        BitStream stream = ShipArguments(IDs({}));
        BitStream forged;
        forged.WriteBits(stream.GetData(), stream.GetNumberOfBitsUsed() - 32, false);
        forged.WriteBigEndian(claimed);
        forged.WriteBigEndian(uint16_t(0)); // room for one short ID only
        log.Clear();
        const size_t before = GameObjectCount();
        EXPECT_EQ(Instantiate(server, forged), nullptr) << claimed;
        EXPECT_EQ(log.CountContaining("Refused a malformed Network.Instantiate"), 1u) << claimed;
        EXPECT_EQ(GameObjectCount(), before) << claimed;
    }
}

TEST_F(NetworkInstantiateTest, AClientsInstantiateAppearsEverywhereAndReachesALateJoiner)
{
    NetworkManager& server = MakeServer();
    NetworkManager& first = MakeClient(server, 1);
    NetworkManager& second = MakeClient(server, 2);
    for (NetworkManager* manager : {&server, &first, &second})
        MakePrefab(*manager);
    ScriptCalls().clear();
    ASSERT_TRUE(first.SendNetworkInstantiate(ShipArguments(IDs({2 * 50 + 1, 2 * 50 + 2, 2 * 50 + 3}))));
    EXPECT_FALSE(server.SendNetworkInstantiate(ShipArguments(IDs({}))));
    for (int i = 0; i < 6; ++i)
    {
        Frame();
        RunFrame();
    }
    // The server and the other client clone it; the caller gets none back.
    // The server's script hears the instantiating player (1), the other
    // client's the server that passed the call on (0).
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Ship(Clone):OnNetworkInstantiate(1)", "Ship(Clone):OnNetworkInstantiate(0)"}));
    EXPECT_EQ(server.GetRPCBuffer().Count(), 1u) << "buffered under the caller";

    // A client joining later receives the buffered call while it joins.
    NetworkManager& late = MakeManager();
    MakePrefab(late);
    ScriptCalls().clear();
    ASSERT_TRUE(Connect(late, server, nullptr, 200));
    Enter(late, server, 3);
    for (int i = 0; i < 6; ++i)
    {
        Frame();
        RunFrame();
    }
    EXPECT_EQ(std::count(ScriptCalls().begin(), ScriptCalls().end(), "Ship(Clone):OnNetworkInstantiate(0)"), 1)
        << ::testing::PrintToString(ScriptCalls());
}

TEST_F(NetworkInstantiateTest, AnInstantiateInAGroupTheServerDoesNotTakeFromThePlayerIsIgnored)
{
    NetworkManager& server = MakeServer();
    NetworkManager& first = MakeClient(server, 1);
    NetworkManager& second = MakeClient(server, 2);
    for (NetworkManager* manager : {&server, &first, &second})
        MakePrefab(*manager);
    server.GetPlayerList().FindPlayer(AddressOf(first))->receiveGroups &= ~(1u << 3);
    server.SetDebugLevel(1);
    ScriptCalls().clear();
    ASSERT_TRUE(first.SendNetworkInstantiate(ShipArguments(IDs({101, 102, 103}), 255, 3)));
    for (int i = 0; i < 6; ++i)
    {
        Frame();
        RunFrame();
    }
    EXPECT_TRUE(ScriptCalls().empty()) << ::testing::PrintToString(ScriptCalls());
    EXPECT_EQ(log.CountContaining("Network.Instantiate was ignored since the group of the network view is disabled."), 1u);
    EXPECT_EQ(server.GetRPCBuffer().Count(), 0u);
}

TEST_F(NetworkInstantiateTest, AwakeRebuildsThePrefabToAssetLookupAndResetEmptiesTheMap)
{
    NetworkManager& server = MakeServer();
    GameObject& prefab = MakePrefab(server);
    GUID asset;
    EXPECT_FALSE(server.FindPrefabAsset(prefab.GetInstanceID(), asset)) << "not before awake";
    server.AwakeAfterLoad(0);
    ASSERT_TRUE(server.FindPrefabAsset(prefab.GetInstanceID(), asset));
    EXPECT_EQ(asset, ShipAsset());
    server.Reset();
    EXPECT_TRUE(server.GetAssetToPrefab().empty());
    server.AwakeAfterLoad(0);
    EXPECT_FALSE(server.FindPrefabAsset(prefab.GetInstanceID(), asset));
}

TEST_F(NetworkInstantiateTest, AScriptComponentWithoutItsScriptIsReported)
{
    NetworkManager& server = MakeServer();
    GameObject& crate = MakeGameObject("Crate");
    AddComponent(crate, &NativeType::VurdelBehaviour);
    GUID asset;
    asset.data[2] = 4;
    server.GetAssetToPrefab()[asset] = PPtr<GameObject>(&crate);
    BitStream stream = BuildInstantiateArguments(0, asset, 255, Vector3f(), Quaternionf(0, 0, 0, 1), IDs({}));
    ASSERT_NE(Instantiate(server, stream), nullptr);
    EXPECT_EQ(log.CountContaining("Network instantiated object, Crate(Clone), has a missing script component attached"), 1u);
}

TEST_F(NetworkInstantiateTest, TheServersOwnInstantiateReachesEveryClientAndALateJoiner)
{
    NetworkManager& server = MakeServer();
    NetworkManager& first = MakeClient(server, 1);
    for (NetworkManager* manager : {&server, &first})
        MakePrefab(*manager);
    ScriptCalls().clear();
    EXPECT_EQ(first.InstantiateOnServer(ShipArguments(IDs({1, 2, 3}))), nullptr) << "a client's goes through SendNetworkInstantiate";
    GameObject* made = nullptr;
    {
        Object* clone = server.InstantiateOnServer(ShipArguments(IDs({1, 2, 3})));
        ASSERT_NE(clone, nullptr);
        made = GetTransformOfObject(*clone)->GetGameObjectPtr();
    }
    EXPECT_EQ(ViewIDAt(*made, {0}), AllocatedID(1));
    for (int i = 0; i < 6; ++i)
    {
        Frame();
        RunFrame();
    }
    // Both hear the server (0) made it.
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Ship(Clone):OnNetworkInstantiate(0)", "Ship(Clone):OnNetworkInstantiate(0)"}));
    ASSERT_EQ(server.GetRPCBuffer().Count(), 1u);
    EXPECT_EQ(server.GetRPCBuffer().Entries().front().playerIndex, 0) << "buffered under the server";

    NetworkManager& late = MakeManager();
    MakePrefab(late);
    ScriptCalls().clear();
    ASSERT_TRUE(Connect(late, server, nullptr, 200));
    Enter(late, server, 2);
    for (int i = 0; i < 6; ++i)
    {
        Frame();
        RunFrame();
    }
    // The late joiner's clone, from the buffer; the others hear only that it joined.
    EXPECT_EQ(std::count(ScriptCalls().begin(), ScriptCalls().end(), "Ship(Clone):OnNetworkInstantiate(0)"), 1)
        << ::testing::PrintToString(ScriptCalls());
}

// ---- a server and its clients in processes of their own, over UDP on 127.0.0.1

namespace
{
constexpr const char* kServerPortVariable = "KESTU_NETWORK_TEST_SERVER_PORT";
constexpr const char* kClientCase = "NetworkInstantiateUdpTest.DISABLED_ClientInItsOwnProcess";
// A bound on every wait for the other process, generous for a loaded
// machine; a passing run never comes near it.
constexpr auto kProcessWaitLimit = std::chrono::seconds(120);

std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The managers run on the peers' own sockets and the system clock: each
// frame also lets real time pass.
class NetworkInstantiateUdpTest : public NetworkInstantiateTest
{
protected:
    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kProcessWaitLimit;
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
            RunFrame();
        }
        return done();
    }

    // This binary, running only the client case against the server's port.
    static int StartClient(uint16_t port, const std::string& output)
    {
        return StartChildProcess({"/usr/bin/env", std::string(kServerPortVariable) + "=" + std::to_string(port), OwnExecutable(),
                                  "--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + kClientCase},
                                 output);
    }

    // Serves frames until the client process ends; its exit status, -1 when
    // it had to be stopped.
    int ServeUntilExit(int pid)
    {
        int status = 0;
        bool reaped = false;
        const bool ended = FramesUntil([&] { return reaped || (reaped = ::waitpid(pid, &status, WNOHANG) == pid); });
        if (!ended)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

size_t Instantiated() { return static_cast<size_t>(std::count(ScriptCalls().begin(), ScriptCalls().end(), "Ship(Clone):OnNetworkInstantiate(0)")); }
} // namespace

// Run by the server case below in a process of its own: joins the server,
// waits for the server's two ships, and checks what it cloned.
TEST_F(NetworkInstantiateUdpTest, DISABLED_ClientInItsOwnProcess)
{
    const char* port = std::getenv(kServerPortVariable);
    ASSERT_NE(port, nullptr) << "run by the server case only";
    NetworkManager& client = MakeManager(false);
    MakePrefab(client);
    ScriptCalls().clear();
    ASSERT_EQ(client.Connect("127.0.0.1", static_cast<uint16_t>(std::atoi(port)), ""), kConnectionErrorNone);
    ASSERT_TRUE(FramesUntil([&] { return Instantiated() == 2; })) << ::testing::PrintToString(ScriptCalls());
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerClient);
    std::vector<std::string> hulls;
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, found);
    for (Object* object : found)
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (std::string(gameObject.GetName()) == "Ship(Clone)")
            hulls.push_back(ViewIDAt(gameObject, {0}).ToString().c_str());
    }
    std::sort(hulls.begin(), hulls.end());
    EXPECT_EQ(hulls, (std::vector<std::string>{"AllocatedID: 1", "AllocatedID: 4"}));
    std::printf("client %d cloned %zu ships\n", client.GetPlayerIndex(), hulls.size());
}

// The server instantiates two ships while one client process is connected:
// they reach it at once. A second client process that joins afterwards
// receives both from the server's buffer while it joins.
TEST_F(NetworkInstantiateUdpTest, AServersInstantiateReachesClientProcessesAndALateJoinerGetsTheBufferedCalls)
{
    NetworkManager& server = MakeLoopbackServer("");
    MakePrefab(server);
    const uint16_t port = server.GetPeer().GetInternalID().port;
    TemporaryFolder folder;

    const std::string firstOutput = folder.Join("first.txt");
    const int first = StartClient(port, firstOutput);
    ASSERT_GT(first, 0);
    const bool joined = FramesUntil([&] { return server.GetPlayerList().Players().size() == 1; });
    if (!joined)
        ::kill(first, SIGKILL);
    ASSERT_TRUE(joined) << TemporaryFolder::ReadFile(firstOutput);
    ASSERT_NE(server.InstantiateOnServer(ShipArguments(IDs({1, 2, 3}))), nullptr);
    ASSERT_NE(server.InstantiateOnServer(ShipArguments(IDs({4, 5, 6}))), nullptr);
    EXPECT_EQ(ServeUntilExit(first), 0) << TemporaryFolder::ReadFile(firstOutput);
    EXPECT_EQ(OutputLinesWith(TemporaryFolder::ReadFile(firstOutput), "client 1 cloned"),
              std::vector<std::string>{"client 1 cloned 2 ships"});

    EXPECT_EQ(server.GetRPCBuffer().Count(), 2u);
    const std::string lateOutput = folder.Join("late.txt");
    const int late = StartClient(port, lateOutput);
    ASSERT_GT(late, 0);
    EXPECT_EQ(ServeUntilExit(late), 0) << TemporaryFolder::ReadFile(lateOutput);
    EXPECT_EQ(OutputLinesWith(TemporaryFolder::ReadFile(lateOutput), "client 2 cloned"), std::vector<std::string>{"client 2 cloned 2 ships"});
}
