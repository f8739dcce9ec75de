/*
 * Classifies messages by identifier: one function finds the byte that counts, the other tells
 * whether that value is reserved to the kit.
 */
#include "PlatformLayer/RakNet/KitOwnIdentifiers.h"

#include "PlatformLayer/RakNet/MessageIdentifiers.h"

namespace RakNet
{
uint8_t EffectiveIdentifier(const uint8_t* data, uint32_t length)
{
    if (length == 0)
        return 0;
    // One identifier byte and eight timestamp bytes put the real identifier at index 9, so at
    // least 10 bytes are needed. A 9-byte message yields ID_TIMESTAMP itself. Only one timestamp
    // is skipped.
    constexpr uint32_t kTimestampedIdentifierAt = 1 + 8;
    if (data[0] == ID_TIMESTAMP && length > kTimestampedIdentifierAt)
        return data[kTimestampedIdentifierAt];
    return data[0];
}

bool IsKitOwnIdentifier(uint8_t id)
{
    // Any identifier not listed here counts as one a peer may send.
    switch (id)
    {
    case ID_UNCONNECTED_PING:
    case ID_UNCONNECTED_PING_OPEN_CONNECTIONS:
    case ID_CONNECTED_PONG:
    case ID_CONNECTION_REQUEST:
    case ID_OPEN_CONNECTION_REQUEST:
    case ID_OPEN_CONNECTION_REPLY:
    case ID_DETECT_LOST_CONNECTIONS:
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NEW_INCOMING_CONNECTION:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_LOST:
    case ID_RSA_PUBLIC_KEY_MISMATCH:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_MODIFIED_PACKET:
    case ID_PONG:
        return true;
    default:
        return false;
    }
}
} // namespace RakNet
