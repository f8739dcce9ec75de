#include "PlatformLayer/RakNet/SystemAddress.h"

#include <arpa/inet.h>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "PlatformLayer/RakNet/BitStream.h"

namespace RakNet
{
bool SystemAddress::SetBinaryAddress(const char* dottedAddress)
{
    in_addr parsed{};
    if (dottedAddress == nullptr || inet_pton(AF_INET, dottedAddress, &parsed) != 1)
        return false;
    binaryAddress = parsed.s_addr;
    return true;
}

void SystemAddress::ToString(bool writePort, char* out, size_t outSize) const
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&binaryAddress);
    if (writePort)
        std::snprintf(out, outSize, "%u.%u.%u.%u|%u", b[0], b[1], b[2], b[3], port);
    else
        std::snprintf(out, outSize, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

void SystemAddress::Serialize(BitStream& stream) const
{
    uint8_t inverted[4];
    std::memcpy(inverted, &binaryAddress, 4);
    for (uint8_t& byte : inverted)
        byte = static_cast<uint8_t>(~byte);
    stream.WriteBits(inverted, 32);
    stream.WriteBigEndian(port);
}

bool SystemAddress::Deserialize(BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint8_t inverted[4];
    stream.ReadBits(inverted, 32);
    for (uint8_t& byte : inverted)
        byte = static_cast<uint8_t>(~byte);
    std::memcpy(&binaryAddress, inverted, 4);
    stream.ReadBigEndian(port);
    return true;
}

void RakNetGUID::ToString(char* out, size_t outSize) const
{
    std::snprintf(out, outSize, "%" PRIu64, g);
}
} // namespace RakNet
