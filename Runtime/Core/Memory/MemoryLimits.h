#pragma once
#include <cstddef>
#include <cstdint>

// Limits and sizes of the memory manager and its allocators.

// The manager and every allocator its set-up creates share one static arena.
constexpr size_t kMemoryManagerArenaSize = 15360;
// Allocators the manager can register (debug mode uses entry 0).
constexpr int kMaxRegisteredAllocators = 16;
// Every alignment the manager passes on is a multiple of this.
constexpr size_t kMinimumAllocationAlignment = 16;

// The fallback heap's pools; it serves everything before set-up and after shut-down.
constexpr size_t kFallbackHeapPoolSize = 0x100000;
// Temporary stack of the main thread and of threads that ask for none.
constexpr size_t kMainThreadTempAllocatorSize = 0x100000;
// The job-temporary linear allocator: block size and most blocks.
constexpr size_t kTempJobBlockSize = 0x40000;
constexpr int kTempJobMaxBlocks = 64;
// Frames a job-temporary block may live before it is reported.
constexpr int kTempJobFrameSlots = 4;

// The thread-local allocator keeps the stacks of at most this many threads
// in its table (for statistics); more threads still get stacks.
constexpr int kMaxThreadTempAllocators = 128;

// Out-of-memory report: heap buffer, its stack fallback and one overview line.
constexpr size_t kOutOfMemoryReportSize = 0x8000;
constexpr size_t kOutOfMemoryFallbackReportSize = 512;
constexpr size_t kOutOfMemoryOverviewLineSize = 256;

// Every allocation request larger than this fails the size overflow test:
// size + rounded alignment + 64 KiB would wrap around.
constexpr size_t kAllocationOverflowMargin = 0x10001;
