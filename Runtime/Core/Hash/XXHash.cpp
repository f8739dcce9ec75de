#include "Runtime/Core/Hash/XXHash.h"

#include <xxhash.h>

uint32_t XXHash32(const void* data, size_t length, uint32_t seed)
{
    return XXH32(data, length, seed);
}
