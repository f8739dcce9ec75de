/*
 * Shares one timer among all handles through a count kept under a mutex; a tick only queues
 * AVPlayer::UpdateAllPlayers on the main queue.
 */
#include "Runtime/Video/VideoPlaybackStep.h"

#include <atomic>
#include <mutex>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "Runtime/Video/VideoDispatch.h"

namespace
{
std::mutex s_Mutex;
int32_t s_Users = 0;
std::shared_ptr<DispatchTimer> s_Timer;
std::atomic<bool> s_Queued{false};

// Timer thread: a slow main thread gets one step, not a backlog.
void RequestStep()
{
    if (s_Queued.exchange(true, std::memory_order_acq_rel))
        return;
    DispatchMainAsync([] {
        // Cleared before the update, so a tick that comes while it runs can queue the next step.
        s_Queued.store(false, std::memory_order_release);
        AVPlayer::UpdateAllPlayers();
    });
}

void Release(void*)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (--s_Users > 0)
        return;
    s_Timer->Cancel();
    s_Timer.reset();
}
} // namespace

std::shared_ptr<void> AcquirePlaybackStep()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Users++ == 0)
    {
        s_Timer = DispatchTimer::Create(DispatchClock::Default(), kPlaybackStepIntervalNanoseconds, &RequestStep);
        s_Timer->Resume();
    }
    // A shared_ptr runs its deleter even for a null pointer, so Release is called once, when the
    // last copy goes.
    return std::shared_ptr<void>(nullptr, &Release);
}

int32_t GetPlaybackStepUsers()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Users;
}
