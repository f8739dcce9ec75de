/*
 * Carries messages and connection changes from remote peers to the events scripts listen on. The
 * three callbacks take raw arguments, reach the shared PlayerConnection through
 * PlayerConnection_get_instance, which makes it on first use, and invoke events held in its
 * PlayerConnectionEvents. A message is first copied into a managed byte array and its ID parsed;
 * the subscriptions with that ID are then invoked one after another, or an error is logged if
 * there are none. The constructors create the lists and events up front, because the callbacks
 * raise on a null one.
 */
#include "Scripts/Engine/PlayerConnection.h"

#include <cstring>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The wording the .NET class library uses for its OverflowException; the next constant is that of
// its InvalidOperationException for a changed list.
constexpr const char kSizeOverflow[] = "Arithmetic operation resulted in an overflow.";
constexpr const char kCollectionModified[] = "Collection was modified; enumeration operation may not execute.";

// The 1 is the number of event arguments and goes with KestuTypedEvent1_Invoke, which passes
// exactly one.
void MessageEvent_ctor(MessageEvent_t* self) { KestuTypedEventOf_ctor<1>(self); }
void PlayerConnectionChangedEvent_ctor(PlayerConnectionChangedEvent_t* self) { KestuTypedEventOf_ctor<1>(self); }
void MessageEventArgs_ctor(MessageEventArgs_t*) {}

// Allocation and construction are separate steps, as in managed code. Without the ctor call, an
// object such as PlayerConnectionEvents would be left with null lists and events.
template <typename T>
T* NewConstructed(void (*ctor)(T*))
{
    T* object = static_cast<T*>(vurdel::NewObject(vurdel::ClassOf<T>()));
    ctor(object);
    return object;
}

// Only the callback is created here. The message ID is left unset, and has to be filled in before
// MessageSubscription_get_MessageTypeId can parse it.
void MessageSubscription_ctor(MessageSubscription_t* self) { self->messageCallback = NewConstructed<MessageEvent_t>(&MessageEvent_ctor); }

void PlayerConnectionEvents_ctor(PlayerConnectionEvents_t* self)
{
    // Starts empty, so until a subscription is added every incoming message ends in the
    // NoSubscriber error.
    self->subscriptions = vurdel::NewList(vurdel::ClassOf<MessageSubscription_t>());
    self->connectionEvent = NewConstructed<PlayerConnectionChangedEvent_t>(&PlayerConnectionChangedEvent_ctor);
    self->disconnectionEvent = NewConstructed<PlayerConnectionChangedEvent_t>(&PlayerConnectionChangedEvent_ctor);
}

// The field initialisers run before the base constructor, as C# orders them.
void PlayerConnection_ctor(PlayerConnection_t* self)
{
    self->m_PlayerConnectionEvents = NewConstructed<PlayerConnectionEvents_t>(&PlayerConnectionEvents_ctor);
    // A list of int elements, not of references, which is why ListAdd is later given the address
    // of the player ID.
    self->m_ConnectedPlayerIDs = vurdel::NewList(vurdel::Corlib().int32);
    ScriptableObject_ctor(self);
}

// subscriptions.Where(s => s.MessageTypeId == id) as its enumerator walks
// it: lazily, so each subscription's ID is parsed when its turn comes, and
// a list changed under the walk raises as the list's enumerator does.
class MatchingSubscriptions
{
public:
    // Remembers the list's version at the start of the walk; Next compares against this snapshot,
    // so each walk needs its own object.
    MatchingSubscriptions(VurdelList* list, const vurdel::GuidValue& id) : m_List(ListenerNotNull(list)), m_Id(id), m_Version(list->version) {}

