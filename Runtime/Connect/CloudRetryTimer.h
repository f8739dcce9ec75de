#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/Threads/Thread.h"

namespace KestuEngine::CloudWebService
{
// One pending call at a time, made when the cloud start-up clock reaches its
// deadline. Its thread sleeps until then (it wakes for nothing else but a new
// deadline, a cancel, or a clock moved by hand), so a wait of minutes costs
// no work in between. The thread starts with the first ArmAt and ends with
// Cancel or destruction. ArmAt and Cancel from any thread but the timer's
// own call, which may arm it again.
class CloudRetryTimer
{
public:
    using Call = void (*)(void* userData);

    CloudRetryTimer();
    ~CloudRetryTimer();
    CloudRetryTimer(const CloudRetryTimer&) = delete;
    CloudRetryTimer& operator=(const CloudRetryTimer&) = delete;

    // Replaces any pending call: call(userData) once the start-up clock
    // reads `deadline` seconds (at once when it already does).
    void ArmAt(double deadline, Call call, void* userData);
    // Drops the pending call and ends the thread, after a call under way;
    // an ArmAt racing with it is dropped too.
    void Cancel();
    bool IsArmed() const;
    // Calls made so far.
    uint64_t GetCallCount() const;

    // A clock replaced for a test does not move by itself: the test calls
    // this after moving it, and every timer looks at its deadline again.
    static void NotifyClockMoved();

private:
    static void* Run(void* self);
    void Loop();
    void Wake();

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    Thread m_Thread;
    bool m_Armed = false;
    // Set by Cancel until its join is done; ArmAt does nothing meanwhile.
    bool m_Quit = false;
    bool m_Started = false;
    double m_Deadline = 0.0;
    Call m_Call = nullptr;
    void* m_UserData = nullptr;
    uint64_t m_Calls = 0;
};
} // namespace KestuEngine::CloudWebService
