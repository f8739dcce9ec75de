#pragma once
#include <cstdint>

namespace RakNet
{
// Milliseconds since the first call, from a monotonic clock.
uint64_t GetTime();
void RakSleep(uint32_t milliseconds);

// Where a peer takes its time: the system clock, or a clock that tests move.
class PeerClock
{
public:
    virtual ~PeerClock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t milliseconds) = 0;
};

PeerClock& SystemPeerClock();

// Moves only when told to, or by the time a sleep asks for.
class ManualPeerClock : public PeerClock
{
public:
    uint64_t NowMs() override { return m_Now; }
    void SleepMs(uint32_t milliseconds) override { m_Now += milliseconds; }
    void Advance(uint64_t milliseconds) { m_Now += milliseconds; }

private:
    uint64_t m_Now = 1000;
};
} // namespace RakNet
