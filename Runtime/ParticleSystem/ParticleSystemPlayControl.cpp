/*
 * Moves a particle system between playing, paused, stopped and culled, and simulates spans of time
 * on demand. Play, Stop and Pause set flags in the runtime state and add the system to the manager
 * or take it out; needsRestart decides whether the next Play starts over or continues. Simulate
 * runs updates directly through UpdateOnce, and on a restart ComputePrewarm chooses how much time
 * has to be stepped. The script entry points sync the jobs, then walk the transform hierarchy with
 * one shared list of sub-emitters, so that a listed sub-emitter is driven through its owner.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"

namespace
{
// Flags of Simulate. Bit 1 means something else to Update, where it is kParticleUpdateProcedural,
// so the two sets of flags must not be mixed.
constexpr uint32_t kSimulateFixedStep = 1u << 0;
constexpr uint32_t kSimulateRestart = 1u << 1;
// StopHierarchy treats every other stop behaviour as a stop of the emission alone.
constexpr int32_t kStopAndClear = 0;

// Culling and stopping compare times taken from this clock; without a manager it stands at 0.
double CurrentTime()
{
    const ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    return manager != nullptr ? manager->GetCurrentTime() : 0.0;
}

uint32_t NextSeed()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    return manager != nullptr ? manager->NextRandom() : 0u;
}


void ListedSubEmitters(const ParticleSystem& system, SubEmitterList& list) { ListSubEmitters(system.GetModules().sub, list); }


ParticleSystem* SystemOf(Transform& transform) { return transform.GetGameObject().QueryComponent<ParticleSystem>(); }

// The largest sum of the maximum counts of a burst and the later bursts that
// fire while its particles may still live (the scan stops at the first outside).
double LargestBurstOverlap(const EmissionModule& emission, float lifetime)
{
    double largest = 0.0;
    for (int i = 0; i < emission.BurstsInUse(); ++i)
    {
        double sum = 0.0;
        // The break at the first late burst relies on bursts sorted by time. With a lifetime of 2,
        // bursts at 0, 1 and 4 with maxima 10, 20 and 5 give sums of 30, 20 and 5, so 30 is
        // returned. A negative maximum counts as 0.
        for (int j = i; j < emission.BurstsInUse() && emission.m_Bursts[j].time <= emission.m_Bursts[i].time + lifetime; ++j)
            sum += std::max(emission.m_Bursts[j].maxCount, 0);
        largest = std::max(largest, sum);
    }
    return largest;
}
} // namespace

// Upper estimate of the particles alive at once: lifetime times rate, plus the worst burst
// overlap, capped by the reserve limit and the system's own maximum. The result is rounded up to a
// multiple of 32: a lifetime of 5 at a rate of 10 without bursts gives 50, then 64.
size_t ParticleSystem::EstimateCapacity() const
{
    const ParticleModuleSet& m = *m_Modules;
    const float lifetime = std::max(GetValueRange(m.initial.startLifetime).max, 0.0f);
    // Both rates are added as if the emitter covered one unit of distance per second; it is an
    // estimate for reserving, not a limit on emission.
    const float rate = std::max(GetValueRange(m.emission.rateOverTime).max, 0.0f) + std::max(GetValueRange(m.emission.rateOverDistance).max, 0.0f);
    double estimate = std::ceil(static_cast<double>(lifetime) * rate) + LargestBurstOverlap(m.emission, lifetime);
    const int32_t budget = std::clamp(m.initial.maxNumParticles, 0, InitialModule::kMaxParticlesCap);
    estimate = std::min({estimate, static_cast<double>(kParticleMaxReservedEstimate), static_cast<double>(budget)});
    const size_t count = static_cast<size_t>(std::max(estimate, 0.0));
    return (count + 31) & ~size_t{31};
}

// Wakes the modules of this system and of its listed sub-emitters, each with its own system's
// seed, so that a fixed seed repeats the same run.
void ParticleSystem::RestartModules()
{
    AwakeModules(*m_Modules, m_MainSettings->randomSeed);
    SubEmitterList list;
    ListedSubEmitters(*this, list);
    for (ParticleSystem* subEmitter : list.systems)
        AwakeModules(subEmitter->GetModules(), subEmitter->GetMainSettings().randomSeed);
}

void ParticleSystem::Play(bool allowPrewarm)
{
    // An inactive or detached system keeps its state untouched, needsRestart included.
    if (m_GameObject == nullptr || !m_GameObject->IsActive())
        return;
    ParticleRuntimeState& state = *m_State;
    ParticleMainSettings& settings = *m_MainSettings;
    m_Particles->Reserve(EstimateCapacity());
    if (state.isSubEmitter)
    {
        // The restart itself happens in the parent's update.
        if (IsPlaying())
            return;
        // A sub-emitter is just marked here and given to the manager. The seed is drawn now so
        // that the later restart already finds it.
        state.playState = kParticlePlaying;
        state.needsRestart = true;
        AddToManager();
        if (settings.autoRandomSeed)
            settings.randomSeed = NextSeed();
        return;
    }
    if (state.needsRestart)
    {
        if (settings.autoRandomSeed)
            settings.randomSeed = NextSeed();
        state.playState = kParticlePlaying;
        // The delay is evaluated from the seed, so the same seed waits equally long. A prewarmed
        // system starts in the middle of its life and draws no delay. Simulate calls back into
        // Play with allowPrewarm false, which ends the recursion there.
        if (!settings.prewarm)
            state.startDelayLeft = settings.startDelay.Evaluate(0.0f, ParticleRandomFromSeed(settings.randomSeed));
        else if (allowPrewarm && settings.looping)
            Simulate(kSimulateRestart | kSimulateFixedStep, 0.0f);
        // Simulate leaves the system paused and its clock advanced, so the start values are set
        // after it. A prewarm of a looping system ends on a cycle boundary, which is why 0 is the
        // right cycle time.
        state.cycleTime = 0.0f;
        state.cullingBlocked = false;
        state.procedural = IsProcedural();
        state.accumulatedTime = 0.0f;
        // Carry and random stream start afresh from the seed; a leftover carry would shift the
        // first emissions of the new run.
        state.emission = ParticleEmissionState();
        state.emission.random.SetSeed(settings.randomSeed);
        RestartModules();
        // Restarted: the next Play continues unless a Stop asks again.
        state.needsRestart = false;
    }
    state.playState = kParticlePlaying;
    state.emissionStopped = false;
    state.resetEmitterVelocity = true;
    if (state.culled && state.procedural && !state.cullingBlocked)
    {
        // Still unseen: the renderer gets the bounds its next cull tests.
        if (ParticleSystemRenderer* renderer = FindRenderer())
        {
            UpdateTransformInfo();
            Matrix4x4f::InvertAffine(state.emitterMatrix, state.inverseEmitterMatrix);
            renderer->SetParticleBounds(GetWorldBounds());
            renderer->BoundsChanged();
        }
        // Culling again while already culled moves cullTime to now, so the later catch-up covers
        // the time from this Play on.
        Cull();
    }
    else
        AddToManager();
}

// Sets up a restart for the next Play. With stopEmittingOnly the play state stays as it is while
// particles live or emissions are pending; with neither left, the system is cleared and stopped at
// once.
void ParticleSystem::Stop(bool stopEmittingOnly)
{
    m_State->needsRestart = true;
    m_State->emissionStopped = true;
    m_State->stopTime = CurrentTime();
    // Live particles finish their lives.
    if (stopEmittingOnly && (m_Particles->Count() > 0 || !m_State->pendingEmissions.empty()))
        return;
    ClearAndSettle();
}

// Clearing needsRestart makes the next Play continue from here, even when a Stop had asked for a
// restart.
void ParticleSystem::Pause()
{
    m_State->playState = kParticlePaused;
    m_State->needsRestart = false;
    RemoveFromManager();
}

void ParticleSystem::Clear()
{
    m_Particles->Resize(0);
    // The trigger lists and inside bits describe the particles just removed, so they have to go
    // together with them.
    for (dynamic_array<int32_t>& list : m_Particles->triggerLists)
        list.resize_uninitialized(0);
    m_Particles->triggerInsideBits.reset_all();
    m_State->pendingEmissions.clear();
    m_State->cullTime = 0.0;
    m_State->stopTime = 0.0;
}

void ParticleSystem::ClearAndSettle()
{
    Clear();
    // Clearing alone does not stop a system: without emissionStopped it stays in its play state
    // and goes on emitting. The bounds are recomputed last, from the emptied buffer.
    if (m_State->emissionStopped)
    {
        m_State->playState = kParticleStopped;
        m_Modules->lights.RecycleLights();
    }
    m_State->accumulatedTime = 0.0f;
    ComputeBounds();
}

// One whole update outside the manager's frame. The main-thread preparation fills what Update
// reads, and PostUpdate must follow it, so the order is fixed.
void ParticleSystem::UpdateOnce(uint32_t flags, float t)
{
    ParticleUpdateData data(*this);
    PrepareMainThread();
    PrepareModulesOnMainThread(*this, data);
    Update(data, flags, 0, t);
    PostUpdate();
}

// Advances the system by t and leaves it paused. Without the restart flag it steps on from the
// present state; with it, the system is reset, the needed lead-in is computed and then stepped.
void ParticleSystem::Simulate(uint32_t flags, float t)
{
    ParticleRuntimeState& state = *m_State;
    // The mask matters: kSimulateRestart shares its bit with kParticleUpdateProcedural, and passed
    // on to Update it would switch on procedural recording.
    const uint32_t stepFlags = flags & kSimulateFixedStep;
    if ((flags & kSimulateRestart) == 0)
    {
        state.playState = kParticlePlaying;
        UpdateOnce(stepFlags, t);
    }
    else
    {
        RestartModules();
        // Same marks as a Stop. The stopped play state set by ClearAndSettle lets Play get past
        // its early return for a playing sub-emitter, and needsRestart sends other systems through
        // the full restart.
        state.needsRestart = true;
        state.emissionStopped = true;
        state.stopTime = CurrentTime();
        ClearAndSettle();
        Play(false);
        // When true, the whole time goes through ComputePrewarm in one update. A looping system
        // with t above 0 instead gets its lead-in for time 0 first and then a second update of t.
        const bool skip = t == 0.0f || !m_MainSettings->looping;
        float u = 0.0f;
        if (skip)
        {
            u = t;
            if (state.cycleTime == 0.0f)
            {
                const float delay = state.startDelayLeft;
                // The start delay is used up before any particle time: a delay of 2 and t of 5
                // leave no delay and 3 to simulate, while t of 1 leaves a delay of 1 and nothing
                // to simulate.
                state.startDelayLeft = std::max(delay - t, 0.0f);
                u = std::max(t - delay, 0.0f);
            }
        }
        float first = 0.0f;
        if (!ComputePrewarm(first, u))
        {
            // There is nothing to show at that time, or it cannot be computed, so the system ends
            // cleared and stopped rather than paused.
            state.needsRestart = true;
            state.emissionStopped = true;
            state.stopTime = CurrentTime();
            ClearAndSettle();
            RefreshSubEmitterBounds();
            return;
        }
        // A procedural system records the span and creates its particles at the end.
        const uint32_t procedural = state.procedural && !state.cullingBlocked ? kParticleUpdateProcedural : 0u;
        UpdateOnce(stepFlags | procedural, first);
        if (!skip)
            UpdateOnce(stepFlags, t);
    }
    // Out of the manager the result stays frozen, and without needsRestart a following Play
    // carries on from the simulated time.
    state.playState = kParticlePaused;
    state.needsRestart = false;
    RemoveFromManager();
    RefreshSubEmitterBounds();
}

void ParticleSystem::RefreshSubEmitterBounds()
{
    // Sub-emitters filled by the simulated span get their bounds too.
    if (m_Modules->sub.enabled)
    {
        SubEmitterList list;
        ListedSubEmitters(*this, list);
        for (ParticleSystem* subEmitter : list.systems)
            if (subEmitter != this)
                subEmitter->ComputeBounds();
    }
}

// Finds how far back stepping must begin for every particle alive at time t to exist, sets
// cycleTime to that point and returns the time to step in firstTime. False means that the system
// is over by then or that the numbers are too large.
bool ParticleSystem::ComputePrewarm(float& firstTime, float t)
{
    const ParticleMainSettings& settings = *m_MainSettings;
    ParticleRuntimeState& state = *m_State;
    // The step the fixed-step updates take.
    const float fixedStep = StepSize(0.0f, true, false);
    const float lifetime = GetValueRange(m_Modules->initial.startLifetime).max;
    const float duration = settings.lengthInSec;
    firstTime = 0.0f;
    // A one-shot system has emitted its last particle and outlived it by this time.
    if (!settings.looping && lifetime + duration < t)
        return false;
    const float chain = m_Modules->sub.enabled ? LongestSubEmitterChain(lifetime) : 0.0f;
    const float longest = std::max(lifetime, chain);
    const float r = std::fmod(t, fixedStep);
    float skip = t - longest - r;
    // The remainder r goes into the stepped part, so the skipped part is a whole number of fixed
    // steps.
    firstTime = r + longest;
    if (!settings.prewarm)
    {
        // Without prewarm nothing exists before time 0: for t of 1 and a longest life of 3, just 1
        // is stepped and nothing is skipped.
        skip = std::max(skip, 0.0f);
        firstTime = std::min(firstTime, t);
    }
    // Converts simulated time into update time; the floor keeps a speed of 0 from dividing by
    // zero.
    firstTime /= std::max(settings.simulationSpeed, 0.001f);
    const bool behind = skip < 0.0f;
    // A negative skip is moved forward by whole cycles. With t of 0, a life of 3 and a duration of
    // 5, skip is -3 and m is 2: stepping 3 from cycle time 2 ends at 5, the start of a cycle.
    float m = behind ? skip + duration * std::ceil(-skip / duration) : skip;
    const float total = std::fabs(skip) + m;
    state.cycleTime = std::fmod(m, duration);
    // In floats a large enough sum no longer grows by one step, and the counting loop below would
    // not end. The negated comparisons also catch NaN.
    if (!(fixedStep + total > total) || !(fixedStep + m > m))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.", GetInstanceID());
        return false;
    }
    // The skipped span only evolves the carry; a system that does not loop keeps none.
    ParticleEmissionState counted;
    counted.random.SetSeed(settings.randomSeed);
    const EmissionModule& emission = m_Modules->emission;
    // The counts are thrown away; what matters is the fraction left in counted.carry. The small
    // margin keeps rounding from adding a step at the end.
    if (settings.looping && emission.enabled)
        for (; m + 0.0001f < total; m += fixedStep)
        {
            const float from = std::fmod(m, duration), to = std::fmod(m + fixedStep, duration);
            emission.CountOverDistance(counted, Vector3f(0.0f, 0.0f, 0.0f), from, fixedStep, duration);
            uint32_t rate = 0;
            emission.CountOverTime(counted, rate, from, to, duration);
        }
    // When behind, the counted span is the one about to be stepped, so its complement is the
    // starting value: a carry of 0.3 gives 0.7001.
    state.emission.carry = (behind ? 1.0f - counted.carry : counted.carry) + 0.0001f;
    return true;
}

namespace
{
// Depth-first search for the latest time at which a particle below this system can still live,
// with time as the sum so far. Lifetimes of 2, 3 and 1 along a chain give 5, then 6. Without
// sub-emitters the result is 0, so the caller takes the maximum with its own lifetime.
float LongestChainBelow(const ParticleSystem& system, float time, dynamic_array<const ParticleSystem*>& path)
{
    if (!system.GetModules().sub.enabled)
        return 0.0f;
    path.push_back(&system);
    SubEmitterList list;
    ListSubEmitters(system.GetModules().sub, list);
    float longest = 0.0f;
    for (const ParticleSystem* below : list.systems)
    {
        // The edge back into the path would make the chain endless.
        if (below == nullptr || std::find(path.begin(), path.end(), below) != path.end())
            continue;
        const float reached = time + GetValueRange(below->GetModules().initial.startLifetime).max;
        longest = std::max({longest, reached, LongestChainBelow(*below, reached, path)});
    }
    // The path holds the current branch alone, so a system reached over two branches is measured
    // on both.
    path.pop_back();
    return longest;
}
} // namespace

float ParticleSystem::LongestSubEmitterChain(float time) const
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    return LongestChainBelow(*this, time, path);
}

// Judges by the clock whether anything could still be alive, without stepping: a one-shot system
// ends after its length plus lifetime, a stopped one a lifetime after the stop.
bool ParticleSystem::IsAliveAt(double time) const
{
    const ParticleMainSettings& settings = *m_MainSettings;
    const ParticleRuntimeState& state = *m_State;
    const double lifetime = m_Modules->initial.startLifetime.GetScalar();
    if (!settings.looping && time - state.cullTime + state.cycleTime > settings.lengthInSec + lifetime)
        return false;
    return !(state.emissionStopped && time - state.stopTime > lifetime);
}

bool ParticleSystem::IsPlaying() const
{
    // A culled system gets no updates that could end it, so its play state may be out of date and
    // the clock has to confirm it.
    if (!m_State->culled)
        return m_State->playState == kParticlePlaying;
    return IsAliveAt(CurrentTime()) && m_State->playState == kParticlePlaying;
}

void ParticleSystem::PlayAsSubEmitter()
{
    if (m_GameObject == nullptr || !m_GameObject->IsActive())
        return;
    if (!IsPlaying())
    {
        // Unlike Play, this neither reserves, reseeds nor restarts, and the system runs with its
        // own emission marked as stopped.
        m_State->playState = kParticlePlaying;
        m_State->emissionStopped = true;
        AddToManager();
    }
}

ParticleSystemRenderer* ParticleSystem::FindRenderer() const
{
    return m_GameObject != nullptr ? m_GameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
}

void ParticleSystem::TryCull()
{
    // Only a renderer in the renderer scene is ever seen again, and only a
    // procedural system can catch up in one go.
    const ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer == nullptr || renderer->GetSceneHandle() == kInvalidSceneHandle)
        return;
    if (!m_State->culled && m_State->procedural && !m_State->cullingBlocked)
        Cull();
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    // cullTime is where CatchUpAfterCulling begins its span, so it is taken as the system leaves
    // the manager.
    m_State->culled = true;
    m_State->cullTime = CurrentTime();
    RemoveFromManager();
}

void ParticleSystem::CatchUpAfterCulling()
{
    ParticleRuntimeState& state = *m_State;
    if (!state.culled)
        return;
    // Cleared first, so that IsPlaying below looks at the play state alone; whether the system
    // outlived the gap is tested separately.
    state.culled = false;
    if (!IsPlaying() || !IsWorldPlaying())
        return;
    const double now = CurrentTime();
    if (!IsAliveAt(now))
    {
        state.needsRestart = true;
        state.emissionStopped = true;
        state.stopTime = now;
        ClearAndSettle();
        return;
    }
    const bool emissionStopped = state.emissionStopped;
    const double stopTime = state.stopTime;
    const double cullTime = state.cullTime;
    const auto span = [this](double seconds) {
        // A looping system repeats, so whole cycles are dropped: 12 seconds at a length of 5
        // become 2.
        return static_cast<float>(m_MainSettings->looping ? std::fmod(seconds, static_cast<double>(m_MainSettings->lengthInSec)) : seconds);
    };
    if (stopTime > cullTime)
    {
        // Stopped while unseen: culled at 10, stopped at 12 and seen at 15 means 2 seconds with
        // emission and 3 without.
        state.emissionStopped = false;
        Simulate(kSimulateFixedStep, span(stopTime - cullTime));
        state.emissionStopped = true;
        Simulate(kSimulateFixedStep, span(now - stopTime));
    }
    else if (now - cullTime > 0.0)
        Simulate(kSimulateFixedStep, span(now - cullTime));
    // Simulate left the system paused and outside the manager. Play brings it back but clears
    // emissionStopped, so the saved values are restored afterwards.
    Play(true);
    state.emissionStopped = emissionStopped;
    state.stopTime = stopTime;
}

void ParticleSystem::PlayHierarchy(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& visited)
{
    if (ParticleSystem* system = SystemOf(transform))
    {
        SubEmitterList list;
        ListedSubEmitters(*system, list);
        // Sub-emitters are noted before the walk goes down to the children, so that one found
        // there is not played on its own.
        for (ParticleSystem* subEmitter : list.systems)
            visited.push_back(subEmitter);
        if (!ContainsSystem(visited, system))
            system->Play(true);
    }
    if (withChildren)
        for (Transform* child : transform.GetChildren())
            PlayHierarchy(*child, true, visited);
}

void ParticleSystem::PauseHierarchy(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& visited)
{
    if (ParticleSystem* system = SystemOf(transform))
    {
        SubEmitterList list;
        ListedSubEmitters(*system, list);
        for (ParticleSystem* subEmitter : list.systems)
        {
            visited.push_back(subEmitter);
            // Paused here directly, because a sub-emitter may lie outside the walked hierarchy or
            // the children may be left out.
            subEmitter->Pause();
        }
        if (!ContainsSystem(visited, system))
            system->Pause();
    }
    if (withChildren)
        for (Transform* child : transform.GetChildren())
            PauseHierarchy(*child, true, visited);
}

void ParticleSystem::StopHierarchy(Transform& transform, bool withChildren, int32_t stopBehaviour, dynamic_array<ParticleSystem*>& visited)
{
    if (ParticleSystem* system = SystemOf(transform))
    {
        SubEmitterList list;
        ListedSubEmitters(*system, list);
        for (ParticleSystem* subEmitter : list.systems)
        {
            visited.push_back(subEmitter);
            // When emission alone stops, sub-emitters are left running and just marked as visited,
            // so the walk does not stop them either.
            if (stopBehaviour == kStopAndClear)
                subEmitter->Stop(false);
        }
        if (!ContainsSystem(visited, system))
            system->Stop(stopBehaviour != kStopAndClear);
    }
    if (withChildren)
        for (Transform* child : transform.GetChildren())
            StopHierarchy(*child, true, stopBehaviour, visited);
}

namespace
{
template <class Operation>
void FromScript(ParticleSystem& system, Operation operation)
{
    // Jobs may still be working on the particle data that the operation is about to change, so
    // they are synced before anything is touched.
    system.SyncJobs(true);
    Transform* transform = system.GetGameObjectPtr() != nullptr ? system.GetGameObject().QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    dynamic_array<ParticleSystem*> visited(kMemTempAlloc);
    visited.reserve(32);
    operation(*transform, visited);
}
} // namespace

void ParticleSystem::PlayFromScript(bool withChildren)
{
    FromScript(*this, [withChildren](Transform& t, dynamic_array<ParticleSystem*>& visited) { PlayHierarchy(t, withChildren, visited); });
}

void ParticleSystem::PauseFromScript(bool withChildren)
{
    FromScript(*this, [withChildren](Transform& t, dynamic_array<ParticleSystem*>& visited) { PauseHierarchy(t, withChildren, visited); });
}

void ParticleSystem::StopFromScript(bool withChildren, int32_t stopBehaviour)
{
    FromScript(*this, [withChildren, stopBehaviour](Transform& t, dynamic_array<ParticleSystem*>& visited) {
        StopHierarchy(t, withChildren, stopBehaviour, visited);
    });
}
