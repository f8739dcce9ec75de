#pragma once
#include <cstdint>

// Milliseconds since start-up, cut to 32 bits.
uint32_t GetTransportTimeMs();

// The next value of a 128-bit xorshift generator, seeded on first use from
// the wall clock in seconds. Any thread; the seeding runs once.
uint32_t TransportRandom();

// The generator itself, for a given seed (the wall-clock seconds).
struct TransportRandomState
{
    uint32_t s[4];

    static TransportRandomState FromSeed(uint32_t seconds);
    uint32_t Next();
};
