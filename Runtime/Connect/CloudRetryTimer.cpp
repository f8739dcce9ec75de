#include "Runtime/Connect/CloudRetryTimer.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "Runtime/Connect/CloudClock.h"

namespace KestuEngine::CloudWebService
{
namespace
{
// The live timers, for NotifyClockMoved. Taken before any timer's own lock.
std::mutex s_TimersLock;
std::set<CloudRetryTimer*> s_Timers;

// The longest single sleep: a deadline far off is looked at again after it,
// so a start-up clock that drifts from the steady clock is followed.
constexpr double kLongestSleepSeconds = 3600.0;
} // namespace

CloudRetryTimer::CloudRetryTimer()
{
    m_Thread.SetName("Retry Timer");
    std::lock_guard<std::mutex> guard(s_TimersLock);
    s_Timers.insert(this);
}

CloudRetryTimer::~CloudRetryTimer()
{
    {
        std::lock_guard<std::mutex> guard(s_TimersLock);
        s_Timers.erase(this);
    }
    Cancel();
}

void CloudRetryTimer::ArmAt(double deadline, Call call, void* userData)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // A cancel under way wins: what it stops stays stopped.
    if (m_Quit)
        return;
    m_Deadline = deadline;
    m_Call = call;
    m_UserData = userData;
    m_Armed = true;
    if (!m_Started)
    {
        m_Thread.Run(&CloudRetryTimer::Run, this);
        m_Started = true;
    }
    m_Changed.notify_all();
}

void CloudRetryTimer::Cancel()
{
    bool started = false;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Armed = false;
        m_Quit = true;
        started = m_Started;
        m_Changed.notify_all();
    }
    // Joined even when it has already left its loop.
    if (started)
        m_Thread.WaitForExit(false);
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Started = false;
    m_Quit = false;
}

bool CloudRetryTimer::IsArmed() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Armed;
}

uint64_t CloudRetryTimer::GetCallCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Calls;
}

void CloudRetryTimer::NotifyClockMoved()
{
    std::lock_guard<std::mutex> guard(s_TimersLock);
    for (CloudRetryTimer* timer : s_Timers)
        timer->Wake();
}

void CloudRetryTimer::Wake()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Changed.notify_all();
}

void* CloudRetryTimer::Run(void* self)
{
    static_cast<CloudRetryTimer*>(self)->Loop();
    return nullptr;
}

void CloudRetryTimer::Loop()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_Quit)
    {
        if (!m_Armed)
        {
            m_Changed.wait(lock);
            continue;
        }
        const double remaining = m_Deadline - CurrentSecondsSinceStartup();
        if (remaining > 0.0)
        {
            m_Changed.wait_for(lock, std::chrono::duration<double>(std::min(remaining, kLongestSleepSeconds)));
            continue;
        }
        m_Armed = false;
        const Call call = m_Call;
        void* const userData = m_UserData;
        ++m_Calls;
        lock.unlock();
        call(userData);
        lock.lock();
    }
}
} // namespace KestuEngine::CloudWebService
