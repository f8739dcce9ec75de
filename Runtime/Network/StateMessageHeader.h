#pragma once
#include <cstdint>

#include "Runtime/Network/NetworkTypes.h"

namespace RakNet
{
class BitStream;
}

// The front of a state message (initial state 128 or update 127): through
// the proxy a client first writes 133; then the timestamp marker 27, the
// sender's kit time in milliseconds (64 bits), the identifier and the packed
// view ID. The state values follow.
void WriteStateMessageHeader(RakNet::BitStream& stream, bool clientThroughProxy, uint64_t timeMilliseconds,
                             uint8_t identifier, const NetworkViewID& viewID);

struct StateMessageHeader
{
    uint8_t identifier = 0;
    double timestamp = -1.0; // seconds; -1 without a timestamp
    NetworkViewID viewID;
};
// Reads from the identifier on (a proxy's 133 already taken off); false when
// the message is cut short before the view ID is whole.
bool ReadStateMessageHeader(RakNet::BitStream& stream, StateMessageHeader& header);
