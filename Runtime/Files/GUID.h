#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// Four 32-bit words; written as 32 lower-case hexadecimal digits.
struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
};

// A new random (version 4) GUID from the platform's random source.
void GenerateGUID(GUID& guid);
// For each word in order, its eight nibbles from the least significant up.
core::string GUIDToString(const GUID& guid);
// The four words combined with exclusive-or.
uint32_t GUIDHash(const GUID& guid);
// Two digits per byte, in byte order.
core::string Hash128ToString(const uint8_t (&bytes)[16]);
