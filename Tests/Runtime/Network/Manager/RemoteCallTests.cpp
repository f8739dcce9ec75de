/*
 * Follows remote calls from the packed message to the script method that runs, including the
 * server's work in between: running, forwarding, buffering, replaying and removing them. Calls
 * enter in two ways: Send goes through the connected peers and needs frames to arrive, while
 * Receive hands the data directly to one peer's receiving function. The data is a front with view
 * ID, mode and optional target, followed by the arguments in order. Results are read from the
 * recorded script calls, the log and the server's buffer, which tests clear or empty between steps
 * so that each step is judged alone.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/StringCompressor.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Network/Manager/RemoteCallInvocation.h"
#include "Runtime/Network/NetworkViewIDPacking.h"
#include "Runtime/Network/RemoteCallRelay.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

using namespace RakNet;

namespace
{
using Calls = std::vector<std::string>;
// Only the start of the message; the tests append the method and the script class, as in 'Hit' of
// 'Receiver'.
constexpr const char* kParameterError = "Failed to invoke arriving RPC method because the parameters didn't match the function declaration.";

// A server with two clients, each with a view of the server's ID 1 on an
// object named after its peer, carrying a Game.Receiver.
class RemoteCallTest : public NetworkWorldTest
{
protected:
    void SetUp() override
    {
        // The base comes first, then the server, since the clients connect to it. Calls and log
        // are cleared last, so that nothing from the setup counts in a test.
        NetworkWorldTest::SetUp();
        server = &MakeServer();
        first = &MakeClient(*server, 1);
        second = &MakeClient(*server, 2);
        const ScriptingClassPtr receiver = GetNetworkTestScripts().receiver;
        serverView = &MakeView(*server, "Server", AllocatedID(1), 0, receiver);
        firstView = &MakeView(*first, "First", AllocatedID(1), 0, receiver);
        secondView = &MakeView(*second, "Second", AllocatedID(1), 0, receiver);
        ScriptCalls().clear();
        log.Clear();
    }

    // The call as the kit hands it to the receiving peer.
    void Receive(NetworkManager& at, const char* name, const BitStream& data, const SystemAddress& sender, const uint64_t* stamp = nullptr)
    {
        Use(at);
        RPCParameters call;
        // Points into the caller's data without copying, so the data must outlive the call. The
        // length is given in bits because a payload need not end on a byte boundary.
        call.input = data.GetData();
        call.numberOfBitsOfData = data.GetNumberOfBitsUsed();
        call.sender = sender;
        call.recipient = &at.GetPeer();
        call.functionName = name;
        call.hasTimestamp = stamp != nullptr;
        call.remoteTimestamp = stamp != nullptr ? *stamp : 0;
        ReceiveRemoteCall(&call);
    }
    // A client's call to the server over the network.
    void Send(NetworkManager& client, const char* name, const BitStream& data)
    {
        // A failed assertion leaves only this method, so the test itself goes on. The ten frames
        // after it give the call time to reach the server and to be passed on to the other client.
        ASSERT_TRUE(client.GetPeer().RPC(name, &data, HIGH_PRIORITY, RELIABLE_ORDERED, 0, AddressOf(*server), false, nullptr));
        Frames(10);
    }
    static BitStream HitData(int32_t mode, int32_t value, const NetworkPlayer* target = nullptr)
    {
        BitStream data = CallData(AllocatedID(1), mode, target);
        data.WriteBigEndian(value);
        return data;
    }
    NetworkPlayerRecord& RecordOf(NetworkPlayer player)
    {
        // Returns the server's own record, so tests can change a player's groups in place. An
        // index without a record yields the first one, so callers should name a connected player.
        for (NetworkPlayerRecord& record : server->GetPlayerList().Players())
            if (record.playerIndex == player)
                return record;
        return server->GetPlayerList().Players().front();
    }

    NetworkManager* server = nullptr;
    NetworkManager* first = nullptr;
    NetworkManager* second = nullptr;
    NetworkView* serverView = nullptr;
    NetworkView* firstView = nullptr;
    NetworkView* secondView = nullptr;
};
} // namespace

TEST_F(RemoteCallTest, ModeZeroRunsOnTheServerOnlyAndModeSixEverywhereAndIsKept)
{
    Send(*first, "Hit", HitData(kRPCServer, 1));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Hit(1)"}));
    EXPECT_EQ(server->GetRPCBuffer().Count(), 0u);

    ScriptCalls().clear();
    Send(*first, "Hit", HitData(kRPCAllBuffered, 6));
    // "First" is missing although the mode addresses everyone: the server runs the call and
    // forwards it, but does not send it back to its caller.
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Hit(6)", "Second:Hit(6)"}));
    ASSERT_EQ(server->GetRPCBuffer().Count(), 1u);
    // The buffer files the call under the player who sent it, not under the owner of the view,
    // which is the server here.
    EXPECT_EQ(server->GetRPCBuffer().Entries()[0].playerIndex, 1);
    EXPECT_EQ(server->GetRPCBuffer().Entries()[0].viewID, AllocatedID(1));

    // A player joining later replays it.
    NetworkManager& late = MakeClient(*server, 3);
    // The view must exist before the replay, because a call for an unknown view is reported
    // instead of run.
    MakeView(late, "Late", AllocatedID(1), 0, GetNetworkTestScripts().receiver);
    ScriptCalls().clear();
    Use(*server);
    // The replay goes to the one record passed in, so the server and the older clients do not run
    // the call again.
    server->SendBufferedRPCs(RecordOf(3));
    Frames(10);
    EXPECT_EQ(ScriptCalls(), (Calls{"Late:Hit(6)"}));
}

TEST_F(RemoteCallTest, ABufferedCallFromASenderWithoutARecordIsKeptUnderNoPlayer)
{
    const BitStream data = HitData(kRPCOthersBuffered, 2);
    SystemAddress stranger;
    stranger.SetBinaryAddress("10.0.0.9");
    stranger.port = 99;
    // Relay is called directly with an address that no connected client has, which Send could not
    // do.
    server->GetRemoteCallRelay().Relay("Hit", kRPCOthersBuffered, AllocatedID(1), 0, nullptr, stranger, data);
    ASSERT_EQ(server->GetRPCBuffer().Count(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().Entries()[0].playerIndex, kNoPlayer);
}

TEST_F(RemoteCallTest, AClosedSendGroupGetsNoForwardedCallButEveryBufferedOne)
{
    // No bit is left, so every group is closed for the second client.
    RecordOf(2).sendGroups = 0;
    Send(*first, "Hit", HitData(kRPCOthersBuffered, 4));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Hit(4)"}));
    ScriptCalls().clear();
    // The groups are still closed here, yet the kept call arrives: forwarding looks at them,
    // replaying does not.
    server->SendBufferedRPCs(RecordOf(2));
    Frames(10);
    EXPECT_EQ(ScriptCalls(), (Calls{"Second:Hit(4)"}));

    // A player already leaving is passed over.
    RecordOf(2).sendGroups = ~0u;
    // All groups are open again by now, so the mark for leaving is the only reason left to skip
    // this player.
    RecordOf(2).disconnected = true;
    ScriptCalls().clear();
    Send(*first, "Hit", HitData(kRPCOthers, 5));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Hit(5)"}));
}

TEST_F(RemoteCallTest, RemovingEveryCallOnTheServerEmptiesTheBufferAndCounts)
{
    server->SetDebugLevel(1);
    BitStream data = HitData(kRPCAllBuffered, 1);
    // The entries differ from one another, so a removal that was too narrow would leave some
    // behind.
    for (int32_t player : {0, 1, 2})
        server->GetRPCBuffer().Add("Hit", player, AllocatedID(1), player, data);
    Use(*server);
    // No player, the unassigned ID and all group bits together match every entry.
    server->RemoveRPCs(kNoPlayer, NetworkViewID::Unassigned(), ~0u);
    EXPECT_EQ(server->GetRPCBuffer().Count(), 0u);
    EXPECT_EQ(log.CountContaining("3 RPC function were removed with RemoveRPC"), 1u);
}

TEST_F(RemoteCallTest, AClientsRemoveCommandRemovesOnlyItsOwnCalls)
{
    Send(*first, "Hit", HitData(kRPCAllBuffered, 1));
    Send(*second, "Hit", HitData(kRPCAllBuffered, 2));
    ASSERT_EQ(server->GetRPCBuffer().Count(), 2u);

    // The first client names the second player: nothing of theirs goes.
    Use(*first);
    first->RemoveRPCs(2, NetworkViewID::Unassigned(), ~0u);
    Frames(10);
    // The call that went is the first client's own: the request was applied to its sender although
    // it named player 2.
    ASSERT_EQ(server->GetRPCBuffer().Count(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().Entries()[0].playerIndex, 2);
    // Every player (-1) is narrowed to the sender too.
    Use(*first);
    first->RemoveRPCs(kNoPlayer, NetworkViewID::Unassigned(), ~0u);
    Frames(10);
    // Only player 2's call was left, so the same wildcard removes nothing for the first client and
    // empties the buffer for the second.
    EXPECT_EQ(server->GetRPCBuffer().Count(), 1u);
    Use(*second);
    second->RemoveRPCs(kNoPlayer, NetworkViewID::Unassigned(), ~0u);
    Frames(10);
    EXPECT_EQ(server->GetRPCBuffer().Count(), 0u);
}

TEST_F(RemoteCallTest, ModeThreeWithoutATargetRunsHere)
{
    // Without a target there is nobody to pass the call to, so the receiving peer runs it itself.
    Receive(*server, "Hit", HitData(kRPCPlayer, 3), AddressOf(*first));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Hit(3)"}));
}

TEST_F(RemoteCallTest, ModeThreeWithATargetIsPassedOnToThatPlayerOnly)
{
    const NetworkPlayer target = 2;
    Send(*first, "Hit", HitData(kRPCPlayer, 8, &target));
    // The server only passes the call on and does not run it, although its own view has the same
    // ID.
    EXPECT_EQ(ScriptCalls(), (Calls{"Second:Hit(8)"}));
    EXPECT_EQ(server->GetRPCBuffer().Count(), 0u);
    const NetworkPlayer absent = 9;
    Send(*first, "Hit", HitData(kRPCPlayer, 8, &absent));
    EXPECT_EQ(log.CountContaining("Couldn't relay RPC call 'Hit' because the player 9 is not connected"), 1u);
}

TEST_F(RemoteCallTest, OnlyTheFirstScriptDeclaringTheMethodRunsItUnlessItFails)
{
    GameObject& both = serverView->GetGameObject();
    // Both scripts on the object now declare Hit, but the search ends at the first one that runs
    // it.
    AddScript(both, GetNetworkTestScripts().second);
    Receive(*server, "Hit", HitData(kRPCServer, 3), AddressOf(*first));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Hit(3)"}));

    NetworkView& broken = MakeView(*server, "Broken", AllocatedID(2), 0, GetNetworkTestScripts().broken);
    AddScript(broken.GetGameObject(), GetNetworkTestScripts().second);
    ScriptCalls().clear();
    BitStream data = CallData(AllocatedID(2), kRPCServer);
    data.WriteBigEndian(int32_t{4});
    Receive(*server, "Hit", data, AddressOf(*first));
    // The failed attempt is reported once, then the next script gets the call with its argument 4
    // intact.
    EXPECT_EQ(ScriptCalls(), (Calls{"Broken:Second.Hit(4)"}));
    EXPECT_EQ(log.CountContaining(std::string(kParameterError) + " 'Hit' of 'Broken'."), 1u);
}

TEST_F(RemoteCallTest, AMessageInfoParameterTakesTheSenderAndTimeWithoutReading)
{
    const uint64_t stamp = 2500;
    Receive(*server, "Info", CallData(AllocatedID(1), kRPCServer), AddressOf(*first), &stamp);
    // The payload ends after the front, so these values come from the call itself: the stamp of
    // 2500 milliseconds shows as 2.500.
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Info(1, 2.500, 1)"}));
}

TEST_F(RemoteCallTest, ArgumentsOfEveryKindReadInParameterOrder)
{
    // The arguments follow one another without type marks, so each write below must match the
    // declared parameter in kind and order.
    BitStream data = CallData(AllocatedID(1), kRPCServer);
    data.WriteBigEndian(int32_t{-7});
    data.WriteBit(true);
    data.WriteBigEndian(2.25f);
    StringCompressor::Instance().EncodeString("go", 2, 4096, data);
    // The first three floats are the vector and the last four the rotation, of which the record
    // shows only one number, 1.00.
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        data.WriteBigEndian(value);
    PackViewID(SceneID(12, 1), data);
    data.WriteBigEndian(int32_t{2});
    Receive(*server, "Mixed", data, AddressOf(*first));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Mixed(-7, true, 2.25, go, 1.00 2.00 3.00, 1.00, 12/1, 2)"}));

    BitStream values = CallData(AllocatedID(1), kRPCServer);
    // An array is its big-endian count followed by the elements as they lie in memory, so these
    // must not go through WriteBigEndian.
    values.WriteBigEndian(int32_t{3});
    for (int32_t value : {10, -20, 30})
        values.Write(reinterpret_cast<const char*>(&value), 4);
    ScriptCalls().clear();
    Receive(*server, "Values", values, AddressOf(*first));
    EXPECT_EQ(ScriptCalls(), (Calls{"Server:Values(10 -20 30)"}));
}

TEST_F(RemoteCallTest, ArgumentsThatDoNotMatchTheDeclarationAreReported)
{
    const struct
    {
        const char* name;
        std::vector<int32_t> ints; // written after the front
    } cases[] = {
        {"Hit", {}},          // a missing int
        {"Wide", {1, 2}},     // double is no remote-call type
        {"Values", {-1}},     // a negative count
        {"Values", {100, 1}}, // more elements than the data holds
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that every one must produce exactly one report of its own. In
        // the last case a count of 100 asks for 400 bytes while only 4 follow.
        log.Clear();
        BitStream data = CallData(AllocatedID(1), kRPCServer);
        for (int32_t value : c.ints)
            data.WriteBigEndian(value);
        Receive(*server, c.name, data, AddressOf(*first));
        EXPECT_EQ(log.CountContaining(std::string(kParameterError) + " '" + c.name + "' of 'Receiver'."), 1u) << c.name;
    }
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(RemoteCallTest, CallsThatFindNoMethodOrNoViewAreReported)
{
    Receive(*server, "Plain", HitData(kRPCServer, 1), AddressOf(*first));
    EXPECT_EQ(log.CountContaining("RPC call failed because the function 'Plain' in 'Receiver' does not have the RPC attribute. You need to add "
                                  "the RPC attribute in front of the function declaration"),
              1u);
    Receive(*server, "Nowhere", HitData(kRPCServer, 1), AddressOf(*first));
    // The text is matched letter by letter, so the word "to" stays joined to the quote.
    EXPECT_EQ(log.CountContaining("RPC call failed because the function 'Nowhere' does not exist in any script attached to'Server'"), 1u);
    // No view has ID 77, so the call fails even though Hit itself exists.
    BitStream unknown = CallData(AllocatedID(77), kRPCServer);
    Receive(*server, "Hit", unknown, AddressOf(*first));
    EXPECT_EQ(log.CountContaining("Could't invoke RPC function 'Hit' because the networkView 'AllocatedID: 77' doesn't exist"), 1u);
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(RemoteCallTest, ACallForADisabledGroupIsNeitherRunNorPassedOn)
{
    server->SetDebugLevel(1);
    // Clears bit 0 alone in the sender's record, which closes group 0, the one this view is in.
    RecordOf(1).receiveGroups = ~1u;
    // This mode would normally run the call on the server, forward it and keep it, so the checks
    // below would catch any of the three.
    Send(*first, "Hit", HitData(kRPCAllBuffered, 1));
    EXPECT_TRUE(ScriptCalls().empty());
    EXPECT_EQ(server->GetRPCBuffer().Count(), 0u);
    EXPECT_EQ(log.CountContaining("RPC Hit is ignored since the group of the network view is disabled."), 1u);
}
