#include "Runtime/Connect/EventBatcher.h"

#include <cstdio>

#include "Runtime/Connect/CloudJobScheduler.h"
#include "Runtime/Connect/QueuedEvent.h"

namespace KestuEngine::CloudWebService
{
namespace
{
core::string GroupKeyOf(const QueuedEvent& event)
{
    if (event.kind == kEventBodySingle)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%u|", static_cast<unsigned>(kEventBodySingle));
        core::string key(prefix);
        key += event.target;
        return key;
    }
    if (event.kind == kEventBodyLines)
        return core::string("2");
    return core::string();
}
} // namespace

bool EventBatcher::IsActive() const
{
    const uint32_t now = GetState();
    return now == kRunning || now == kPaused;
}

bool EventBatcher::Initialize(const core::string& archivedEventsFolder, ICloudJobScheduler* newScheduler)
{
    if (GetState() != kNotInitialized)
        return false;
    scheduler = newScheduler;
    current.store(kNoSlot, std::memory_order_release);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        batches[i].Reset();
        batches[i].index = i;
        batches[i].owner = this;
        batches[i].root = archivedEventsFolder;
    }
    state.store(kStopped, std::memory_order_release);
    return true;
}

bool EventBatcher::Start(const core::string& newHeader, uint32_t newMaxEventsPerBatch, uint32_t value)
{
    const uint32_t now = GetState();
    if (now == kNotInitialized)
        return false;
    if (now == kRunning)
        return true;
    maxEventsPerBatch = newMaxEventsPerBatch;
    startValue = value;
    {
        Mutex::AutoLock lock(mutex);
        header = newHeader;
    }
    state.store(kRunning, std::memory_order_release);
    return true;
}

bool EventBatcher::Pause(bool flush)
{
    if (GetState() != kRunning)
        return false;
    state.store(kPaused, std::memory_order_release);
    if (flush)
        scheduler->Schedule(&FlushJob, this);
    return true;
}

bool EventBatcher::ScheduleFlush()
{
    if (GetState() == kNotInitialized)
        return false;
    scheduler->Schedule(&FlushJob, this);
    return true;
}

bool EventBatcher::Stop()
{
    if (!IsActive())
        return false;
    state.store(kStopped, std::memory_order_release);
    const int32_t slot = GetCurrentSlot();
    if (GetPendingJobCount() == 0 && slot != kNoSlot)
        CloseBatch(slot);
    return true;
}

bool EventBatcher::Shutdown()
{
    if (GetState() == kNotInitialized)
        return false;
    state.store(kNotInitialized, std::memory_order_release);
    return true;
}

bool EventBatcher::Queue(QueuedEvent* event)
{
    if (!IsActive())
        return false;
    pendingJobs.fetch_add(1, std::memory_order_acq_rel);
    event->batcher = this;
    event->AddRef();
    scheduler->Schedule(&AddJob, event);
    return true;
}

void EventBatcher::AddJob(void* userData)
{
    QueuedEvent* event = static_cast<QueuedEvent*>(userData);
    EventBatcher* batcher = event->batcher;
    batcher->AddEvent(event);
    event->Release();
    batcher->pendingJobs.fetch_sub(1, std::memory_order_acq_rel);
}

void EventBatcher::FlushJob(void* userData)
{
    EventBatcher* batcher = static_cast<EventBatcher*>(userData);
    const int32_t slot = batcher->GetCurrentSlot();
    if (slot != kNoSlot)
        batcher->CloseBatch(slot);
}

bool EventBatcher::OpenBatch()
{
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        EventBatch& batch = batches[i];
        if (batch.inUse)
            continue;
        Mutex::AutoLock lock(mutex);
        batch.inUse = true;
        batch.header = header;
        batch.headerDirty = true;
        current.store(i, std::memory_order_release);
        return true;
    }
    current.store(kNoSlot, std::memory_order_release);
    return false;
}

void EventBatcher::CloseBatch(int32_t slot)
{
    int32_t expected = slot;
    current.compare_exchange_strong(expected, kNoSlot, std::memory_order_acq_rel);
    EventBatch& batch = batches[slot];
    if (batch.dirty)
        batch.Save();
    if (listener != nullptr && IsActive())
        listener->OnBatchClosed(&batch);
    if (!batch.dispatcherOwned)
        batch.Reset();
}

void EventBatcher::AddEvent(QueuedEvent* event)
{
    const core::string key = GroupKeyOf(*event);
    for (;;)
    {
        if (GetCurrentSlot() == kNoSlot && !OpenBatch())
            return; // every slot busy: the event is dropped
        const int32_t slot = GetCurrentSlot();
        EventBatch& batch = batches[slot];
        if (!key.empty() || !batch.groupKey.empty())
        {
            if (batch.events.empty())
            {
                batch.groupKey = key;
                batch.headerDirty = true;
            }
            else if (event->kind == kEventBodySingle || !(key == batch.groupKey))
            {
                CloseBatch(slot);
                continue;
            }
        }
        batch.Add(event);
        bool full = batch.GetEventCount() >= maxEventsPerBatch;
        if (IsActive())
        {
            if ((event->flags & kEventCloseBatch) != 0)
            {
                full = true;
            }
            else if ((event->flags & kEventSaveAtOnce) != 0)
            {
                batch.Save();
                if (batch.GetEventCount() == 1 && listener != nullptr)
                    listener->OnBatchOpened(&batch);
            }
            if (full)
                CloseBatch(slot);
        }
        else if (full || GetPendingJobCount() == 1)
        {
            CloseBatch(slot);
        }
        return;
    }
}
} // namespace KestuEngine::CloudWebService
