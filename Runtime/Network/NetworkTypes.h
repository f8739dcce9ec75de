#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// The value types and numeric vocabularies shared by the legacy multiplayer
// layer: the network manager, network views and the master-server interface.

// Three 32-bit words, 12 bytes in memory and in state buffers.
struct NetworkViewID
{
    uint32_t levelPrefix = 0; // of a scene view ID; 0 for allocated IDs
    uint32_t id = 0;
    int32_t isScene = 0; // 1 = stored in a scene, 0 = allocated at run time

    static NetworkViewID Unassigned() { return {}; }
    bool IsUnassigned() const { return levelPrefix == 0 && id == 0 && isScene == 0; }

    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>".
    core::string ToString() const;

    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.levelPrefix == b.levelPrefix && a.id == b.id && a.isScene == b.isScene;
    }
    friend bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }
};
static_assert(sizeof(NetworkViewID) == 12, "state buffers and scripts hold the view ID as three words");

// A player index; clients receive theirs from the server in join order.
using NetworkPlayer = int32_t;
inline constexpr NetworkPlayer kNoPlayer = -1;
// The server as reached through the proxy relay (only on a proxied server).
inline constexpr NetworkPlayer kProxiedServerPlayer = -2;

// Handed to script remote-call handlers and state callbacks.
struct NetworkMessageInfo
{
    double timestamp = -1.0; // the sender's kit time in seconds; -1 = none sent
    NetworkPlayer sender = kNoPlayer;
    NetworkViewID viewID;
};

enum NetworkPeerType : int32_t
{
    kNetworkPeerDisconnected = 0,
    kNetworkPeerServer = 1,
    kNetworkPeerClient = 2,
};

// The low two bits pick the receivers; kRPCBuffered marks a call the server
// keeps for players who join later.
enum RemoteCallMode : int32_t
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCPlayer = 3,
    kRPCBuffered = 4,
    kRPCOthersBuffered = 5,
    kRPCAllBuffered = 6,
    kRPCReceiverMask = 3,
};

// The kit's identifier of the failure, or a negative engine code.
enum NetworkConnectionError : int32_t
{
    kConnectionErrorNone = 0,
    kConnectionAttemptFailed = 15,
    kAlreadyConnectedToServer = 16,
    kTooManyConnectedPlayers = 18,
    kRSAPublicKeyMismatch = 21,
    kConnectionBanned = 22,
    kInvalidPassword = 23,
    kNATTargetNotConnected = 69,
    kNATTargetConnectionLost = 71,
    kNATPunchthroughFailed = 73,
    kCreateSocketOrThreadFailure = -2,
    kIncorrectParameters = -3,
    kInternalDirectConnectFailed = -5,
};

enum NetworkDisconnection : int32_t
{
    kDisconnected = 19,
    kLostConnection = 20,
};

// What m_DebugLevel lets through besides errors and plain log messages.
enum NetworkDebugLevel : int32_t
{
    kNetworkDebugOff = 0,
    kNetworkDebugInformational = 1,
    kNetworkDebugFull = 2,
};

// Engine messages: the first byte of a packet, above the kit's own.
enum NetworkMessageID : uint8_t
{
    NetMsgStateUpdate = 127,
    NetMsgInitialState = 128,
    NetMsgClientSetup = 129,
    NetMsgRemoveRPCs = 130,
    NetMsgJoinRequest = 131,
    NetMsgProxyJoin = 132,
    NetMsgProxyClientMessage = 133,
    NetMsgProxyRelay = 134,
    NetMsgProxyForward = 135,
    NetMsgProxyServerInit = 136,
    NetMsgTesterPortTest = 253,
    NetMsgTesterPortBlocked = 254,
};

// The identifier that decides a packet's handling: behind a timestamp prefix
// (identifier, 8 bytes of time) when the packet is long enough to hold one.
uint8_t EffectivePacketIdentifier(const uint8_t* data, uint32_t length);
