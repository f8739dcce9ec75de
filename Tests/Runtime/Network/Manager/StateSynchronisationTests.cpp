/*
 * Runs a server and its clients over the fixture's network and checks how view state travels
 * between them: a full state first, then updates, with scope, group and ownership deciding who
 * gets what. Many tests give both sides a view with the same ID, change the sender's transform,
 * let frames run and then read the receiver's transform and the captured log. Log counts add up
 * over a whole test, so a later expectation includes what earlier steps logged. Where a refusal is
 * checked, a packed stream goes straight to HandleStateMessage instead of waiting for a send pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Network/StateMessageHeader.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

using namespace RakNet;

namespace
{
// Neither text contains the other, so counting by substring keeps full states and updates apart.
constexpr const char* kInitialSent = "Sending generic initial state update";
constexpr const char* kUpdateSent = "Sending generic state update";

class StateSynchronisationTest : public NetworkWorldTest
{
protected:
    // A server with one client, each with a view of the server's ID 1
    // observing its transform.
    void SetUpPair(int32_t sync = 1)
    {
        // The server comes first because MakeClient needs it to connect to, and the views come
        // last because each is made on an existing manager.
        server = &MakeServer();
        server->SetDebugLevel(2);
        client = &MakeClient(*server, 1);
        serverView = &MakeView(*server, "ServerCube", AllocatedID(1), sync);
        clientView = &MakeView(*client, "ClientCube", AllocatedID(1), sync);
    }
    static Transform& TransformOf(NetworkView& view) { return *view.GetGameObject().QueryComponent<Transform>(); }

    // Null until SetUpPair or the test body fills them; tests that build their own set of managers
    // may leave some unused.
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    NetworkView* serverView = nullptr;
    NetworkView* clientView = nullptr;
};
} // namespace

TEST_F(StateSynchronisationTest, ANewPlayerGetsTheFullStateThenUpdates)
{
    SetUpPair();
    // Moved before any frame runs, so the position is part of the full state and no update is
    // needed for it.
    TransformOf(*serverView).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // A pass may have run while the client joined: the next comes within
    // one send interval (about seven frames).
    Frames(8);
    EXPECT_EQ(log.CountContaining(kInitialSent), 1u);
    EXPECT_EQ(log.CountContaining(kUpdateSent), 0u);
    EXPECT_TRUE(clientView->GetInitialStateReceived());
    EXPECT_EQ(TransformOf(*clientView).GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // Position, rotation and scale make 3 + 4 + 3 = 10 floats, which is 40 bytes.
    EXPECT_EQ(clientView->GetLastReceivedState().size(), 40u);

    TransformOf(*serverView).SetLocalPosition(Vector3f(1.0f, 5.0f, 3.0f));
    // Ten frames are longer than one send interval, so a pass is certain. A second pass would find
    // nothing changed, which keeps the update count at exactly 1.
    Frames(10);
    EXPECT_EQ(log.CountContaining(kInitialSent), 1u);
    EXPECT_EQ(log.CountContaining(kUpdateSent), 1u);
    EXPECT_EQ(TransformOf(*clientView).GetLocalPosition(), Vector3f(1.0f, 5.0f, 3.0f));
}

TEST_F(StateSynchronisationTest, AnUnchangedViewSendsNothingButAJoinerStillGetsTheFullState)
{
    SetUpPair();
    // Thirty frames span about four send intervals, so the zero below means that passes ran and
    // found nothing to send.
    Frames(30);
    EXPECT_EQ(log.CountContaining(kInitialSent), 1u);
    EXPECT_EQ(log.CountContaining(kUpdateSent), 0u);

    NetworkManager& late = MakeClient(*server, 2);
    NetworkView& lateView = MakeView(late, "LateCube", AllocatedID(1));
    // The components give 0.36 + 0.64 = 1, a unit quaternion, so the exact comparisons below are
    // not upset by normalising.
    TransformOf(*serverView).SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    // Gives the first client a different rotation, so its match at the end has to come from a
    // received state.
    TransformOf(*clientView).SetLocalRotation(Quaternionf::identity);
    Frames(10);
    // One for the first client and one for the joiner; the first client does not get a second full
    // state.
    EXPECT_EQ(log.CountContaining(kInitialSent), 2u);
    EXPECT_TRUE(lateView.GetInitialStateReceived());
    // The full state for the joiner is what the next delta starts from: the
    // first client, which took the rotation as an update, agrees with it.
    EXPECT_EQ(TransformOf(lateView).GetLocalRotation(), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    EXPECT_EQ(TransformOf(*clientView).GetLocalRotation(), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
}

TEST_F(StateSynchronisationTest, UnreliableViewsSendTheFullStateEveryPass)
{
    SetUpPair(2);
    Frames(30);
    EXPECT_EQ(log.CountContaining(kInitialSent), 1u);
    // About four passes fit in 30 frames. The first sends the initial state, which leaves at least
    // three updates even though the transform never changed.
    EXPECT_GE(log.CountContaining(kUpdateSent), 3u);
    // In this mode neither side keeps a last state, so there is nothing to build a delta from and
    // nothing to compare with.
    EXPECT_TRUE(serverView->GetLastSentState().empty());
    EXPECT_TRUE(clientView->GetLastReceivedState().empty());
}

TEST_F(StateSynchronisationTest, APlayerOutOfScopeGetsNothingUntilBackInScope)
{
    SetUpPair();
    // Scope is kept by the player's state index, not by its player index, so the index is read
    // from the server's record.
    const int32_t index = server->GetPlayerList().Players()[0].initIndex;
    serverView->SetScope(index, false);
    TransformOf(*serverView).SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    Frames(20);
    EXPECT_EQ(log.CountContaining(kInitialSent), 0u);
    EXPECT_FALSE(clientView->GetInitialStateReceived());
    serverView->SetScope(index, true);
    Frames(10);
    EXPECT_EQ(log.CountContaining(kInitialSent), 1u);
    EXPECT_EQ(TransformOf(*clientView).GetLocalPosition(), Vector3f(4.0f, 0.0f, 0.0f));
    // Back in scope again later, the initial state is not sent again.
    serverView->SetScope(index, false);
    // No frame runs between the two calls, so no pass sees the view out of scope. The check is
    // that switching scope does not forget that the initial state was sent.
    serverView->SetScope(index, true);
    Frames(10);
    EXPECT_EQ(log.CountContaining(kInitialSent), 1u);
}

TEST_F(StateSynchronisationTest, StateOfAGroupWhoseReceiveBitIsClearIsDropped)
{
    SetUpPair();
    client->SetDebugLevel(1);
    // ~1u clears bit 0 alone, the bit for group 0, which is the channel named in the log text
    // below.
    client->GetPlayerList().Players()[0].receiveGroups = ~1u;
    TransformOf(*serverView).SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    Frames(10);
    EXPECT_GE(log.CountContaining("Received state update for view 'AllocatedID: 1' and ignored it because the channel 0 is disabled."), 1u);
    EXPECT_FALSE(clientView->GetInitialStateReceived());
    EXPECT_EQ(TransformOf(*clientView).GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(StateSynchronisationTest, AClientTakesStateOnlyFromTheServerAndNeverForItsOwnViews)
{
    SetUpPair();
    NetworkManager& other = MakeClient(*server, 2);
    // A state message from the other client, straight to the first.
    Use(other);
    // One stream serves three messages with no reset here, so the expectations rely on PackState
    // starting it afresh each time.
    BitStream stream;
    serverView->PackState(stream, nullptr, nullptr, 0, NetMsgInitialState);
    // Lists the other client as a player on the first, which shows that being a known player is
    // not enough for its state to be accepted.
    client->GetPlayerList().Add(NetworkPlayerRecord{2, 5, AddressOf(other)});
    client->HandleStateMessage(stream.GetData(), stream.GetNumberOfBytesUsed(), AddressOf(other));
    EXPECT_EQ(log.CountContaining("State update was received from someone else than the server. Packet was ignored. Sender was 127.0.0.1|"), 1u);

    NetworkView& own = MakeView(*client, "Own", AllocatedID(2 * 50 + 1));
    Use(*server);
    NetworkView& mirror = MakeView(*server, "Mirror", AllocatedID(2 * 50 + 1));
    mirror.PackState(stream, nullptr, nullptr, 0, NetMsgInitialState);
    // Coming from the server, this message passes the sender check and is refused for its ID: 2 *
    // 50 + 1 = 101 counts as the client's own.
    client->HandleStateMessage(stream.GetData(), stream.GetNumberOfBytesUsed(), AddressOf(*server));
    EXPECT_EQ(log.CountContaining("State update for an object this players owns has been received. Packet was ignored."), 1u);
    EXPECT_FALSE(own.GetInitialStateReceived());

    // An update before any initial state, and a message for no view.
    NetworkView& never = MakeView(*server, "Never", AllocatedID(9));
    // The client needs a view with this ID, or the message would be refused for a missing view and
    // not for the missing initial state.
    MakeView(*client, "NeverHere", AllocatedID(9));
    Use(*server);
    never.PackState(stream, nullptr, nullptr, 0, NetMsgStateUpdate);
    client->HandleStateMessage(stream.GetData(), stream.GetNumberOfBytesUsed(), AddressOf(*server));
    EXPECT_EQ(log.CountContaining("Received state update for view ID AllocatedID: 9 but no initial state has ever been sent. Ignoring message."),
              1u);
    // The message ends one byte after its type, too short for a whole ID. It is reported as ID 0,
    // for which there is no view.
    const uint8_t cut[] = {NetMsgStateUpdate, 0x40};
    client->HandleStateMessage(cut, sizeof cut, AddressOf(*server));
    EXPECT_EQ(log.CountContaining("Received state update for view id' AllocatedID: 0' but the NetworkView doesn't exist"), 1u);
}

TEST_F(StateSynchronisationTest, AScriptsStateTravelsThroughItsSerialiseMethod)
{
    server = &MakeServer();
    client = &MakeClient(*server, 1);
    const ScriptingClassPtr receiver = GetNetworkTestScripts().receiver;
    serverView = &MakeView(*server, "Sender", AllocatedID(3), 1, receiver);
    clientView = &MakeView(*client, "Taker", AllocatedID(3), 1, receiver);
    // The cast is unchecked: it holds only because the view was made with a script class to
    // observe.
    ScriptState& sent = ScriptStateOf(*static_cast<VurdelBehaviour*>(serverView->GetObserved()));
    sent.counter = 7;
    sent.speed = 1.5f;
    Frames(10);
    const ScriptState& taken = ScriptStateOf(*static_cast<VurdelBehaviour*>(clientView->GetObserved()));
    EXPECT_EQ(taken.counter, 7);
    EXPECT_FLOAT_EQ(taken.speed, 1.5f);
    // Stops the test before the indexing below could run past the end. Later passes may add more
    // calls, so only the first two are compared.
    ASSERT_GE(ScriptCalls().size(), 2u);
    EXPECT_EQ(ScriptCalls()[0], "Sender:write");
    EXPECT_EQ(ScriptCalls()[1], "Taker:read");
}

TEST_F(StateSynchronisationTest, AClientSendsTheViewsItOwnsToTheServer)
{
    server = &MakeServer();
    client = &MakeClient(*server, 1);
    NetworkView& own = MakeView(*client, "Own", AllocatedID(2 * 50 + 3));
    NetworkView& mirror = MakeView(*server, "Mirror", AllocatedID(2 * 50 + 3));
    // The client's copy of a view it does not own. Its scale is changed too, so there would be
    // something to send if ownership were ignored.
    NetworkView& serversOnClient = MakeView(*client, "Other", AllocatedID(4));
    TransformOf(own).SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    TransformOf(serversOnClient).SetLocalScale(Vector3f(9.0f, 9.0f, 9.0f));
    Frames(10);
    EXPECT_EQ(TransformOf(mirror).GetLocalScale(), Vector3f(3.0f, 3.0f, 3.0f));
    EXPECT_TRUE(mirror.GetInitialStateReceived());
    EXPECT_TRUE(serversOnClient.GetLastSentState().empty());
}

TEST_F(StateSynchronisationTest, AJoinerTakesTheLowestStateIndexFreed)
{
    server = &MakeServer();
    NetworkManager& first = MakeClient(*server, 1);
    NetworkManager& second = MakeClient(*server, 2);
    MakeClient(*server, 3);
    NetworkView& view = MakeView(*server, "Cube", AllocatedID(1));
    Frames(10);
    ASSERT_TRUE(view.InitialStateSent(0));
    Use(*server);
    server->RemovePlayer(AddressOf(first));
    server->RemovePlayer(AddressOf(second));
    // The clients took indices 0, 1 and 2. With the first two gone, 0 and 1 are free and 2 is
    // still held, so three allocations give 0, 1 and 3.
    EXPECT_EQ(server->AllocateInitIndex(), 0);
    // A reused index must not inherit the mark of the player who left, or the new holder would
    // never get its full state.
    EXPECT_FALSE(view.InitialStateSent(0));
    EXPECT_TRUE(view.IsInScope(0));
    EXPECT_EQ(server->AllocateInitIndex(), 1);
    EXPECT_EQ(server->AllocateInitIndex(), 3);
}

// Unreliable state goes sequenced: on a network that reorders datagrams a
// state overtaken on the way is dropped, so the view never rolls back to an
// older one.
TEST_F(StateSynchronisationTest, UnreliableStateNeverRollsAViewBackOnAReorderingNetwork)
{
    SetUpPair(2);
    // The initial state goes reliably, apart from the updates: it is in first.
    Frames(10);
    ASSERT_TRUE(clientView->GetInitialStateReceived());
    net.SetConditions({0.0, 0, 300});
    std::vector<float> applied;
    for (int frame = 1; frame <= 400; ++frame)
    {
        // The position grows by 1 each frame, so x tells the age of a state and a rollback shows
        // up as a smaller value.
        TransformOf(*serverView).SetLocalPosition(Vector3f(static_cast<float>(frame), 0.0f, 0.0f));
        Frame();
        const float x = TransformOf(*clientView).GetLocalPosition().x;
        // Records a value only when it changes. Whole numbers up to 400 are exact as floats, so
        // plain comparison is enough.
        if (applied.empty() || applied.back() != x)
            applied.push_back(x);
    }
    // An empty or one-element list counts as sorted, so the order check below means something only
    // if enough states got through.
    ASSERT_GE(applied.size(), 10u) << "states kept arriving";
    EXPECT_TRUE(std::is_sorted(applied.begin(), applied.end())) << ::testing::PrintToString(applied);
}
