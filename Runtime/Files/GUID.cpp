/*
 * Makes random GUIDs and turns GUIDs and 128-bit hashes into 32 hexadecimal digits; the two text
 * forms order their digits differently and are not interchangeable.
 */
#include "Runtime/Files/GUID.h"

#include <cstring>
#include <sys/random.h>

#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
const char kHexDigits[] = "0123456789abcdef";
}

void GenerateGUID(GUID& guid)
{
    uint8_t bytes[16] = {};
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked, so the next pass requests the remainder behind
    // those already filled.
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    // The version and variant bits of a random UUID.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Byte 8 ends up between 0x80 and 0xBF: 0xFF becomes 0x3F, then 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(guid.data, bytes, sizeof(bytes));
}

core::string GUIDToString(const GUID& guid)
{
    char text[32];
    for (int word = 0; word < 4; ++word)
    {
        // The word 0x1234ABCD is written as "dcba4321".
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHexDigits[(guid.data[word] >> (4 * nibble)) & 0xF];
    }
    return core::string(text, sizeof(text));
}

uint32_t GUIDHash(const GUID& guid)
{
    return guid.data[0] ^ guid.data[1] ^ guid.data[2] ^ guid.data[3];
}

core::string Hash128ToString(const uint8_t (&bytes)[16])
{
    char text[32];
    BytesToHexString(bytes, sizeof(bytes), text);
    return core::string(text, sizeof(text));
}
