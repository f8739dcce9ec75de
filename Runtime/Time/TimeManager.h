#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/GameManager.h"

// One clock. Never serialized.
struct TimeHolder
{
    double m_CurFrameTime;        // current time of this clock, seconds
    double m_LastFrameTime;       // time before the last step
    double m_UnscaledTime;        // real time since the last reset
    float m_DeltaTime;            // length of the last step, scaled
    float m_UnscaledDeltaTime;    // real length of the last step
    float m_SmoothDeltaTime;      // smoothed delta
    float m_SmoothingWeight;      // weight of the bias-corrected smoothing; 0 restarts it
    float m_InvDeltaTime;         // 1 / m_DeltaTime, or 1 for a near-zero delta
};

// Owns the engine's clocks. Once per frame it turns the real time since the
// previous frame into the frame's step (hitches clamped, a nominal step after
// a reset, scene load or pause change, scaled, smoothed), and it drives the
// fixed-step phase: each StepFixedTime either takes one fixed step and makes
// the fixed clock the one everybody reads, or switches back to the frame
// clock and ends the phase. Main thread; readers read the fields directly.
class TimeManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(TimeManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit TimeManager(MemoryLabel label);
    ~TimeManager() override;

    void AwakeAfterLoad(int mode) override;
    // Brings the settings into range.
    void CheckConsistency() override;
    // The default settings; the clocks are not touched.
    void Reset() override;

    // Once per frame, from the first phase of the player loop.
    virtual void Update();

    // Restarts all clocks and counters at the current start-up-clock instant.
    void ResetTime();
    // The fixed-step phase runs its callbacks once per true result.
    bool StepFixedTime();
    // A fixed step is pending; changes nothing.
    bool NeedsFixedStep() const;
    // The next frame steps by the nominal 0.02 x scale; on every pause change.
    void RequestNominalStep() { m_NominalStepPending = true; }
    // A scene load completed.
    void DidLoadLevel();
    // Real time since the last reset (not since process start).
    double GetRealtime() const;

    // What the rest of the engine reads: the active clock, then the others.
    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }
    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetUnscaledDeltaTime() const { return m_ActiveTime.m_UnscaledDeltaTime; }
    float GetUnscaledTime() const { return static_cast<float>(m_ActiveTime.m_UnscaledTime); }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    int32_t GetFrameCount() const { return m_FrameCounter; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCounter; }

    // Settings.
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    // Unchecked: CheckConsistency brings it into range.
    void SetFixedDeltaTime(float timestep);
    float GetTimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    void SetMaximumDeltaTime(float maximum) { m_MaximumTimestep = maximum; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    void SetMaximumParticleTimestep(float maximum) { m_MaximumParticleTimestep = maximum; }

private:
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame;
    bool m_NominalStepPending;
    bool m_FirstFixedFrame;
    int32_t m_FrameCounter;
    int32_t m_RenderFrameCounter;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
};

// The four settings, in this order, as floats.
template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}

// The manager in slot 7; null before the global managers exist.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();
