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
// How long a worker without work, and a thread waiting on a running group,
// spin on pauses before they park, in time-stamp ticks (at 2.5 GHz 5 us to
// 160 us, and 40 us). A worker's budget adapts: it doubles while its spins
// find work (a loop of short groups, where a parked worker would come back
// only after a kernel wake-up, too late for its share) and halves while
// they run out (a frame that waits for the rasteriser: no worker keeps a
// core from it for longer than the short budget). A longer wait sleeps on
// a futex (workers) or a semaphore (waiting threads).
constexpr uint64_t kJobWorkerSpinTicksMin = 12500;
constexpr uint64_t kJobWorkerSpinTicksMax = 400000;
constexpr uint64_t kJobWaitSpinTicks = 100000;
// A thread that finds a group being kicked by another waits this long on
// pauses before it gives the processor away (the kicker was preempted).
constexpr uint64_t kJobKickWaitTicks = 20000;
constexpr int kJobSpinChecksPerRound = 16;
// A thread takes 1 / (this x threads) of a for-each's jobs left, at least one.
constexpr uint32_t kJobSlicesPerThread = 8;
// For-eachs of up to this many jobs hand out single jobs by a mask.
constexpr uint32_t kJobMaskedForEachJobs = 64;
// Free records a thread keeps of each kind before it gives half back.
constexpr uint32_t kJobFreeStockLimit = 64;
// Job node flags: bits 0-28 an index (unused: a node carries its range of
// indices), bit 29 a node of a claim block (never on the free lists), bit
// 30 pass the index, bit 31 a for-each or multi-job node.
constexpr uint32_t kJobIndexMask = 0x1FFFFFFFu;
constexpr uint32_t kJobBlockNodeBit = 1u << 29;
constexpr uint32_t kJobPassIndexBit = 1u << 30;
constexpr uint32_t kJobMultiBit = 1u << 31;
// Scheduling flags: bit 1 no implicit dependency; the other bits the mode.
constexpr int kJobFlagNoDependency = 2;
constexpr int kJobModeQueueGroup = 0;
constexpr int kJobModePushJobs = 1;
