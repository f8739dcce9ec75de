#pragma once
#include <cstdint>

#include "Runtime/Network/NetworkTypes.h"

namespace RakNet
{
class BitStream;
}

// The front of a remote call's data: the packed view ID and the call mode in
// 3 bits; in mode 3 (one given player) one more bit tells whether a target
// player index (int32) follows, which asks the server to pass the call on to
// that player. The arguments follow.
struct RemoteCallHeader
{
    NetworkViewID viewID;
    int32_t mode = 0;
    bool forTarget = false; // the target bit was read and set
    NetworkPlayer target = kNoPlayer;
};

// A target is written only in mode 3; other modes carry no target bit.
void WriteRemoteCallHeader(RakNet::BitStream& stream, const NetworkViewID& viewID, int32_t mode, const NetworkPlayer* target);
// False when the mode, or an announced target, is cut short; a view ID that
// cannot be read stays unassigned. A mode-3 call without the target bit
// reads as not for a target.
bool ReadRemoteCallHeader(RakNet::BitStream& stream, RemoteCallHeader& header);
// The call as the server passes it to its target: the same view ID and mode,
// the target bit 0, then the unread rest of the arriving call unchanged.
void WritePassedOnCall(RakNet::BitStream& out, const RemoteCallHeader& header, RakNet::BitStream& arriving);
