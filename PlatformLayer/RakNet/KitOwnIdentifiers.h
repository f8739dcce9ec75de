#pragma once
#include <cstdint>

namespace RakNet
{
// The identifier a message is handled by: the byte after the timestamp when
// it starts with ID_TIMESTAMP and is long enough, else its first byte (0 for
// an empty message).
uint8_t EffectiveIdentifier(const uint8_t* data, uint32_t length);

// True for the identifiers only the kit itself produces (the handshake, the
// notifications about connections and attempts, the offline pong): a peer
// that sends one over a connection is forging the kit's word.
bool IsKitOwnIdentifier(uint8_t id);
} // namespace RakNet
