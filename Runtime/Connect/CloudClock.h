#pragma once
#include <cstdint>

// The clocks of the analytics pipeline: wall time stamps batches and decides
// expiry, the start-up clock times retry waits. Tests replace both.
namespace KestuEngine::CloudWebService
{
struct CloudClocks
{
    uint64_t (*secondsSince1970)();
    double (*secondsSinceStartup)();
};

uint64_t CurrentSecondsSince1970();
double CurrentSecondsSinceStartup();
// Null members restore the system's clocks.
void SetCloudClocks(const CloudClocks& clocks);
} // namespace KestuEngine::CloudWebService
