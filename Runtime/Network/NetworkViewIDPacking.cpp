/*
 * Converts view IDs to and from a bit-packed form whose leading bits tell the reader which layout
 * follows. The writer picks the shortest layout that holds the numbers, and the reader checks the
 * remaining length before it takes any field. Both sides must keep the same field order and
 * widths, since nothing in the stream names them.
 */
#include "Runtime/Network/NetworkViewIDPacking.h"

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkTypes.h"

namespace
{
void WriteField(RakNet::BitStream& stream, uint32_t value, uint32_t bits)
{
    // Takes the low bits of the value, since a little-endian host stores the lowest byte first.
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), bits);
}

uint32_t ReadField(RakNet::BitStream& stream, uint32_t bits)
{
    // Starts at zero because a 10-bit read fills two bytes and leaves the other two as they were.
    uint32_t value = 0;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&value), bits);
    return value;
}

void WriteLeading(RakNet::BitStream& stream, bool longForm, bool allocated)
{
    stream.WriteBit(longForm);
    if (longForm)
        stream.Write0(); // 32 bits, not the reserved 64
    stream.WriteBit(allocated);
}
} // namespace

bool PackViewID(const NetworkViewID& viewID, RakNet::BitStream& stream)
{
    if (viewID.isScene == 1)
    {
        // Short scene form: 1 + 1 + 4 + 10 = 16 bits. Prefix 20 with id 5 fails the prefix limit
        // of 15 and takes the 32-bit form below.
        if (viewID.id <= 1023 && viewID.levelPrefix <= 15)
        {
            WriteLeading(stream, false, false);
            WriteField(stream, viewID.levelPrefix, 4);
            WriteField(stream, viewID.id, 10);
            return true;
        }
        if (viewID.id <= 16383 && viewID.levelPrefix <= 32767)
        {
            WriteLeading(stream, true, false);
            WriteField(stream, viewID.levelPrefix, 15);
            WriteField(stream, viewID.id, 14);
            return true;
        }
    }
    else if (viewID.isScene == 0)
    {
        // An allocated ID sends no prefix, so its id gets all 14 or 29 bits.
        if (viewID.id <= 16383)
        {
            WriteLeading(stream, false, true);
            WriteField(stream, viewID.id, 14);
            return true;
        }
        if (viewID.id < (1u << 29))
        {
            WriteLeading(stream, true, true);
            WriteField(stream, viewID.id, 29);
            return true;
        }
    }
    // Reached when the numbers are too large or isScene is neither 0 nor 1. Allocated with id 0
    // reads back equal to the unassigned ID.
    WriteLeading(stream, false, true);
    WriteField(stream, 0, 14);
    return false;
}

bool UnpackViewID(NetworkViewID& viewID, RakNet::BitStream& stream)
{
    viewID = NetworkViewID::Unassigned();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false, reserved = false, allocated = false;
    stream.ReadBit(longForm);
    if (longForm)
    {
        stream.ReadBit(reserved);
        // Two bits are gone by now, so 30 must remain of 32, or 62 of the reserved 64.
        if (stream.GetNumberOfUnreadBits() < (reserved ? 62u : 30u))
            return false;
    }
    stream.ReadBit(allocated);
    const int32_t isScene = allocated ? 0 : 1;
    if (reserved)
    {
        viewID.isScene = isScene;
        return true;
    }
    NetworkViewID result;
    result.isScene = isScene;
    if (!longForm && !allocated)
    {
        result.levelPrefix = ReadField(stream, 4);
        result.id = ReadField(stream, 10);
    }
    else if (!longForm)
        result.id = ReadField(stream, 14);
    else if (!allocated)
    {
        result.levelPrefix = ReadField(stream, 15);
        result.id = ReadField(stream, 14);
    }
    else
        result.id = ReadField(stream, 29);
    viewID = result;
    return true;
}
