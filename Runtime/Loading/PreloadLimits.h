#pragma once
#include <cstddef>
#include <cstdint>

// Fixed numbers of the preload manager and the loading operations, one line each.

// Stack of the "KestuPreload" thread.
constexpr size_t kPreloadThreadStackSize = 0x20000;
// Integration budget in milliseconds per background-loading priority 0..4;
// other values get kPreloadFallbackBudgetMs.
constexpr int kPreloadBudgetMs[] = {2, 4, 10, 4, 50};
constexpr int kPreloadFallbackBudgetMs = 4;
static_assert(sizeof(kPreloadBudgetMs) / sizeof(kPreloadBudgetMs[0]) == 5, "one budget per priority 0 to 4");
// Background-loading priority the manager starts with (below normal), and the
// one it raises the thread to while completing everything.
constexpr int kPreloadDefaultPriority = 1;
constexpr int kPreloadCompleteAllPriority = 4;
// Budget of each step while completing everything synchronously.
constexpr int kPreloadCompleteAllBudgetMs = 16;
// Pauses of the main thread between steps: completing everything sleeps
// both, stopping the first.
constexpr double kPreloadPollSleepSeconds = 0.010;
constexpr double kPreloadPollExtraSleepSeconds = 0.001;
// Share of a load's progress reached when every object has been read.
constexpr float kLoadReadProgressShare = 0.9f;
// First block sizes of a load operation's two integration queues.
constexpr size_t kLoadObjectQueueFirstBlock = 4096;
constexpr size_t kLoadUploadQueueFirstBlock = 32768;
