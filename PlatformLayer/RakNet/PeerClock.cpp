/*
 * Supplies the clock a peer uses by default, built on the steady clock so that changes to the
 * system's wall time cannot disturb its timers.
 */
#include "PlatformLayer/RakNet/PeerClock.h"

#include <chrono>
#include <thread>

namespace RakNet
{
uint64_t GetTime()
{
    using Clock = std::chrono::steady_clock;
    // Set once, by the first call, which therefore returns about 0.
    static const Clock::time_point start = Clock::now();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void RakSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace
{
class SystemClock final : public PeerClock
{
public:
    uint64_t NowMs() override { return GetTime(); }
    void SleepMs(uint32_t milliseconds) override { RakSleep(milliseconds); }
};
} // namespace

PeerClock& SystemPeerClock()
{
    static SystemClock clock;
    return clock;
}
} // namespace RakNet
