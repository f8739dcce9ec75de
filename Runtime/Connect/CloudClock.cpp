/*
 * Routes both clock readings through atomic function pointers, so the clocks can be swapped while
 * other threads read them. The system clocks are in place from the start.
 */
#include "Runtime/Connect/CloudClock.h"

#include <atomic>
#include <chrono>

namespace KestuEngine::CloudWebService
{
namespace
{
uint64_t SystemSecondsSince1970()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Counts from the first call, not from process launch, so the first reading is about 0. The steady
// clock keeps wall-time changes out of measured waits.
double SystemSecondsSinceStartup()
{
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

std::atomic<uint64_t (*)()> s_Wall{&SystemSecondsSince1970};
std::atomic<double (*)()> s_Startup{&SystemSecondsSinceStartup};
} // namespace

uint64_t CurrentSecondsSince1970() { return s_Wall.load(std::memory_order_acquire)(); }
double CurrentSecondsSinceStartup() { return s_Startup.load(std::memory_order_acquire)(); }

// The two pointers are stored one after the other, not as a pair.
void SetCloudClocks(const CloudClocks& clocks)
{
    s_Wall.store(clocks.secondsSince1970 != nullptr ? clocks.secondsSince1970 : &SystemSecondsSince1970, std::memory_order_release);
    s_Startup.store(clocks.secondsSinceStartup != nullptr ? clocks.secondsSinceStartup : &SystemSecondsSinceStartup,
                    std::memory_order_release);
}
} // namespace KestuEngine::CloudWebService
