#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace RakNet
{
using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(const uint8_t* data, size_t length);
// HMAC-SHA-256: proves knowledge of the key (the incoming password) without
// sending it.
Sha256Digest HmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* message, size_t messageLength);
} // namespace RakNet
