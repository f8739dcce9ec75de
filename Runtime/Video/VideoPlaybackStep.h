#pragma once
// The platform's playback step run on a schedule: while any handle lives, a
// timer on the video clock asks the main queue, at the frame rate, to carry
// every player's clock on, so ends and stalls are posted as the clocks pass
// them. One request waits in the queue at a time.
#include <cstdint>
#include <memory>

inline constexpr uint64_t kPlaybackStepIntervalNanoseconds = 1000000000ull / 60;

// Any thread. Dropping the last handle stops the timer.
std::shared_ptr<void> AcquirePlaybackStep();
// The number of handles alive, for tests.
int32_t GetPlaybackStepUsers();
