#pragma once
#include <cstdint>

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

namespace Kestu
{
class Component;
}

// Cycles of a looping clip one window visits at most: a window of absurd
// length over a clip of absurdly short length stays bounded.
constexpr int64_t kMaxEventCyclesPerWindow = 100000;

// One clip that played in a frame and the span of its playback time that
// the frame covered, as the clip playables collect them for the animator.
struct ClipEventWindow
{
    AnimationClip* clip = nullptr;
    float toTime = 0.0f;   // reached in this frame
    float fromTime = 0.0f; // at the start of this frame
    AnimatorStateInfo stateInfo = {};
    AnimatorClipInfo clipInfo;
    float speed = 1.0f;    // a set sign bit means backwards playback
    uint8_t fireFlag = 0;  // 0 skips an event at time 0 in the last of several cycles
};

// Calls visit(event) for each of the clip's events that playback passed in
// the window, repetitions of a looping clip included, in firing order. A
// forward window includes its end and excludes its start; a backward one
// likewise from its higher time down. A looping clip of length 0 or less
// counts as one cycle.
template <class Visit>
void ForEachEventInWindow(const AnimationClip& clip, const ClipEventWindow& window, Visit visit);

// Fires the clip's events in the window on the receiver's game object.
// Main thread.
void FireAnimationEvents(const AnimationClip& clip, const ClipEventWindow& window, Kestu::Component& receiver);

// Calls the event's function on every script of the receiver's game object
// that has a method of that name, with the one argument its parameter asks
// for; a parameter of another kind is reported once per script and event.
// Immediate destruction is refused during each call. Main thread.
void DispatchAnimationEvent(AnimationEvent& event, Kestu::Component& receiver, Object* stateSender, const AnimatorStateInfo* stateInfo,
                            const AnimatorClipInfo* clipInfo);

// Fills the managed AnimationEvent record from the event during a dispatch.
void ConvertAnimationEventToScripting(const AnimationEvent& event, ScriptingObjectPtr record);

// The cycles of a window ending at toTime on a clip of the length: 1 unless
// the clip loops and the window ends past its first cycle; 0 fires nothing.
int64_t AnimationEventCycleCount(float toTime, float length, bool loops);

// floor(value) held to [lowest, highest] before it becomes an integer, so a
// quotient of event times far out of any cycle count (or NaN, which gives
// whenNaN) never reaches an out-of-range conversion.
inline int64_t FloorInRange(double value, int64_t lowest, int64_t highest, int64_t whenNaN)
{
    if (std::isnan(value))
        return whenNaN;
    const double floored = std::floor(value);
    if (floored <= static_cast<double>(lowest))
        return lowest;
    if (floored >= static_cast<double>(highest))
        return highest;
    return static_cast<int64_t>(floored);
}

template <class Visit>
void ForEachEventInWindow(const AnimationClip& clip, const ClipEventWindow& window, Visit visit)
{
    const float t = window.toTime;
    const float p = window.fromTime;
    if (t == p)
        return;
    const dynamic_array<AnimationEvent>& events = clip.m_Events;
    if (events.empty())
        return;
    const float length = clip.GetClipLength();
    const int64_t cycles = AnimationEventCycleCount(t, length, clip.GetLoopTime());
    if (cycles < 1)
        return;
    float latest = events[0].time;
    for (const AnimationEvent& event : events)
        latest = std::max(latest, event.time);
    const int64_t n = static_cast<int64_t>(events.size());
    if (p < t)
    {
        if (std::signbit(window.speed))
            return;
        // Cycles whose every event lies at or before the window's start fire nothing.
        int64_t first = 0;
        if (cycles > 1)
            first = FloorInRange((static_cast<double>(p) - latest) / length, 0, cycles - 1, 0);
        const int64_t last = std::min(cycles, first + kMaxEventCyclesPerWindow);
        for (int64_t i = first; i < last; ++i)
        {
            const float offset = length * static_cast<float>(i);
            for (int64_t j = 0; j < n; ++j)
            {
                const AnimationEvent& event = events[static_cast<size_t>(j)];
                if (i == cycles - 1 && cycles >= 2 && window.fireFlag == 0 && event.time == 0.0f)
                    continue;
                const float tau = offset + event.time;
                if (p < tau && tau <= t)
                    visit(event);
                if (t < tau)
                    break;
            }
        }
    }
    else
    {
        // Later cycles only move the events further down, below the window.
        int64_t last = cycles;
        if (cycles > 1)
            last = FloorInRange((static_cast<double>(latest) - t) / length, -1, cycles - 1, cycles - 1) + 1;
        last = std::min(last, kMaxEventCyclesPerWindow);
        for (int64_t i = 0; i < last; ++i)
        {
            const float offset = length * static_cast<float>(i);
            for (int64_t j = n - 1; j >= 0; --j)
            {
                const AnimationEvent& event = events[static_cast<size_t>(j)];
                const float tau = event.time - offset;
                if (tau < p && t <= tau)
                    visit(event);
                if (t >= tau)
                    break;
            }
        }
    }
}
