#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

// A monitor record is bound to an object from its first lock until it is
// free again (no owner, no thread entering or waiting); then the header word
// is cleared and the record goes back to the pool. Records are never freed,
// so a thread that read a header word just before the record moved on finds
// the mismatch under the record's lock and starts over.
struct VurdelMonitor
{
    std::mutex lock;
    std::condition_variable entered;  // owner left
    std::condition_variable pulsed;   // Pulse / PulseAll
    VurdelObject* object = nullptr;
    const void* owner = nullptr;
    uint32_t recursion = 0;
    uint32_t entering = 0;   // threads blocked in enter
    uint32_t waiting = 0;    // threads in wait
    uint32_t pulses = 0;     // waiters released and not yet woken
};

namespace
{
struct MonitorPool
{
    std::mutex lock;
    std::vector<VurdelMonitor*> records;
};

// Never destroyed: records stay valid for threads still running at exit.
MonitorPool& Pool()
{
    static MonitorPool* pool = new MonitorPool();
    return *pool;
}

VurdelMonitor* TakeRecord()
{
    MonitorPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.records.empty())
        return new VurdelMonitor();
    VurdelMonitor* record = pool.records.back();
    pool.records.pop_back();
    return record;
}

void ReturnRecord(VurdelMonitor* record)
{
    MonitorPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.records.push_back(record);
}

std::atomic<VurdelMonitor*>& HeaderWord(VurdelObject* object)
{
    static_assert(sizeof(std::atomic<VurdelMonitor*>) == sizeof(VurdelMonitor*), "the header word is a plain pointer");
    return *reinterpret_cast<std::atomic<VurdelMonitor*>*>(&object->monitor);
}

// The object's record, locked and still bound to the object.
std::unique_lock<std::mutex> LockRecord(VurdelObject* object, VurdelMonitor*& recordOut)
{
    std::atomic<VurdelMonitor*>& word = HeaderWord(object);
    for (;;)
    {
        VurdelMonitor* record = word.load(std::memory_order_acquire);
        if (record == nullptr)
        {
            VurdelMonitor* fresh = TakeRecord();
            fresh->object = object;
            if (!word.compare_exchange_strong(record, fresh, std::memory_order_acq_rel))
            {
                ReturnRecord(fresh);
                continue;
            }
            record = fresh;
        }
        std::unique_lock<std::mutex> lock(record->lock);
        if (word.load(std::memory_order_acquire) == record && record->object == object)
        {
            recordOut = record;
            return lock;
        }
    }
}

// Under the record's lock, with no owner: unbinds an idle record.
void ReleaseIfIdle(VurdelObject* object, VurdelMonitor* record, std::unique_lock<std::mutex>& lock)
{
    if (record->owner != nullptr || record->entering != 0 || record->waiting != 0)
        return;
    HeaderWord(object).store(nullptr, std::memory_order_release);
    record->object = nullptr;
    lock.unlock();
    ReturnRecord(record);
}

using Clock = std::chrono::steady_clock;

bool Acquire(VurdelObject* object, int32_t timeoutMilliseconds)
{
    if (object == nullptr)
        vurdel::RaiseNullReference();
    const void* self = vurdel::threads::CurrentToken();
    VurdelMonitor* record = nullptr;
    std::unique_lock<std::mutex> lock = LockRecord(object, record);
    if (record->owner == self)
    {
        ++record->recursion;
        return true;
    }
    if (record->owner != nullptr)
    {
        if (timeoutMilliseconds == 0)
        {
            ReleaseIfIdle(object, record, lock);
            return false;
        }
        ++record->entering;
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        while (record->owner != nullptr)
        {
            if (timeoutMilliseconds < 0)
                record->entered.wait(lock);
            else if (record->entered.wait_until(lock, until) == std::cv_status::timeout && record->owner != nullptr)
                break;
        }
        --record->entering;
        if (record->owner != nullptr)
            return false;
    }
    record->owner = self;
    record->recursion = 1;
    return true;
}

// The locked record of a monitor the calling thread owns; raises otherwise.
std::unique_lock<std::mutex> OwnedRecord(VurdelObject* object, VurdelMonitor*& recordOut, const char* operation)
{
    if (object == nullptr)
        vurdel::RaiseNullReference();
    VurdelMonitor* record = HeaderWord(object).load(std::memory_order_acquire);
    if (record != nullptr)
    {
        std::unique_lock<std::mutex> lock(record->lock);
        if (HeaderWord(object).load(std::memory_order_acquire) == record && record->owner == vurdel::threads::CurrentToken())
        {
            recordOut = record;
            return lock;
        }
    }
    vurdel::RaiseSynchronizationLock(operation);
}
}

extern "C" {

void vurdel_monitor_enter(VurdelObject* object)
{
    Acquire(object, -1);
}

bool vurdel_monitor_try_enter(VurdelObject* object, int32_t timeoutMilliseconds)
{
    return Acquire(object, timeoutMilliseconds);
}

void vurdel_monitor_exit(VurdelObject* object)
{
    VurdelMonitor* record = nullptr;
    std::unique_lock<std::mutex> lock = OwnedRecord(object, record, "Object synchronization method was called from an unsynchronized block of code.");
    if (--record->recursion > 0)
        return;
    record->owner = nullptr;
    if (record->entering > 0)
        record->entered.notify_one();
    ReleaseIfIdle(object, record, lock);
}

bool vurdel_monitor_wait(VurdelObject* object, int32_t timeoutMilliseconds)
{
    VurdelMonitor* record = nullptr;
    std::unique_lock<std::mutex> lock = OwnedRecord(object, record, "Object synchronization method was called from an unsynchronized block of code.");
    const void* self = record->owner;
    const uint32_t recursion = record->recursion;
    record->owner = nullptr;
    record->recursion = 0;
    ++record->waiting;
    if (record->entering > 0)
        record->entered.notify_one();

    bool signalled = true;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds < 0 ? 0 : timeoutMilliseconds);
    while (record->pulses == 0)
    {
        if (timeoutMilliseconds < 0)
        {
            record->pulsed.wait(lock);
        }
        else if (record->pulsed.wait_until(lock, until) == std::cv_status::timeout && record->pulses == 0)
        {
            signalled = false;
            break;
        }
    }
    if (signalled)
        --record->pulses;
    --record->waiting;

    // Take the monitor back before returning, as the owner it was.
    ++record->entering;
    while (record->owner != nullptr)
        record->entered.wait(lock);
    --record->entering;
    record->owner = self;
    record->recursion = recursion;
    return signalled;
}

void vurdel_monitor_pulse(VurdelObject* object)
{
    VurdelMonitor* record = nullptr;
    std::unique_lock<std::mutex> lock = OwnedRecord(object, record, "Object synchronization method was called from an unsynchronized block of code.");
    if (record->waiting > record->pulses)
    {
        ++record->pulses;
        record->pulsed.notify_one();
    }
}

void vurdel_monitor_pulse_all(VurdelObject* object)
{
    VurdelMonitor* record = nullptr;
    std::unique_lock<std::mutex> lock = OwnedRecord(object, record, "Object synchronization method was called from an unsynchronized block of code.");
    if (record->waiting > record->pulses)
    {
        record->pulses = record->waiting;
        record->pulsed.notify_all();
    }
}

} // extern "C"
