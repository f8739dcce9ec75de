#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/SystemAddress.h"

namespace RakNet
{
enum PacketPriority : uint8_t
{
    HIGH_PRIORITY = 1, // sent at once
    LOW_PRIORITY = 2,  // sent at the peer's next update, after the high ones
};

enum PacketReliability : uint8_t
{
    UNRELIABLE = 0,           // may be lost, never duplicated
    UNRELIABLE_SEQUENCED = 1, // may be lost; one older than the newest delivered of its channel is dropped
    RELIABLE = 2,         // arrives once, in any order
    RELIABLE_ORDERED = 3, // arrives once, in order within its channel
};

// Ordering channels of RELIABLE_ORDERED and UNRELIABLE_SEQUENCED messages
// (each kind numbers its channels on its own).
inline constexpr uint8_t kOrderingChannelCount = 32;

enum ConnectionState
{
    IS_PENDING,     // a connect call waits for its first attempt
    IS_CONNECTING,  // attempts are under way
    IS_CONNECTED,
    IS_DISCONNECTING, // closing after its notification was sent
    IS_DISCONNECTED,
    IS_NOT_CONNECTED,
};

// One message handed up by Receive: a user message or a notification
// (connection accepted, lost, ...) whose first byte says which.
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

// Where a peer listens: port 0 takes any free port; hostAddress null or
// empty binds every local IPv4 address.
struct SocketDescriptor
{
    uint16_t port = 0;
    const char* hostAddress = nullptr;
};
} // namespace RakNet
