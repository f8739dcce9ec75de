#include "Runtime/Core/Utilities/CRC32.h"

#include <zlib.h>

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    // zlib's running value is the register inverted, so chained calls
    // invert on the way in and out.
    if (length == 0)
        return crc;
    return ~static_cast<uint32_t>(crc32_z(~crc & 0xFFFFFFFFul, static_cast<const Bytef*>(bytes), length));
}
