/*
 * Supplies the transport's millisecond clock and its shared random numbers.
 */
#include "Runtime/Network/TransportClock.h"

#include <ctime>
#include <mutex>

#include "Runtime/Time/StartupClock.h"

// The step through 64 bits makes the count wrap to 0 after about 49.7 days; a double beyond the
// 32-bit range has no defined direct conversion.
uint32_t GetTransportTimeMs() { return static_cast<uint32_t>(static_cast<uint64_t>(GetTimeSinceStartup() * 1000.0)); }

TransportRandomState TransportRandomState::FromSeed(uint32_t seconds)
{
    TransportRandomState state;
    state.s[0] = seconds;
    // Seed 0 gives 0, 1, 1812433254 and so on, so the state is never all zero, from which Next
    // would return only zeros.
    for (int i = 1; i < 4; ++i)
        state.s[i] = state.s[i - 1] * 1812433253u + 1u;
    return state;
}

uint32_t TransportRandomState::Next()
{
    const uint32_t x = s[0];
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ x ^ (x << 11) ^ ((x ^ (x << 11)) >> 8);
    return s[3];
}

uint32_t TransportRandom()
{
    static std::once_flag seeded;
    static TransportRandomState state;
    static std::mutex lock;
    std::call_once(seeded, [] { state = TransportRandomState::FromSeed(static_cast<uint32_t>(std::time(nullptr))); });
    std::lock_guard<std::mutex> guard(lock);
    return state.Next();
}
