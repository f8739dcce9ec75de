// Delayed calls are timed by the time manager's clocks; the object model that
// runs them lies below, so the clocks are handed over while the program starts.
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
bool ReadTimeManagerClocks(DelayedCallClocks& clocks)
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return false;
    clocks.fixedTime = time->GetFixedTime().m_CurFrameTime;
    clocks.frameTime = time->GetDynamicTime().m_CurFrameTime;
    clocks.activeTime = time->GetActiveTime().m_CurFrameTime;
    clocks.frameCount = time->GetFrameCount();
    return true;
}

[[maybe_unused]] const bool s_Connected = (SetDelayedCallClockHook(&ReadTimeManagerClocks), true);
}