    MessageSubscription_t* Next()
    {
        for (;;)
        {
            // Checked on every step and before the end test, so a change made during the last
            // match still raises instead of ending the walk quietly. If the first of two callbacks
            // adds a subscription, that callback completes and the following Next raises.
            if (m_List->version != m_Version)
                vurdel::RaiseInvalidOperation(kCollectionModified);
            if (m_Index >= m_List->size)
                return nullptr;
            // The slot holds a reference, hence the pointer to a pointer. The index moves on
            // before the comparison, so after a match the next call resumes with the following
            // element and does not return the same one again.
            auto* subscription = *static_cast<MessageSubscription_t**>(vurdel::ListElementAddress(m_List, m_Index++));
            // A null entry in the list raises here; it is not skipped.
            if (vurdel::GuidsEqual(MessageSubscription_get_MessageTypeId(ListenerNotNull(subscription)), m_Id))
                return subscription;
        }
    }

private:
    // Members are initialised in this order, whatever the constructor's list says. m_List has to
    // stay ahead of m_Version, so that the null check has run before list->version is read.
    vurdel::Ref<VurdelList> m_List;
    vurdel::GuidValue m_Id;
    int32_t m_Version;
    int32_t m_Index = 0;
};

void InvokeChanged(PlayerConnectionChangedEvent_t* event, int32_t playerId)
{
    // GenericArgument is given the address of the value, here the parameter itself, which stays
    // alive until the invocation returns.
    KestuTypedEvent1_Invoke(ListenerNotNull(event), vurdel::GenericArgument{&playerId});
}

// ListenerCall<MessageEventArgs> and KestuEventCallback<MessageEventArgs>
// named once, so that the metadata carries them for the message event.
struct PlayerConnectionInstances_t : VurdelObject
{
    vurdel::Ref<VurdelObject> callMessage;
    vurdel::Ref<VurdelObject> callbackMessage;
    vurdel::Ref<VurdelObject> callbackPlayer;
};
}

PlayerConnection_t* PlayerConnection_get_instance()
{
    VURDEL_METHOD_FRAME(PlayerConnection_get_instance);
    PlayerConnection_t::Statics& statics = StaticsOf<PlayerConnection_t>();
    // Uses the engine's object equality and not a bare pointer test, so an instance that equality
    // counts as null is replaced by a new one, even if the static still holds a pointer.
    if (Object_op_Equality(statics.s_Instance, nullptr))
    {
        PlayerConnection_t* made = ScriptableObject_CreateInstance_T<PlayerConnection_t>();
        Object_set_hideFlags(made, kPlayerConnectionHideFlags);
        // Published last: if creating the object or setting its flags raises, the static keeps its
        // old value and the next call tries again.
        statics.s_Instance = made;
    }
    return statics.s_Instance;
}

// The parameter names mislead: messageId holds the message's GUID as text, while guid carries the
// player ID that ends up in MessageEventArgs.
void PlayerConnection_MessageCallbackInternal(void* data, uint64_t size, uint64_t guid, VurdelString* messageId)
{
    VURDEL_METHOD_FRAME(PlayerConnection_MessageCallbackInternal);
    // Stays null for an empty message, so listeners get null data and not an array of length 0.
    VurdelArray* payload = nullptr;
    if (size != 0)
    {
        // The size is the peer's word: one no byte array can hold is refused
        // here, before the runtime is asked for the memory.
        if (size > static_cast<uint64_t>(INT64_MAX) || size > kVurdelMaxArrayBytes)
            vurdel::RaiseOverflow(kSizeOverflow);
        // Each element is one byte, so the size is both the array length and the count to copy: a
        // size of 5 gives five elements and a five-byte copy. The bound above has to come first,
        // as the length is signed.
        payload = vurdel::NewArray(vurdel::Corlib().byte, static_cast<intptr_t>(size));
        // The listeners receive a copy and may keep it after the caller's buffer is gone.
        std::memcpy(VurdelArrayElements(payload), data, static_cast<size_t>(size));
    }
    // Parsed before the instance is fetched, so an ID that fails to parse raises before a
    // connection object is made or any listener runs.
    const vurdel::GuidValue id = vurdel::ParseGuid(messageId);
    PlayerConnection_t* connection = PlayerConnection_get_instance();
    PlayerConnectionEvents_InvokeMessageIdSubscribers(ListenerNotNull(connection)->m_PlayerConnectionEvents, id, payload, static_cast<int32_t>(guid));
}

