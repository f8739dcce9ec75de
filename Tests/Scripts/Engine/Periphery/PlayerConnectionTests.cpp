/*
 * Drives the player connection scripts through the entry points the engine calls and records which
 * listeners run. A class built at run time offers static listeners, which are wrapped in delegates
 * and attached to subscriptions in the connection's own list. A delivered message is matched to
 * subscriptions by its ID, and the listeners note themselves in file-level lists that the fixture
 * clears before each case. Asking for the connection creates it when there is none, and that also
 * writes lines to Heard().
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/PlayerConnection.h"
#include "Tests/Scripts/Engine/Periphery/PeripheryStandIns.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace PlayerConnectionTests
{
namespace
{
// Lower case with hyphens is the form the log message uses. Several cases deliver the same ID in
// another spelling to show that the value is matched and not the text.
constexpr const char kId[] = "4fe7c2a1-9b3d-4e10-8c55-0123456789ab";
constexpr const char kOtherId[] = "00000000-0000-0000-0000-000000000001";

// What the listeners of the test image were handed, in call order.
struct Delivery
{
    // The argument object is held by address and not copied, so a case can tell whether two
    // listeners were handed the same one.
    std::string listener;
    MessageEventArgs_t* args;
};
std::vector<Delivery>& Deliveries()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}
std::vector<std::string>& PlayerNotices()
{
    static std::vector<std::string> notices;
    return notices;
}

struct Listeners_t : VurdelObject
{
};
void First(MessageEventArgs_t* args) { Deliveries().push_back({"First", args}); }
void Second(MessageEventArgs_t* args) { Deliveries().push_back({"Second", args}); }
void Raising(MessageEventArgs_t* args)
{
    // Recorded before raising, so a case can see that the listener was reached.
    Deliveries().push_back({"Raising", args});
    vurdel::RaiseInvalidOperation("the listener failed");
}
void Connected(int32_t playerId) { PlayerNotices().push_back("Connected " + std::to_string(playerId)); }
void Disconnected(int32_t playerId) { PlayerNotices().push_back("Disconnected " + std::to_string(playerId)); }

// Built on first use and then shared by every case. The listeners are static methods, so delegates
// to them need no target object.
VurdelClass* ListenersClass()
{
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - PlayerConnectionTests.dll", "KestuEngine; KestuEngine.Networking.PlayerConnection");
        builder.Class<Listeners_t>("public static class Game.Listeners")
            .Method<&First>("public static void First(MessageEventArgs args)")
            .Method<&Second>("public static void Second(MessageEventArgs args)")
            .Method<&Raising>("public static void Raising(MessageEventArgs args)")
            .Method<&Connected>("public static void Connected(int playerId)")
            .Method<&Disconnected>("public static void Disconnected(int playerId)");
        return vurdel_class_from_name(BuildTestImageOrAbort(builder, "the player connection listeners"), "Game", "Listeners");
    }();
    return klass;
}

// A delegate of the instances class's field type on the listener method.
VurdelObject* Callback(const char* field, const char* method)
{
    // The delegate class is read from the declared type of the field, which gives the exact
    // generic delegate for that argument: callbackMessage for listeners taking message arguments,
    // callbackPlayer for those taking a player ID. The listener is looked up with one parameter,
    // so it must have exactly one.
    VurdelClass* instances = EngineClass("KestuEngine.Networking.PlayerConnection", "PlayerConnectionInstances");
    VurdelClass* delegateClass = vurdel_class_get_field_from_name(instances, field)->type->klass;
    return vurdel::NewDelegate(delegateClass, nullptr, vurdel::FindMethod(ListenersClass(), method, 1));
}

class PlayerConnectionScripts : public PeripheryTest
{
protected:
    void SetUp() override
    {
        // The base set-up drops the cached connection, and with it the subscriptions of the case
        // before. The two lists below belong to this file, so the base does not know of them.
        PeripheryTest::SetUp();
        Deliveries().clear();
        PlayerNotices().clear();
    }

    // The first call in a case creates the connection, which leaves two lines in Heard(). A case
    // that counts lines has to clear them after subscribing.
    PlayerConnectionEvents_t* Events() { return PlayerConnection_get_instance()->m_PlayerConnectionEvents; }

    // A subscription of the ID with the listeners, added to the instance's list.
    MessageSubscription_t* Subscribe(const char* id, std::initializer_list<const char*> listeners)
    {
        VurdelClass* klass = vurdel::ClassOf<MessageSubscription_t>();
        auto* subscription = static_cast<MessageSubscription_t*>(vurdel::NewObject(klass));
        // The constructor has to run before the listeners are added, because messageCallback is
        // used below and nothing here creates it.
        InvokeMethod(klass, ".ctor", 0, subscription, {});
        subscription->m_MessageTypeId = vurdel::NewString(id);
        for (const char* listener : listeners)
            KestuTypedEvent1_AddListener(subscription->messageCallback, Callback("callbackMessage", listener));
        // The list takes the address of the element, which for an object is the address of the
        // reference. Subscriptions therefore stand in the order of the Subscribe calls, and
        // delivery follows that order.
        vurdel::ListAdd(Events()->subscriptions, &subscription);
        return subscription;
    }

    // The engine's call, as it makes it by name.
    static CaughtScriptingException Deliver(const void* data, uint64_t size, uint64_t player, const char* id)
    {
        // A managed exception is caught and returned as a value, so a case can check its class and
        // message. A null id is passed on as a null string instead of being turned into text.
        return CatchScriptingException(
            [&] { PlayerConnection_MessageCallbackInternal(const_cast<void*>(data), size, player, id != nullptr ? vurdel::NewString(id) : nullptr); });
    }
};

TEST_F(PlayerConnectionScripts, TheInstanceIsMadeOnceHiddenAndReplacedWhenDestroyed)
{
    PlayerConnection_t* first = PlayerConnection_get_instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"CreateInstanceFromType PlayerConnection", "set_hideFlags 61"}));
    EXPECT_NE(first->m_PlayerConnectionEvents, nullptr);
    EXPECT_EQ(first->m_ConnectedPlayerIDs->size, 0);
    // The second request returns the same object and, as the next check shows, makes no further
    // engine call.
    EXPECT_EQ(PlayerConnection_get_instance(), first);
    EXPECT_EQ(Heard().size(), 2u);

    first->m_NativePtr = nullptr;  // the engine destroyed it
    PlayerConnection_t* second = PlayerConnection_get_instance();
    // The old object is still referenced by the static, so a plain null check would return it. The
    // cleared native pointer is what makes the script build another.
    EXPECT_NE(second, first);
    EXPECT_EQ(HeardStarting("set_hideFlags").size(), 2u);
}

TEST_F(PlayerConnectionScripts, SubscribersOfOneIdShareOneArgumentObjectInListOrder)
{
    Subscribe(kId, {"Second"});
    Subscribe(kOtherId, {"Raising"});
    Subscribe(kId, {"First", "Second"});
    const uint8_t payload[] = {7, 8, 9};
    // The ID comes in braces and upper case and must still match. The first and third
    // subscriptions take it, giving Second, then First and Second. The one for the other ID would
    // raise if it were called, so a quiet delivery also shows it was skipped.
    ASSERT_FALSE(Deliver(payload, sizeof(payload), 0x100000005ull, "{4FE7C2A1-9B3D-4E10-8C55-0123456789AB}").Raised());
    ASSERT_EQ(Deliveries().size(), 3u);
    EXPECT_EQ(Deliveries()[0].listener, "Second");
    EXPECT_EQ(Deliveries()[1].listener, "First");
    EXPECT_EQ(Deliveries()[2].listener, "Second");
    MessageEventArgs_t* args = Deliveries()[0].args;
    for (const Delivery& delivery : Deliveries())
        EXPECT_EQ(delivery.args, args);
    // The player ID is the low word of the engine's 64-bit value.
    EXPECT_EQ(args->playerId, 5);
    ASSERT_NE(args->data, nullptr);
    ASSERT_EQ(vurdel_array_length(args->data), 3u);
    // The payload is compared byte by byte with the native buffer, so it must arrive whole and in
    // order.
    EXPECT_EQ(std::memcmp(VurdelArrayElements(args->data), payload, 3), 0);
}

TEST_F(PlayerConnectionScripts, AMessageWithoutPayloadReachesSubscribersWithNullData)
{
    Subscribe(kId, {"First"});
    ASSERT_FALSE(Deliver(nullptr, 0, 2, kId).Raised());
    ASSERT_EQ(Deliveries().size(), 1u);
    // Without a payload the listener gets null and not an empty array, so listeners must check
    // before they read the length.
    EXPECT_EQ(Deliveries()[0].args->data, nullptr);
    EXPECT_EQ(Deliveries()[0].args->playerId, 2);
}

TEST_F(PlayerConnectionScripts, ASizeNoByteArrayHoldsRaisesTheOverflowErrorBeforeAnythingHappens)
{
    Subscribe(kId, {"First"});
    // Subscribing created the connection and logged it. Clearing here lets the empty check at the
    // end speak only for the deliveries.
    Heard().clear();
    // The last two sizes turn negative when read as signed 64-bit numbers; UINT64_MAX becomes -1.
    // A check made only on the signed value against an upper limit would let them through.
    for (uint64_t size : {uint64_t{1} << 41, uint64_t{INT64_MAX}, uint64_t{INT64_MAX} + 1, UINT64_MAX})
    {
        // No payload exists behind the address: a copy would fault.
        const CaughtScriptingException caught = Deliver(nullptr, size, 1, kId);
        EXPECT_EQ(caught.className, "System.OverflowException") << size;
        EXPECT_EQ(caught.message, "Arithmetic operation resulted in an overflow.") << size;
    }
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(PlayerConnectionScripts, AMalformedIdRaisesTheFormatErrorAndCallsNobody)
{
    // The subscription is for the well-formed ID, so a parser that was too lenient would reach the
    // listener. Among the rows are a last group one digit short, underscores for hyphens, a brace
    // closed by a parenthesis and a final g, which is no hexadecimal digit.
    Subscribe(kId, {"First"});
    for (const char* id : {"", "4fe7c2a1-9b3d-4e10-8c55-0123456789a", "4fe7c2a1_9b3d_4e10_8c55_0123456789ab", "{4fe7c2a1-9b3d-4e10-8c55-0123456789ab)",
                           "4fe7c2a19b3d4e108c550123456789ag"})
    {
        const CaughtScriptingException caught = Deliver(nullptr, 0, 1, id);
        EXPECT_EQ(caught.className, "System.FormatException") << id;
    }
    // A missing ID is told apart from a malformed one by its own exception class.
    EXPECT_EQ(Deliver(nullptr, 0, 1, nullptr).className, "System.ArgumentNullException");
    EXPECT_TRUE(Deliveries().empty());
}

TEST_F(PlayerConnectionScripts, AnIdWithoutSubscribersIsLoggedWithItsGuidAndDropped)
{
    Subscribe(kOtherId, {"First"});
    ASSERT_FALSE(Deliver(nullptr, 0, 1, "4FE7C2A19B3D4E108C550123456789AB").Raised());
    EXPECT_TRUE(Deliveries().empty());
    const std::vector<std::string> logged = HeardStarting("Log");
    ASSERT_EQ(logged.size(), 1u);
    // The ID was delivered in upper case without hyphens but is logged in the form of kId, so the
    // text is made from the parsed value and not copied from the input.
    EXPECT_EQ(logged[0], std::string("Log 0 No subscription takes the player connection's message ") + kId);
}

TEST_F(PlayerConnectionScripts, ARaisingListenerEndsTheDeliveryWithItsException)
{
    Subscribe(kId, {"Raising"});
    Subscribe(kId, {"First"});
    const CaughtScriptingException caught = Deliver(nullptr, 0, 1, kId);
    EXPECT_EQ(caught.className, "System.InvalidOperationException");
    EXPECT_EQ(caught.message, "the listener failed");
    // The exception leaves the delivery loop at once, so the second subscription is never reached
    // although its ID matches.
    ASSERT_EQ(Deliveries().size(), 1u);
    EXPECT_EQ(Deliveries()[0].listener, "Raising");
}

TEST_F(PlayerConnectionScripts, ConnectsAreKeptAndAnnouncedWhileDisconnectsAreOnlyAnnounced)
{
    PlayerConnectionEvents_t* events = Events();
    // The two events are separate objects with listeners of the same signature, so each gets its
    // own and the notices show which event fired.
    KestuTypedEvent1_AddListener(events->connectionEvent, Callback("callbackPlayer", "Connected"));
    KestuTypedEvent1_AddListener(events->disconnectionEvent, Callback("callbackPlayer", "Disconnected"));
    PlayerConnection_ConnectedCallbackInternal(3);
    PlayerConnection_ConnectedCallbackInternal(9);
    PlayerConnection_DisconnectedCallback(3);
    EXPECT_EQ(PlayerNotices(), (std::vector<std::string>{"Connected 3", "Connected 9", "Disconnected 3"}));
    VurdelList* ids = PlayerConnection_get_instance()->m_ConnectedPlayerIDs;
    // Player 3 stays in the list after disconnecting. The list therefore holds the players that
    // have connected, in order, and not those connected at the moment.
    ASSERT_EQ(ids->size, 2);
    EXPECT_EQ(*static_cast<int32_t*>(vurdel::ListElementAddress(ids, 0)), 3);
    EXPECT_EQ(*static_cast<int32_t*>(vurdel::ListElementAddress(ids, 1)), 9);
}
}
}
