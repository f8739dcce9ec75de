#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Network/Manager/ConnectionTester.h"
#include "Runtime/Network/Manager/MasterServerInterface.h"
#include "Runtime/Network/RemoteCallHeader.h"
#include "Tests/PlatformLayer/RakNet/SocketBinding.h"
#include "Tests/Support/Network/NetworkWorldTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace RakNet;

namespace
{
// Managers on the peers' own UDP sockets on 127.0.0.1, on the system clock:
// each frame also lets real time pass.
class NetworkLoopbackTest : public NetworkWorldTest
{
protected:
    bool FramesUntil(const std::function<bool()>& done, int frames = 400)
    {
        // The condition is tested before each frame and once more after the last, so it may be
        // called hundreds of times and should have no side effects. With the default of 400 frames
        // and at least 2 ms each, giving up takes at least 0.8 seconds.
        for (int i = 0; i < frames && !done(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return done();
    }
};
} // namespace

TEST_F(NetworkLoopbackTest, AServerAndAClientExchangeStateAndCallsOverUdp)
{
    NetworkManager& server = MakeLoopbackServer("kestu-test-password");
    NetworkManager& client = MakeManager(false);
    ASSERT_TRUE(Connect(client, server, "kestu-test-password", 400));
    Enter(client, server, 1);
    const ScriptingClassPtr receiver = GetNetworkTestScripts().receiver;
    // Both sides give their view the same ID, which is how state sent for one finds the other.
    NetworkView& sent = MakeView(server, "Server", AllocatedID(1), 1, receiver);
    NetworkView& taken = MakeView(client, "Client", AllocatedID(1), 1, receiver);
    // Only the server's script is changed, so 41 can reach the client's script only through the
    // network.
    ScriptStateOf(*static_cast<VurdelBehaviour*>(sent.GetObserved())).counter = 41;
    ASSERT_TRUE(FramesUntil([&] { return ScriptStateOf(*static_cast<VurdelBehaviour*>(taken.GetObserved())).counter == 41; }));
    EXPECT_TRUE(taken.GetInitialStateReceived());

    BitStream call;
    // The header goes in before the argument, since the receiver reads the stream in the order it
    // was written.
    WriteRemoteCallHeader(call, AllocatedID(1), kRPCServer, nullptr);
    // The explicit int32_t fixes the argument at four bytes. Its value returns in the recorded
    // call "Server:Hit(12)".
    call.WriteBigEndian(int32_t{12});
    ASSERT_TRUE(client.GetPeer().RPC("Hit", &call, HIGH_PRIORITY, RELIABLE_ORDERED, 0, AddressOf(server), false, nullptr));
    EXPECT_TRUE(FramesUntil([] {
        for (const std::string& made : ScriptCalls())
            if (made == "Server:Hit(12)")
                return true;
        return false;
    }));
}

TEST_F(NetworkLoopbackTest, AClientWithTheWrongPasswordIsRefusedAndScriptsAreTold)
{
    NetworkManager& server = MakeLoopbackServer("kestu-test-password");
    NetworkManager& client = MakeManager(false);
    GameObject& listener = MakeGameObject("Listener");
    AddScript(listener, GetNetworkTestScripts().listener);
    EXPECT_FALSE(Connect(client, server, "not-it", 50));
    // The refusal may reach the scripts some frames after Connect has given up, so the test keeps
    // running frames until the call is recorded.
    EXPECT_TRUE(FramesUntil([] {
        for (const std::string& made : ScriptCalls())
            if (made == "Listener:OnFailedToConnect(23)")
                return true;
        return false;
    }));
    // The refused client must leave no player record behind on the server.
    EXPECT_TRUE(server.GetPlayerList().Empty());
}

// The server listens where its caller says, every interface by default; a
// client connecting to it listens only on the interface its route leaves
// through, here the loopback.
TEST_F(NetworkLoopbackTest, AClientListensOnlyOnTheInterfaceItConnectsThrough)
{
    NetworkManager& server = MakeLoopbackServer("kestu-test-password");
    NetworkManager& client = MakeManager(false);
    ASSERT_EQ(client.Connect("127.0.0.1", AddressOf(server).port, "kestu-test-password"), kConnectionErrorNone);
    // The ports are read only once the connection stands, when both peers are known to have
    // working sockets.
    ASSERT_TRUE(FramesUntil([&] { return client.GetPeer().IsConnected(AddressOf(server)); }));
    const uint16_t serverPort = server.GetPeer().GetInternalID().port;
    const uint16_t clientPort = client.GetPeer().GetInternalID().port;
    EXPECT_FALSE(Bindable("127.0.0.2", serverPort)) << "the server is on every interface";
    EXPECT_FALSE(Bindable("127.0.0.1", clientPort));
    EXPECT_TRUE(Bindable("127.0.0.2", clientPort)) << "the client only on the loopback";
}

// Each peer that only connects out listens on the interface the route to its
// target leaves through, here the loopback, and nowhere else.
TEST_F(NetworkLoopbackTest, ThePeersThatOnlyConnectOutListenOnlyOnTheLoopback)
{
    SystemAddress target;
    target.SetBinaryAddress("127.0.0.1");
    target.port = 1; // nobody answers there
    // Kept outside the cases because the query must still be running when its port is checked,
    // after the lambda has returned.
    MasterServerInterface* msi = nullptr;
    struct Case
    {
        const char* name;
        // Starts one kind of peer and returns the local port it listens on. The peer has to
        // outlive the call, or the port would be free again when it is tested.
        std::function<uint16_t()> start;
    };
    const Case cases[] = {
        {"client through the proxy",
         [&] {
             NetworkManager& client = MakeManager(false);
             client.SetUseProxy(true);
             client.SetProxyAddress(target);
             // No error means only that the attempt has begun; nothing needs to answer for the
             // socket to be open.
             EXPECT_EQ(client.Connect("127.0.0.1", 2, ""), kConnectionErrorNone);
             return client.GetPeer().GetInternalID().port;
         }},
        {"NAT punch-through client",
         [&] {
             NetworkManager& client = MakeManager(false);
             client.SetFacilitatorAddress(target);
             RakNetGUID guid;
             guid.g = 5;
             // The wanted server is named by GUID alone, so the facilitator's address is the one
             // that determines the route.
             EXPECT_TRUE(client.ConnectThroughNat(guid));
             return client.GetPeer().GetInternalID().port;
         }},
        {"connection tester",
         [&] {
             NetworkManager& manager = MakeManager(false);
             manager.SetTesterAddress(target);
             ConnectionTester& tester = manager.CreateConnectionTester(1);
             // Undetermined is the expected answer for a test that has started and has no result
             // yet.
             EXPECT_EQ(tester.Begin(0.0), kConnectionTestUndetermined);
             return tester.GetPeer().GetInternalID().port;
         }},
        {"master-server query",
         [&] {
             msi = NewTestObject<MasterServerInterface>();
             msi->SetMasterServerAddress(target);
             msi->QueryHostList("kestu-arcade");
             EXPECT_TRUE(msi->GetQueryPeer().IsActive());
             return msi->GetQueryPeer().GetInternalID().port;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint16_t port = c.start();
        // Binding port 0 asks the system for any free port, so with a zero here the two checks
        // below would say nothing about the peer.
        ASSERT_NE(port, 0);
        EXPECT_FALSE(Bindable("127.0.0.1", port)) << "the peer is there";
        EXPECT_TRUE(Bindable("127.0.0.2", port)) << "and nowhere else";
    }
    // Destroyed only after the loop, when the last case has finished with the query's port.
    Object::DestroyObjectImmediately(msi);
}
