#pragma once
#include <cstddef>
#include <cstdint>

// Limits of the job system.

// Workers of the global queue: one fewer than the processors, 1 to 128.
constexpr int kMaxJobWorkers = 128;
// Threads of the background queue.
constexpr int kBackgroundWorkerCount = 16;
// Temporary-stack block of each worker thread.
constexpr size_t kJobWorkerTempAllocatorSize = 256 * 1024;
constexpr size_t kBackgroundWorkerTempAllocatorSize = 32 * 1024;
// A parallel-for is split into at most this many jobs.
constexpr int kMaxParallelForJobs = 16;
// Bit 31 of a group's remaining count: a queue or a batch still refers to it.
constexpr uint32_t kJobGroupHeldBit = 0x80000000u;
// How long a worker without work, or a thread waiting on a running group,
// spins before it sleeps: in time-stamp ticks (about 50 us at 2 GHz), the
// clock read once per that many pause checks.
constexpr uint64_t kJobSpinTicks = 100000;
constexpr int kJobSpinChecksPerTick = 16;
// Job node flags: bits 0-29 an index (unused: a node carries its range of
// indices), bit 30 pass the index, bit 31 a for-each or multi-job node.
constexpr uint32_t kJobIndexMask = 0x3FFFFFFFu;
constexpr uint32_t kJobPassIndexBit = 1u << 30;
constexpr uint32_t kJobMultiBit = 1u << 31;
// Scheduling flags: bit 1 no implicit dependency; the other bits the mode.
constexpr int kJobFlagNoDependency = 2;
constexpr int kJobModeQueueGroup = 0;
constexpr int kJobModePushJobs = 1;
