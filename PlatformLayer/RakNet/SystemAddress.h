#pragma once
#include <cstddef>
#include <cstdint>

namespace RakNet
{
class BitStream;

// An IPv4 endpoint. binaryAddress holds the address bytes in network order
// (as in a socket address); port is in host order.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFFu;

    // "a.b.c.d" (dotted IPv4 only; names go through DomainNameToIP first).
    // Answers false, and leaves the address as it was, for anything else.
    bool SetBinaryAddress(const char* dottedAddress);
    // "a.b.c.d" or, with the port, "a.b.c.d|port", into a buffer of at least
    // 22 bytes.
    void ToString(bool writePort, char* out, size_t outSize) const;

    // The wire form: the four address bytes each bitwise inverted, then the
    // port big-endian.
    void Serialize(BitStream& stream) const;
    bool Deserialize(BitStream& stream);

    friend bool operator==(const SystemAddress& a, const SystemAddress& b) { return a.binaryAddress == b.binaryAddress && a.port == b.port; }
    friend bool operator!=(const SystemAddress& a, const SystemAddress& b) { return !(a == b); }
    friend bool operator<(const SystemAddress& a, const SystemAddress& b)
    {
        return a.binaryAddress != b.binaryAddress ? a.binaryAddress < b.binaryAddress : a.port < b.port;
    }
};

inline constexpr SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

// A peer's identity, random at start-up, stable across its connections.
struct RakNetGUID
{
    uint64_t g = 0xFFFFFFFFFFFFFFFFull;

    void ToString(char* out, size_t outSize) const;
    friend bool operator==(const RakNetGUID& a, const RakNetGUID& b) { return a.g == b.g; }
    friend bool operator!=(const RakNetGUID& a, const RakNetGUID& b) { return a.g != b.g; }
};

inline constexpr RakNetGUID UNASSIGNED_RAKNET_GUID{};
} // namespace RakNet
