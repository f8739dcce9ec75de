#pragma once
#include <cstddef>

namespace RakNet
{
// The first IPv4 address of a name (or of a dotted address), as dotted text
// into out (16 bytes suffice). False when the name does not resolve.
// Blocks while the resolver works.
bool DomainNameToIP(const char* domainName, char* out, size_t outSize);
} // namespace RakNet
