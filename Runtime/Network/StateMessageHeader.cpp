#include "Runtime/Network/StateMessageHeader.h"

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "Runtime/Network/NetworkViewIDPacking.h"

void WriteStateMessageHeader(RakNet::BitStream& stream, bool clientThroughProxy, uint64_t timeMilliseconds,
                             uint8_t identifier, const NetworkViewID& viewID)
{
    if (clientThroughProxy)
        stream.WriteBigEndian(static_cast<uint8_t>(NetMsgProxyClientMessage));
    stream.WriteBigEndian(static_cast<uint8_t>(RakNet::ID_TIMESTAMP));
    stream.WriteBigEndian(timeMilliseconds);
    stream.WriteBigEndian(identifier);
    PackViewID(viewID, stream);
}

bool ReadStateMessageHeader(RakNet::BitStream& stream, StateMessageHeader& header)
{
    header = StateMessageHeader();
    if (!stream.ReadBigEndian(header.identifier))
        return false;
    if (header.identifier == RakNet::ID_TIMESTAMP)
    {
        // Dispatch only hands over a stamped message long enough for its
        // stamp, so a short one is cut and not read on as identifier bytes.
        uint64_t milliseconds = 0;
        if (!stream.ReadBigEndian(milliseconds) || !stream.ReadBigEndian(header.identifier))
            return false;
        header.timestamp = static_cast<double>(milliseconds) / 1000.0;
    }
    return UnpackViewID(header.viewID, stream);
}
