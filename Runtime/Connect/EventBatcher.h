#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Connect/EventBatch.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace KestuEngine::CloudWebService
{
class ICloudJobScheduler;
struct QueuedEvent;

// Receives the batches a producer opens and closes (the data dispatcher).
class IDataProducerListener
{
public:
    virtual void OnBatchOpened(EventBatch* batch) = 0;
    // The listener may take the batch by setting its dispatcherOwned.
    virtual void OnBatchClosed(EventBatch* batch) = 0;
    virtual ~IDataProducerListener() = default;
};

// Collects queued events into batches on the cloud worker, saves them under
// "ArchivedEvents" and hands closed ones to its listener. A batch closes when
// full, when an event asks, when the next event's body form differs, and on
// pause, stop or flush. Queue, Pause, ScheduleFlush, Stop and Shutdown run on
// the owner's thread; the jobs on the cloud worker.
class EventBatcher
{
public:
    enum State : uint32_t
    {
        kNotInitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kStopped = 3,
    };
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kNoSlot = kSlotCount;

    EventBatcher() = default;
    EventBatcher(const EventBatcher&) = delete;
    EventBatcher& operator=(const EventBatcher&) = delete;

    bool Initialize(const core::string& archivedEventsFolder, ICloudJobScheduler* scheduler);
    bool Start(const core::string& header, uint32_t maxEventsPerBatch, uint32_t value);
    bool Pause(bool flush);
    bool ScheduleFlush();
    bool Stop();
    bool Shutdown();
    // Takes a reference for the add job; false (the event untouched) unless running or paused.
    bool Queue(QueuedEvent* event);

    void SetListener(IDataProducerListener* newListener) { listener = newListener; }
    uint32_t GetState() const { return state.load(std::memory_order_acquire); }
    int32_t GetPendingJobCount() const { return pendingJobs.load(std::memory_order_acquire); }
    int32_t GetCurrentSlot() const { return current.load(std::memory_order_acquire); }
    EventBatch& GetSlot(int32_t index) { return batches[index]; }

private:
    static void AddJob(void* userData);
    static void FlushJob(void* userData);
    void AddEvent(QueuedEvent* event);
    bool OpenBatch();
    void CloseBatch(int32_t slot);
    bool IsActive() const;

    std::atomic<uint32_t> state{kNotInitialized};
    uint32_t maxEventsPerBatch = 0;
    uint32_t startValue = 0; // kept for the owner; read by nothing
    core::string header;
    Mutex mutex;
    ICloudJobScheduler* scheduler = nullptr;
    IDataProducerListener* listener = nullptr;
    EventBatch batches[kSlotCount];
    std::atomic<int32_t> current{kNoSlot};
    std::atomic<int32_t> pendingJobs{0};
};
} // namespace KestuEngine::CloudWebService