void PlayerConnection_ConnectedCallbackInternal(int32_t playerId)
{
    VURDEL_METHOD_FRAME(PlayerConnection_ConnectedCallbackInternal);
    PlayerConnection_t* connection = ListenerNotNull(PlayerConnection_get_instance());
    // Recorded before the event is raised, so a listener that looks at the connected players finds
    // the new one, and the ID stays recorded even if a listener raises.
    vurdel::ListAdd(ListenerNotNull(connection->m_ConnectedPlayerIDs), &playerId);
    InvokeChanged(ListenerNotNull(connection->m_PlayerConnectionEvents)->connectionEvent, playerId);
}

void PlayerConnection_DisconnectedCallback(int32_t playerId)
{
    VURDEL_METHOD_FRAME(PlayerConnection_DisconnectedCallback);
    PlayerConnection_t* connection = ListenerNotNull(PlayerConnection_get_instance());
    InvokeChanged(ListenerNotNull(connection->m_PlayerConnectionEvents)->disconnectionEvent, playerId);
}

// Parses the stored text on every call and keeps no result, so a walk over the subscriptions costs
// one parse for each entry it visits.
vurdel::GuidValue MessageSubscription_get_MessageTypeId(MessageSubscription_t* self) { return vurdel::ParseGuid(self->m_MessageTypeId); }

void PlayerConnectionEvents_InvokeMessageIdSubscribers(PlayerConnectionEvents_t* self, vurdel::GuidValue messageId, VurdelArray* data,
                                                       int32_t playerId)
{
    VURDEL_METHOD_FRAME(PlayerConnectionEvents_InvokeMessageIdSubscribers);
    // Any() walks the selection once up to the first match.
    if (MatchingSubscriptions(self->subscriptions, messageId).Next() == nullptr)
    {
        // A message nobody takes is logged and dropped; no exception goes back to the caller. The
        // literal already ends in a space, so the GUID can be appended directly.
        Debug_LogError(vurdel::ConcatStrings(ClassLiteral(vurdel::ClassOf<PlayerConnectionEvents_t>(), "NoSubscriber"), vurdel::GuidToString(messageId)));
        return;
    }
    // One object serves all matching subscriptions, so a listener that alters its fields alters
    // what the later ones see. It is made only after a match is known to exist.
    auto* args = NewConstructed<MessageEventArgs_t>(&MessageEventArgs_ctor);
    args->playerId = playerId;
    args->data = data;
    // The list enumerator's disposal has nothing to release, so a raising
    // callback simply ends the walk.
    MatchingSubscriptions matching(self->subscriptions, messageId);
    // A fresh walk from index 0, since the probe above stopped at its first match. With
    // subscriptions for A, B and A and a message for A, the probe ends at index 0 and this loop
    // invokes indexes 0 and 2.
    while (MessageSubscription_t* subscription = matching.Next())
    {
        // A reference argument is passed as the address of a variable holding it, so the args
        // pointer needs a VurdelObject* slot of its own; passing args directly would hand over the
        // object's address instead.
        VurdelObject* argument = args;
        KestuTypedEvent1_Invoke(ListenerNotNull(subscription->messageCallback), vurdel::GenericArgument{&argument});
    }
}

VURDEL_CLASS(MessageEventArgs_t, "KestuEngine.dll", "[Serializable] public class KestuEngine.Networking.PlayerConnection.MessageEventArgs")
{
    VURDEL_FIELD("public int playerId", playerId);
    VURDEL_FIELD("public byte[] data", data);
    VURDEL_METHOD("public .ctor()", MessageEventArgs_ctor);
}

VURDEL_CLASS(MessageEvent_t, "KestuEngine.dll",
             "[Serializable] public class KestuEngine.Networking.PlayerConnection.MessageEvent : KestuTypedEvent<MessageEventArgs>")
{
    VURDEL_METHOD("public .ctor()", MessageEvent_ctor);
}

