#pragma once
#include <cstdint>

namespace RakNet
{
// The first byte of every packet the kit hands up. The values are part of
// the wire protocol between peers and must not move.
enum DefaultMessageIDTypes : uint8_t
{
    // Internal to the connection layer; never handed to the user.
    ID_CONNECTED_PING = 0,
    ID_UNCONNECTED_PING = 1,
    ID_UNCONNECTED_PING_OPEN_CONNECTIONS = 2,
    ID_CONNECTED_PONG = 3,
    ID_CONNECTION_REQUEST = 4,
    ID_OPEN_CONNECTION_REQUEST = 5,
    ID_OPEN_CONNECTION_REPLY = 6,
    ID_DETECT_LOST_CONNECTIONS = 7,

    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    // Prefix: an 8-byte big-endian millisecond time follows, then the real
    // identifier.
    ID_TIMESTAMP = 27,
    ID_PONG = 28,

    ID_NAT_PUNCHTHROUGH_REQUEST = 67,
    ID_NAT_GROUP_PUNCHTHROUGH_REQUEST = 68,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_ALREADY_IN_PROGRESS = 72,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,

    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,

    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    // Punch-through between the client plug-ins and a facilitator: "punch
    // towards this peer" (u64 GUID, system address), and the unconnected
    // punch itself (u64 GUID of the sender).
    ID_NAT_CONNECT_AT = 109,
    ID_NAT_PUNCH = 110,

    // First identifier free for the user's own messages.
    ID_USER_PACKET_ENUM = 127,
};
} // namespace RakNet
