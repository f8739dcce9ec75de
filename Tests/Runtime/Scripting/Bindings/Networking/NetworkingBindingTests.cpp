/*
 * Calls the script-facing networking functions by their registered names and checks what they do
 * to native state. The stream tests bind a managed BitStream to a writing StatePacker, then rebind
 * the same managed object to a reading packer over the same bits, so values have to be read in the
 * order they were written. The view and player tests build managers through the fixture; the
 * player and ownership calls take no manager argument and answer for the one in use, so tests with
 * two managers select one with Use first. The last test runs a server and a client over loopback
 * sockets and follows one state update from script to script.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Network/LocalAddressProbe.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Network/NetworkWorldTest.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
std::string Text(ScriptingStringPtr string) { return ScriptingStringToString(string).c_str(); }

// A managed BitStream over a packer of the stream, as the engine makes one
// for a state call.
class NetworkingBindingTest : public NetworkWorldTest
{
protected:
    // The managed object receives the packer's address. The callers keep the packer on their own
    // stack, so it has to outlive the calls made through the object. A null packer is accepted and
    // gives a stream object with no native side.
    ScriptingObjectPtr ManagedStream(StatePacker* packer)
    {
        ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreModuleScriptingClasses().bitStream);
        ScriptingObjectSetCachedPtr(managed, packer);
        return managed;
    }
};

std::string ViewIDText(const NetworkViewID& id)
{
    // The ID goes in by address: this family of calls takes structs by reference, so the temporary
    // passed by a caller has to live until the call returns, which it does.
    return Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString", &id));
}
} // namespace

TEST_F(NetworkingBindingTest, ABooleanCarriedInAnIntIsReducedToOneBitAndZeroOrOne)
{
    RakNet::BitStream stream;
    StatePacker writer(stream, nullptr, nullptr, 0, false);
    ScriptingObjectPtr managed = ManagedStream(&writer);
    // 5 is neither 0 nor 1, so the check after the call shows that even a write puts the reduced
    // value back into the variable.
    int32_t value = 5;
    CallInternalCall<void>("KestuEngine.BitStream::Serializeb", managed, &value);
    EXPECT_EQ(value, 1);
    int32_t off = 0;
    CallInternalCall<void>("KestuEngine.BitStream::Serializeb", managed, &off);
    EXPECT_EQ(off, 0);
    // Two calls gave two bits in total, one for each boolean, although each came in a 32-bit int.
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 2u);
    // Bits fill a byte from its top: 1 then 0 gives 10xxxxxx. The mask 0xC0 keeps the two written
    // bits and drops the six that were not, leaving 0x80.
    EXPECT_EQ(stream.GetData()[0] & 0xC0, 0x80) << "a 1 bit, then a 0 bit";

    // Up to here the stream has only been written to, so its read position is still at the first
    // bit and the new packer meets the values in the order written.
    StatePacker reader(stream, nullptr, nullptr, 0, true);
    ScriptingObjectSetCachedPtr(managed, &reader);
    // Both variables start with the opposite of what is expected (0 before a 1, 7 before a 0), so
    // a read that left its variable alone would fail.
    int32_t first = 0;
    int32_t second = 7;
    CallInternalCall<void>("KestuEngine.BitStream::Serializeb", managed, &first);
    CallInternalCall<void>("KestuEngine.BitStream::Serializeb", managed, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(NetworkingBindingTest, ViewIDsReadAsTheirKind)
{
    // Begins with nonzero values in all three fields, so the getter has to write through the
    // pointer for the next check to pass.
    NetworkViewID unassigned{9, 9, 9};
    CallInternalCall<void>("KestuEngine.NetworkViewID::INTERNAL_get_unassigned", &unassigned);
    EXPECT_TRUE(unassigned.IsUnassigned());
    EXPECT_EQ(ViewIDText(unassigned), "AllocatedID: 0");
    // The values are level prefix, ID and scene flag in that order: {3, 7, 1} is scene ID 7 under
    // prefix 3. With the flag at 0 the text changes its form and drops the prefix, as the next
    // case shows.
    EXPECT_EQ(ViewIDText(NetworkViewID{3, 7, 1}), "SceneID: 7 Level Prefix: 3");
    EXPECT_EQ(ViewIDText(NetworkViewID{3, 12, 0}), "AllocatedID: 12") << "an allocated ID shows no prefix";
}

TEST_F(NetworkingBindingTest, ViewIDsCompareEqualOnlyInAllThreeValues)
{
    const NetworkViewID base{2, 40, 1};
    struct Case
    {
        NetworkViewID other;
        bool equal;
    };
    // Each unequal row differs from the base {2, 40, 1} in exactly one field, so a comparison that
    // ignored one field would fail in exactly one row.
    const Case cases[] = {
        {{2, 40, 1}, true},
        {{3, 40, 1}, false},
        {{2, 41, 1}, false},
        {{2, 40, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallInternalCall<bool>("KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare", &base, &c.other), c.equal)
            << c.other.levelPrefix << " " << c.other.id << " " << c.other.isScene;
}

TEST_F(NetworkingBindingTest, WritingIsTheNegationOfReading)
{
    RakNet::BitStream stream;
    // Both packers share one empty stream; the direction comes from the packer's last constructor
    // argument and not from what the stream holds.
    for (const bool reading : {false, true})
    {
        StatePacker packer(stream, nullptr, nullptr, 0, reading);
        ScriptingObjectPtr managed = ManagedStream(&packer);
        EXPECT_EQ(CallInternalCall<bool>("KestuEngine.BitStream::get_isReading", managed), reading);
        EXPECT_EQ(CallInternalCall<bool>("KestuEngine.BitStream::get_isWriting", managed), !reading);
    }
}

TEST_F(NetworkingBindingTest, EveryStreamCallWithoutANativeStreamRaisesCheckPtr)
{
    // Stands for a managed stream whose native side is absent: the object itself is valid, but its
    // cached pointer is null.
    ScriptingObjectPtr managed = ManagedStream(nullptr);
    int32_t i = 0;
    uint16_t c = 0;
    int16_t s = 0;
    float f = 0.0f;
    Quaternionf q;
    Vector3f v;
    NetworkViewID id;
    ScriptingStringPtr text = nullptr;
    // The lambdas capture the locals by reference and run later inside the loop, so the variables
    // above have to stay in scope until the loop is done. None of them should be written, as each
    // call is expected to raise before it reaches a stream.
    const std::vector<std::function<void()>> calls = {
        [&] { CallInternalCall<void>("KestuEngine.BitStream::Serializeb", managed, &i); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::Serializec", managed, &c); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::Serializes", managed, &s); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::Serializei", managed, &i); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::Serializef", managed, &f, 0.0f); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::INTERNAL_CALL_Serializeq", managed, &q, 0.0f); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::INTERNAL_CALL_Serializev", managed, &v, 0.0f); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::INTERNAL_CALL_Serializen", managed, &id); },
        [&] { CallInternalCall<bool>("KestuEngine.BitStream::get_isReading", managed); },
        [&] { CallInternalCall<bool>("KestuEngine.BitStream::get_isWriting", managed); },
        [&] { CallInternalCall<void>("KestuEngine.BitStream::Serialize", managed, &text); },
    };
    // The count is pinned so that losing a row from the list fails here instead of quietly
    // narrowing the test.
    ASSERT_EQ(calls.size(), 11u);
    for (size_t n = 0; n < calls.size(); ++n)
    {
        // All rows expect the same exception, so the index in the failure text is what tells which
        // call went wrong.
        const CaughtScriptingException caught = CatchScriptingException(calls[n]);
        EXPECT_EQ(caught.className, "System.NullReferenceException") << "call " << n;
        EXPECT_EQ(caught.message, "CHECK_PTR") << "call " << n;
    }
    // The same for a stream object that is null itself.
    const CaughtScriptingException caught =
        CatchScriptingException([&] { CallInternalCall<bool>("KestuEngine.BitStream::get_isReading", ScriptingObjectPtr{nullptr}); });
    EXPECT_EQ(caught.message, "CHECK_PTR");
}

namespace
{
// One value of every kind, serialised in one order by writer and reader.
struct EveryKind
{
    uint16_t c = 0;
    int16_t s = 0;
    int32_t i = 0;
    float f = 0.0f;
    Quaternionf q;
    Vector3f v;
    NetworkViewID id;
    ScriptingStringPtr text = nullptr;

    // Writer and reader run this one body, so their field order cannot drift apart. The char has
    // to stay first, because the test looks for its byte at the start of the stream.
    void Serialize(ScriptingObjectPtr managed)
    {
        CallInternalCall<void>("KestuEngine.BitStream::Serializec", managed, &c);
        CallInternalCall<void>("KestuEngine.BitStream::Serializes", managed, &s);
        CallInternalCall<void>("KestuEngine.BitStream::Serializei", managed, &i);
        CallInternalCall<void>("KestuEngine.BitStream::Serializef", managed, &f, 0.0f);
        CallInternalCall<void>("KestuEngine.BitStream::INTERNAL_CALL_Serializeq", managed, &q, 0.0f);
        CallInternalCall<void>("KestuEngine.BitStream::INTERNAL_CALL_Serializev", managed, &v, 0.0f);
        CallInternalCall<void>("KestuEngine.BitStream::INTERNAL_CALL_Serializen", managed, &id);
        CallInternalCall<void>("KestuEngine.BitStream::Serialize", managed, &text);
    }
};
} // namespace

TEST_F(NetworkingBindingTest, ValuesOfEveryKindGoThroughThePackerAndBack)
{
    RakNet::BitStream stream;
    StatePacker writer(stream, nullptr, nullptr, 0, false);
    ScriptingObjectPtr managed = ManagedStream(&writer);
    EveryKind sent;
    // The two bytes differ (0x12 and 0x34), so the checks can tell which of them was sent.
    sent.c = 0x1234;
    sent.s = -3;
    // 70000 does not fit in 16 bits: cut down to them it would come back as 70000 - 65536 = 4464.
    sent.i = 70000;
    sent.f = 2.5f;
    // A unit quaternion, since 0.6 squared plus 0.8 squared is 0.36 + 0.64 = 1, so normalising it
    // would not be expected to change its direction.
    sent.q = Quaternionf(0.0f, 0.6f, 0.0f, 0.8f);
    sent.v = Vector3f(1.0f, -2.0f, 3.0f);
    sent.id = NetworkViewID{0, 77, 0};
    // The last letter takes two bytes in UTF-8, which makes five bytes for four characters. A
    // length counted in the wrong unit would cut the text or run past it.
    sent.text = ScriptingStringNew("caf\xc3\xa9");
    sent.Serialize(managed);
    EXPECT_EQ(sent.c, 0x1234) << "a write leaves the variable as it was";
    EXPECT_EQ(Text(sent.text), "caf\xc3\xa9");
    EXPECT_EQ(stream.GetData()[0], 0x34) << "a char travels as its low byte";

    StatePacker reader(stream, nullptr, nullptr, 0, true);
    // Rebinding the cached pointer turns the same managed object from writer into reader; the
    // writer is not used after this.
    ScriptingObjectSetCachedPtr(managed, &reader);
    EveryKind taken;
    // The high byte is set beforehand to show what a read leaves alone: 0xAB00 with its low byte
    // replaced by 0x34 gives 0xAB34.
    taken.c = 0xAB00;
    taken.Serialize(managed);
    EXPECT_EQ(taken.c, 0xAB34) << "a read replaces only the low byte";
    EXPECT_EQ(taken.s, -3);
    EXPECT_EQ(taken.i, 70000);
    EXPECT_EQ(taken.f, 2.5f);
    // 0.6 has no exact binary form, so plain equality here shows that the float came back without
    // any rounding on the way.
    EXPECT_EQ(taken.q.y, 0.6f);
    EXPECT_EQ(taken.q.w, 0.8f);
    EXPECT_EQ(taken.v, Vector3f(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(taken.id, sent.id);
    EXPECT_EQ(Text(taken.text), "caf\xc3\xa9");
    EXPECT_TRUE(reader.ReadOk());
}

TEST_F(NetworkingBindingTest, FindAnswersTheViewsWrapperOrNull)
{
    NetworkManager& server = MakeServer();
    // Only ID 5 gets a view. ID 6 is well formed but belongs to nothing, which is the case Find
    // has to answer with null and not with an exception.
    NetworkView& view = MakeView(server, "Viewed", AllocatedID(5));
    const NetworkViewID known = AllocatedID(5);
    const NetworkViewID unknown = AllocatedID(6);
    ScriptingObjectPtr found = CallInternalCall<ScriptingObjectPtr>("KestuEngine.NetworkView::INTERNAL_CALL_Find", &known);
    ASSERT_NE(found, nullptr);
    // The wrapper's cached pointer is compared with the address of the native view, which proves
    // it is this view and not merely some object of the right class.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(found), &view);
    EXPECT_EQ(ScriptingObjectGetClass(found), vurdel_class_from_name(OpenEngineScriptImage(), "KestuEngine", "NetworkView"));
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.NetworkView::INTERNAL_CALL_Find", &unknown), nullptr);
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.NetworkMessageInfo::NullNetworkView"), nullptr);
}

TEST_F(NetworkingBindingTest, OwnershipOfAViewIDFollowsItsBatch)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    // The client holds batches 2 and 3 of 50 IDs; the server the first two.
    const NetworkViewID clients = AllocatedID(2 * 50 + 3);
    // ID 4 falls into batch 4 / 50 = 0, one of the server's. The ID above is 2 * 50 + 3 = 103, and
    // 103 / 50 = 2 is a batch held by player 1.
    const NetworkViewID servers = AllocatedID(4);
    struct Case
    {
        NetworkManager* at;
        NetworkViewID id;
        bool mine;
        int32_t owner;
    };
    // An ID is "mine" exactly where its owner equals the asking manager's own index, 1 for the
    // client and 0 for the server. Both managers agree on the owner; only the answer to "mine"
    // changes with who asks. The scene ID counts as the server's.
    const Case cases[] = {
        {&client, clients, true, 1},
        {&client, servers, false, 0},
        {&server, clients, false, 1},
        {&server, servers, true, 0},
        {&server, SceneID(4), true, 0},
    };
    for (const Case& c : cases)
    {
        // The calls below name no manager, so the one that is to answer has to be selected before
        // each row.
        Use(*c.at);
        EXPECT_EQ(CallInternalCall<bool>("KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine", &c.id), c.mine) << c.id.id;
        // -7 is not an owner in the table, so a call that failed to write its result would show
        // up.
        int32_t owner = -7;
        CallInternalCall<void>("KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner", &c.id, &owner);
        EXPECT_EQ(owner, c.owner) << c.id.id;
    }
}

TEST_F(NetworkingBindingTest, PlayerQueriesAnswerWhatTheManagerKnows)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    // Planted in the client's first player record so that the GUID query for index 0 has a known
    // text to give back further down.
    client.GetPlayerList().Players()[0].guid = "4242";
    const RakNet::SystemAddress clientAddress = AddressOf(client);
    const RakNet::SystemAddress serverAddress = AddressOf(server);

    Use(server);
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetPlayerIndex"), 0);
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetIPAddress", int32_t{1})), "127.0.0.1");
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetPort", int32_t{1}), clientAddress.port);
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetLocalPort"), serverAddress.port);
    // An index without record.
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetIPAddress", int32_t{9})), "");
    // An unknown index raises nothing, but the neutral answers differ by query: an empty text for
    // the address, 0 for the port and the text "0" for the GUID.
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetPort", int32_t{9}), 0);
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetGUID", int32_t{9})), "0");
    char guid[32];
    // The expected text is taken from the peer itself, since the test does not set the server's
    // GUID.
    server.GetPeer().GetMyGUID().ToString(guid, sizeof guid);
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetLocalGUID")), guid);

    Use(client);
    // The same query that gave 0 before now gives 1, because Use switched the answering manager.
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetPlayerIndex"), 1);
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetGUID", int32_t{0})), "4242");
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetPort", int32_t{0}), serverAddress.port);
    // As the server saw the client.
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetExternalIP")), "127.0.0.1");
    // Nothing translates addresses between the two managers here, so the port the server saw is
    // the client's own.
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetExternalPort"), clientAddress.port);
}

TEST_F(NetworkingBindingTest, TheProxiedServerAnswersTheProxysAddressAndRelayPort)
{
    NetworkManager& server = MakeServer();
    RakNet::SystemAddress proxy;
    proxy.SetBinaryAddress("127.0.0.9");
    proxy.port = 10746;
    server.SetProxyAddress(proxy);
    // The relay port differs from the proxy's own port on purpose. The expected 40001 shows that
    // the port answer comes from the relay setting, while the address answer comes from the proxy
    // address.
    server.SetRelayPort(40001);
    for (const bool useProxy : {false, true})
    {
        server.SetUseProxy(useProxy);
        // With the proxy off, index -2 reads like an index without a record: empty address and
        // port 0. With it on, the same index gives the proxy's data.
        EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetIPAddress", int32_t{-2})),
                  useProxy ? "127.0.0.9" : "");
        EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.NetworkPlayer::Internal_GetPort", int32_t{-2}), useProxy ? 40001 : 0);
    }
}

TEST_F(NetworkingBindingTest, TheLocalAddressIsTheOneTheRouteToTheProbeLeavesThrough)
{
    SetLocalAddressProbeTarget("127.0.0.1");
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.NetworkPlayer::Internal_GetLocalIP")), "127.0.0.1");
    // The target is set outside of any fixture object, so it is put back for whatever runs later
    // in this process.
    SetLocalAddressProbeTarget(kDefaultLocalAddressProbeTarget);
}

namespace
{
// Managers on their own UDP sockets on 127.0.0.1; every frame lets a little
// real time pass for the datagrams.
class NetworkingLoopbackTest : public NetworkWorldTest
{
protected:
    void LoopbackFrame()
    {
        // The pause comes before the frame, so datagrams sent during the previous frame have had
        // time to arrive when this one polls the sockets.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame();
    }
};
} // namespace

TEST_F(NetworkingLoopbackTest, AServersScriptStateReachesTheClientsScriptWithinTwoFrames)
{
    NetworkManager& server = MakeLoopbackServer("");
    NetworkManager& client = MakeManager(false);
    // Everything below depends on an established connection, so a failed one stops the test here.
    ASSERT_TRUE(Connect(client, server, nullptr, 400));
    Enter(client, server, 1);
    const ScriptingClassPtr receiver = GetNetworkTestScripts().receiver;
    // Both views carry the same allocated ID, which is what pairs the server's view with the
    // client's.
    NetworkView& sent = MakeView(server, "Server", AllocatedID(1), 1, receiver);
    NetworkView& taken = MakeView(client, "Client", AllocatedID(1), 1, receiver);
    // The casts hold because both views were made with the receiver script class and so observe a
    // script behaviour. The client's state is bound by reference, so later reads of it see what
    // the incoming update wrote.
    ScriptState& written = ScriptStateOf(*static_cast<VurdelBehaviour*>(sent.GetObserved()));
    const ScriptState& read = ScriptStateOf(*static_cast<VurdelBehaviour*>(taken.GetObserved()));
    written.counter = 41;
    written.speed = 2.25f;

    // The frame of the server's state pass, then at most one more.
    const float before = server.GetLastStateSendTime();
    int frames = 0;
    // A change of the send time is the sign that the state pass ran. The cap of 100 frames turns a
    // pass that does not come into a failed check instead of an endless loop.
    while (server.GetLastStateSendTime() == before && frames < 100)
    {
        LoopbackFrame();
        ++frames;
    }
    ASSERT_LT(frames, 100) << "the server never ran its state pass";
    // Runs at most one more frame, and none if the value already arrived in the frame of the state
    // pass. This is the limit of two frames that the test is about.
    for (int extra = 0; extra < 1 && read.counter != 41; ++extra)
        LoopbackFrame();
    EXPECT_EQ(read.counter, 41);
    EXPECT_EQ(read.speed, 2.25f);
    EXPECT_TRUE(taken.GetInitialStateReceived());
    const std::vector<std::string> expected = {"Server:write", "Client:read"};
    // Has to stop the test when there are fewer than two calls, because begin() + 2 below would
    // then run past the end.
    ASSERT_GE(ScriptCalls().size(), 2u);
    // Only the first two calls are compared: the loop may have let further passes run, and their
    // calls would follow these.
    EXPECT_EQ(std::vector<std::string>(ScriptCalls().begin(), ScriptCalls().begin() + 2), expected);
}