VURDEL_CLASS(PlayerConnectionChangedEvent_t, "KestuEngine.dll",
             "[Serializable] public class KestuEngine.Networking.PlayerConnection.PlayerConnectionChangedEvent : KestuTypedEvent<int>")
{
    VURDEL_METHOD("public .ctor()", PlayerConnectionChangedEvent_ctor);
}

VURDEL_CLASS(MessageSubscription_t, "KestuEngine.dll", "[Serializable] public class KestuEngine.Networking.PlayerConnection.MessageSubscription")
{
    // The ID is kept as text and turned into a Guid by get_MessageTypeId, so matching depends on
    // the parsed value, not on how the text is written.
    VURDEL_FIELD("[SerializeField] private string m_MessageTypeId", m_MessageTypeId);
    VURDEL_FIELD("public int subscriberCount", subscriberCount);
    VURDEL_FIELD("public MessageEvent messageCallback", messageCallback);
    VURDEL_METHOD("public .ctor()", MessageSubscription_ctor);
    VURDEL_METHOD("public Guid get_MessageTypeId()", MessageSubscription_get_MessageTypeId);
}

VURDEL_CLASS(PlayerConnectionEvents_t, "KestuEngine.dll", "[Serializable] internal class KestuEngine.Networking.PlayerConnection.PlayerConnectionEvents")
{
    // InvokeMessageIdSubscribers finds this by the name NoSubscriber and appends the GUID, so the
    // trailing space is part of the message.
    VURDEL_CONSTANT("private const string NoSubscriber = \"No subscription takes the player connection's message \"");
    VURDEL_FIELD("[SerializeField] public List<MessageSubscription> subscriptions", subscriptions);
    VURDEL_FIELD("[SerializeField] public PlayerConnectionChangedEvent connectionEvent", connectionEvent);
    VURDEL_FIELD("[SerializeField] public PlayerConnectionChangedEvent disconnectionEvent", disconnectionEvent);
    VURDEL_METHOD("public .ctor()", PlayerConnectionEvents_ctor);
    VURDEL_METHOD("public void InvokeMessageIdSubscribers(Guid messageId, byte[] data, int playerId)", PlayerConnectionEvents_InvokeMessageIdSubscribers);
}

VURDEL_CLASS(PlayerConnection_t, "KestuEngine.dll", "[Serializable] public class KestuEngine.Networking.PlayerConnection.PlayerConnection : ScriptableObject")
{
    VURDEL_FIELD("[SerializeField] private PlayerConnectionEvents m_PlayerConnectionEvents", m_PlayerConnectionEvents);
    VURDEL_FIELD("[SerializeField] private List<int> m_ConnectedPlayerIDs", m_ConnectedPlayerIDs);
    VURDEL_STATIC_FIELD("private static PlayerConnection s_Instance", s_Instance);
    VURDEL_METHOD("public .ctor()", PlayerConnection_ctor);
    VURDEL_METHOD("public static PlayerConnection get_instance()", PlayerConnection_get_instance);
    VURDEL_METHOD("private static void MessageCallbackInternal(IntPtr data, ulong size, ulong guid, string messageId)",
                  PlayerConnection_MessageCallbackInternal);
    VURDEL_METHOD("private static void ConnectedCallbackInternal(int playerId)", PlayerConnection_ConnectedCallbackInternal);
    VURDEL_METHOD("private static void DisconnectedCallback(int playerId)", PlayerConnection_DisconnectedCallback);
}

VURDEL_CLASS(PlayerConnectionInstances_t, "KestuEngine.dll", "internal sealed class KestuEngine.Networking.PlayerConnection.PlayerConnectionInstances")
{
    VURDEL_FIELD("private ListenerCall<MessageEventArgs> callMessage", callMessage);
    VURDEL_FIELD("private KestuEventCallback<MessageEventArgs> callbackMessage", callbackMessage);
    VURDEL_FIELD("private KestuEventCallback<int> callbackPlayer", callbackPlayer);
}
}
