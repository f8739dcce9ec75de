/*
 * Writes and reads the bits in front of a remote call's arguments, and rebuilds them when the
 * server passes a call on. The fields are not byte-aligned, so the reader must take them in
 * exactly the written order.
 */
#include "Runtime/Network/RemoteCallHeader.h"

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkViewIDPacking.h"

namespace
{
constexpr uint32_t kModeBits = 3;

void WriteMode(RakNet::BitStream& stream, int32_t mode)
{
    const uint8_t bits = static_cast<uint8_t>(mode & 7);
    stream.WriteBits(&bits, kModeBits);
}
} // namespace

void WriteRemoteCallHeader(RakNet::BitStream& stream, const NetworkViewID& viewID, int32_t mode, const NetworkPlayer* target)
{
    PackViewID(viewID, stream);
    WriteMode(stream, mode);
    // The mask drops the buffered bit, so mode 7 is treated like mode 3.
    if ((mode & kRPCReceiverMask) != kRPCPlayer)
        return;
    stream.WriteBit(target != nullptr);
    if (target != nullptr)
        stream.WriteBigEndian(static_cast<int32_t>(*target));
}

bool ReadRemoteCallHeader(RakNet::BitStream& stream, RemoteCallHeader& header)
{
    header = RemoteCallHeader();
    UnpackViewID(header.viewID, stream);
    uint8_t mode = 0;
    if (!stream.ReadBits(&mode, kModeBits))
        return false;
    header.mode = mode;
    // A mode-3 call that ends right after the mode is complete and has no target.
    if ((header.mode & kRPCReceiverMask) != kRPCPlayer || stream.GetNumberOfUnreadBits() == 0)
        return true;
    bool targetBit = false;
    stream.ReadBit(targetBit);
    if (!targetBit)
        return true;
    int32_t target = 0;
    if (!stream.ReadBigEndian(target))
        return false;
    header.forTarget = true;
    header.target = target;
    return true;
}

void WritePassedOnCall(RakNet::BitStream& out, const RemoteCallHeader& header, RakNet::BitStream& arriving)
{
    PackViewID(header.viewID, out);
    WriteMode(out, header.mode);
    // Tells the receiver that no target index follows. The arriving stream must already be read
    // past its header, so that just the arguments remain.
    out.Write0();
    const uint32_t rest = arriving.GetNumberOfUnreadBits();
    if (rest == 0)
        return;
    // Rounds up to whole bytes: 13 bits need 2.
    std::vector<uint8_t> bits((rest + 7) / 8);
    // Both calls pass false for right alignment, so the bits of a partial last byte keep their
    // positions.
    arriving.ReadBits(bits.data(), rest, false);
    out.WriteBits(bits.data(), rest, false);
}
