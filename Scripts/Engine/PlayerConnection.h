#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/KestuEvents.h"

// The player connection: the engine delivers messages, connects and
// disconnects by name, and the connection hands each message to the
// subscriptions of its message ID (a GUID in text form), in list order.
// Main thread.
namespace KestuEngine
{
struct MessageEventArgs_t : VurdelObject
{
    int32_t playerId;
    vurdel::Ref<VurdelArray> data;  // byte[]; null for a message without payload
};

// KestuTypedEvent<MessageEventArgs> and KestuTypedEvent<int>.
struct MessageEvent_t : KestuTypedEventOf_t<1>
{
};
struct PlayerConnectionChangedEvent_t : KestuTypedEventOf_t<1>
{
};

struct MessageSubscription_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_MessageTypeId;
    int32_t subscriberCount;
    vurdel::Ref<MessageEvent_t> messageCallback;
};

struct PlayerConnectionEvents_t : VurdelObject
{
    vurdel::Ref<VurdelList> subscriptions;  // List<MessageSubscription>
    vurdel::Ref<PlayerConnectionChangedEvent_t> connectionEvent;
    vurdel::Ref<PlayerConnectionChangedEvent_t> disconnectionEvent;
};

struct PlayerConnection_t : ScriptableObject_t
{
    struct Statics
    {
        PlayerConnection_t* s_Instance;
    };
    vurdel::Ref<PlayerConnectionEvents_t> m_PlayerConnectionEvents;
    vurdel::Ref<VurdelList> m_ConnectedPlayerIDs;  // List<int>; only grows
};

// Hidden and not saved.
inline constexpr int32_t kPlayerConnectionHideFlags = 61;

// The stored instance, or a new one made by the scriptable-object factory
// when there is none or it was destroyed.
PlayerConnection_t* PlayerConnection_get_instance();
// A size past what a byte array can hold raises System.OverflowException
// before anything is allocated; size 0 gives a null payload.
void PlayerConnection_MessageCallbackInternal(void* data, uint64_t size, uint64_t guid, VurdelString* messageId);
void PlayerConnection_ConnectedCallbackInternal(int32_t playerId);
void PlayerConnection_DisconnectedCallback(int32_t playerId);

// Parses the text on every read: a malformed one raises the format error.
vurdel::GuidValue MessageSubscription_get_MessageTypeId(MessageSubscription_t* self);
// An ID without subscriptions is logged as an error and dropped.
void PlayerConnectionEvents_InvokeMessageIdSubscribers(PlayerConnectionEvents_t* self, vurdel::GuidValue messageId, VurdelArray* data,
                                                       int32_t playerId);
}
