/*
 * Forwards both hashes to the xxHash library, so its header is included only here.
 */
#include "Runtime/Core/Hash/XXHash.h"

#include <xxhash.h>

uint32_t XXHash32(const void* data, size_t length, uint32_t seed)
{
    return XXH32(data, length, seed);
}

uint64_t XXHash64(const void* data, size_t length, uint64_t seed)
{
    return XXH64(data, length, seed);
}
