#pragma once
#include <atomic>
#include <cstdint>

// Where a queue's idle workers sleep: an event count on a futex. A worker
// about to sleep takes a ticket, checks the queue once more and sleeps only
// while no wake came since the ticket; whoever makes work visible calls Wake
// afterwards. A wake costs a system call only while someone sleeps, and none
// is stored: a worker woken for work that another thread took already goes
// back to sleep after its spin, instead of spending a saved wake-up on
// another round of spinning. Any thread.
class JobWorkerSleep
{
public:
    // Wakes up to count sleeping workers, fewer by those spinning (none when
    // that leaves nothing). Call after the work is visible to them.
    void Wake(int32_t count);
    void WakeAll();

    // A worker with nothing to do: PrepareToSleep, then check for work once
    // more; with work CancelSleep, else Sleep with the ticket.
    uint32_t PrepareToSleep();
    void CancelSleep();
    void Sleep(uint32_t ticket);

    // A worker spinning for work takes what is pushed without a wake: each
    // wake is spared for as many workers as spin. A spinner ends its spin
    // before PrepareToSleep, whose look at the queue then finds any work
    // that a wake spared for it.
    void BeginSpin() { m_Spinners.fetch_add(1, std::memory_order_relaxed); }
    void EndSpin() { m_Spinners.fetch_sub(1, std::memory_order_relaxed); }

    int32_t GetSleeperCount() const { return m_Sleepers.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_Epoch{0};
    std::atomic<int32_t> m_Sleepers{0};
    std::atomic<int32_t> m_Spinners{0};
};
