#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Time/TimeManager.h"

// Before the global managers exist every time reads 0.

float TimeBindings::get_deltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float TimeBindings::get_unscaledTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetUnscaledTime() : 0.0f;
}

float TimeBindings::get_unscaledDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f;
}

int32_t TimeBindings::get_frameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float TimeBindings::get_realtimeSinceStartup()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? static_cast<float>(time->GetRealtime()) : 0.0f;
}
