/*
 * Turns start-up-clock readings into a frame clock and a fixed clock, and keeps in m_ActiveTime a
 * copy of the one in force. Update moves the frame clock; StepFixedTime, called until it returns
 * false, then lets the fixed clock catch up in equal steps. m_ZeroTime ties real time to the
 * scaled frame clock and moves with each step, while m_RealZeroTime stays put between resets and
 * yields unscaled time.
 */
#include "Runtime/Time/TimeManager.h"

#include <cmath>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Time/StartupClock.h"
#include "Runtime/Time/TimeLimits.h"

namespace
{
constexpr TimeHolder kZeroClock = {0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Zero and negative deltas also give 1, so a time scale of 0 causes no division by zero.
float InverseOf(float delta)
{
    return delta > kInverseDeltaFloor ? 1.0f / delta : 1.0f;
}
}

TimeManager::TimeManager(MemoryLabel label)
    : GlobalGameManager(label),
      m_FixedTime(kZeroClock),
      m_DynamicTime(kZeroClock),
      m_ActiveTime(kZeroClock),
      m_FirstFrame(true),
      m_NominalStepPending(true),
      m_FirstFixedFrame(true),
      m_FrameCounter(0),
      m_RenderFrameCounter(0),
      m_ZeroTime(0.0),
      m_RealZeroTime(0.0),
      m_LevelLoadOffset(0.0),
      // Reset or the loaded data set these; defaults meanwhile rather than zeros.
      m_TimeScale(1.0f),
      m_MaximumTimestep(kDefaultMaximumTimestep),
      m_MaximumParticleTimestep(kDefaultMaximumParticleTimestep)
{
    // Must precede ResetTime, which divides by this step; kZeroClock left it at 0.
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    ResetTime();
}

TimeManager::~TimeManager() = default;

// Loading writes only the step itself, so the values derived from it are rebuilt here.
void TimeManager::AwakeAfterLoad(int)
{
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
}

// The fixed step is clamped first because both maximums are then raised to at least its value: a
// step of 0.5 lifts a maximum of 1/3 to 0.5.
void TimeManager::CheckConsistency()
{
    float& timestep = m_FixedTime.m_DeltaTime;
    // NaN fails both tests below; it must not survive into the clocks.
    if (!(timestep >= kMinimumFixedTimestep))
        timestep = kMinimumFixedTimestep;
    if (timestep > kMaximumFixedTimestep)
        timestep = kMaximumFixedTimestep;
    // Written so that a NaN maximum is raised too.
    if (!(m_MaximumTimestep >= timestep))
        m_MaximumTimestep = timestep;
    if (!(m_MaximumParticleTimestep >= timestep))
        m_MaximumParticleTimestep = timestep;
}

void TimeManager::Reset()
{
    GlobalGameManager::Reset();
    m_FixedTime.m_DeltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::SetFixedDeltaTime(float timestep)
{
    m_FixedTime.m_DeltaTime = timestep;
    AwakeAfterLoad(0);
}

void TimeManager::ResetTime()
{
    TimeHolder& d = m_DynamicTime;
    d.m_CurFrameTime = d.m_LastFrameTime = d.m_UnscaledTime = 0.0;
    d.m_DeltaTime = d.m_UnscaledDeltaTime = kNominalFrameStep;
    d.m_InvDeltaTime = 1.0f / kNominalFrameStep;
    d.m_SmoothDeltaTime = 0.0f;
    d.m_SmoothingWeight = 0.0f;

    TimeHolder& f = m_FixedTime;
    f.m_CurFrameTime = f.m_LastFrameTime = f.m_UnscaledTime = 0.0;
    f.m_UnscaledDeltaTime = f.m_DeltaTime;
    f.m_InvDeltaTime = 1.0f / f.m_DeltaTime;

    m_ActiveTime = m_DynamicTime;
    m_FirstFrame = true;
    m_NominalStepPending = true;
    m_FirstFixedFrame = true;
    m_FrameCounter = 0;
    m_RenderFrameCounter = 0;

    const double now = GetTimeSinceStartup();
    m_ZeroTime = now;
    m_RealZeroTime = now;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::Update()
{
    TimeHolder& d = m_DynamicTime;
    ++m_FrameCounter;
    ++m_RenderFrameCounter;

    const double now = GetTimeSinceStartup();
    const double real = now - m_RealZeroTime;
    d.m_UnscaledDeltaTime = static_cast<float>(real - d.m_UnscaledTime);
    d.m_UnscaledTime = real;

    // Only the counters and unscaled time move in this frame. The nominal step stays pending for
    // the next Update, so time spent loading never enters the scaled clock.
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    const double t0 = d.m_CurFrameTime;
    double t;
    const bool nominal = m_NominalStepPending;
    if (nominal)
    {
        t = t0 + static_cast<double>(m_TimeScale * kNominalFrameStep);
    }
    else
    {
        // Real time since the last step. If that step ended at now 10 with t 4, m_ZeroTime is 6;
        // at now 10.05 this gives 0.05, and scale 0.5 moves t to 4.025.
        const double elapsed = (now - m_ZeroTime) - t0;
        if (elapsed > static_cast<double>(m_MaximumTimestep))
            t = t0 + static_cast<double>(m_MaximumTimestep * m_TimeScale);
        else if (elapsed < static_cast<double>(kMinimumFrameStep))
            t = t0 + static_cast<double>(m_TimeScale * kMinimumFrameStep);
        else if (std::fabs(m_TimeScale - 1.0f) <= kUnitTimeScaleTolerance)
            t = now - m_ZeroTime; // exact, so no drift builds up at scale 1
        else
            t = t0 + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale);
    }

    const float delta = static_cast<float>(t - t0);
    d.m_InvDeltaTime = InverseOf(delta);

    // The weight runs 0.2, 0.36, 0.488 and on towards 1, so the new delta's share falls from 1
    // through 0.56 towards 0.2. The first delta thus replaces the old average outright.
    const float weight = d.m_SmoothingWeight * (1.0f - kSmoothingFactor) + kSmoothingFactor;
    d.m_SmoothingWeight = weight;
    const float share = kSmoothingFactor / weight;
    d.m_SmoothDeltaTime = delta * share + d.m_SmoothDeltaTime * (1.0f - share);

    d.m_LastFrameTime = t0;
    d.m_CurFrameTime = t;
    d.m_DeltaTime = delta;
    m_ActiveTime = d;

    // The next frame measures real time from this frame onward.
    m_ZeroTime = now - t;

    // Clearing the weight makes the next measured delta restart the smoothing, so the nominal one
    // leaves no trace in it.
    if (nominal)
    {
        m_NominalStepPending = false;
        d.m_SmoothingWeight = 0.0f;
    }
}

// With a step of 0.02 and the frame clock at 0.05, a reset fixed clock runs at 0, 0.02 and 0.04,
// then returns false. The first step runs without advancing the clock, even when no full step is
// due.
bool TimeManager::StepFixedTime()
{
    TimeHolder& f = m_FixedTime;
    const TimeHolder& d = m_DynamicTime;
    const double next = f.m_CurFrameTime + static_cast<double>(f.m_DeltaTime);
    if (next <= d.m_CurFrameTime)
    {
        f.m_LastFrameTime = f.m_CurFrameTime;
        if (!m_FirstFixedFrame)
        {
            f.m_CurFrameTime = next;
            // Scale 0 would divide by zero, so unscaled time then stands still. At scale 0.5, a
            // step 0.1 behind the frame clock lies 0.2 real seconds back.
            if (m_TimeScale != 0.0f)
            {
                // Back-dated to the real moment at which the step's time was reached.
                const double unscaled = d.m_UnscaledTime + (next - d.m_CurFrameTime) / static_cast<double>(m_TimeScale);
                f.m_UnscaledDeltaTime = static_cast<float>(unscaled - f.m_UnscaledTime);
                f.m_UnscaledTime = unscaled;
            }
        }
    }
    else if (m_FirstFixedFrame)
    {
        f.m_LastFrameTime = f.m_CurFrameTime;
    }
    else
    {
        m_ActiveTime = d;
        return false;
    }
    m_ActiveTime = f;
    m_FirstFixedFrame = false;
    return true;
}

// Must keep the same condition as StepFixedTime.
bool TimeManager::NeedsFixedStep() const
{
    return m_FixedTime.m_CurFrameTime + static_cast<double>(m_FixedTime.m_DeltaTime) <= m_DynamicTime.m_CurFrameTime || m_FirstFixedFrame;
}

// The frame clock runs on; the offset alone makes time since load start at 0.
void TimeManager::DidLoadLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrame = true;
    m_NominalStepPending = true;
}

// Reads the clock on each call, so it advances within a frame, unlike m_UnscaledTime.
double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_RealZeroTime;
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetGameManager(kManagerSlotTimeManager));
}

// Call only once the manager exists; the pointer is not checked.
TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

KESTU_IMPLEMENT_TRANSFER(TimeManager)
KESTU_REGISTER_NATIVE_CLASS(TimeManager);
