#pragma once
#include <cstdint>

class GfxDeviceStats;
struct GpuProgramRequest;

// What the device client needs of the worker that executes its stream on the
// render thread: the worker's semaphores and counters. Every call blocks the
// calling (client) thread at most until the worker has got that far.
class GfxClientWorker
{
public:
    virtual ~GfxClientWorker() = default;
    // Until the worker has executed the synchronous command just published.
    virtual void WaitForReply() = 0;
    // Until the worker has executed a present that carried the signal flag.
    virtual void WaitForPresent() = 0;
    // Until the worker's fence counter changes (it has executed a fence command).
    virtual void WaitForFence() = 0;
    // The number of the last fence the worker executed; any thread.
    virtual uint32_t GetExecutedFence() const = 0;
    // The worker's copy of the real device's statistics, under its lock.
    virtual void CopyStats(GfxDeviceStats& stats) = 0;
    // Wakes the worker when it waits for data, publishing nothing.
    virtual void Wake() = 0;
    // Queues a program creation that the next program command executes;
    // false when this worker creates no programs (the caller makes it itself).
    virtual bool SubmitGpuProgramRequest(GpuProgramRequest*) { return false; }
};
