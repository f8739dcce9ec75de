/*
 * Advances one particle system by a frame. The frame's time is scaled and added to a backlog,
 * which is worked off in steps. A step runs the velocity modules, ages and moves the particles,
 * removes the dead, turns the rest and runs the event modules; timed emission follows, so newborns
 * are placed by their spawn offsets instead of being stepped again. Work that touches each
 * particle alone may be split over job workers, while removal and events stay on the calling
 * thread. In procedural mode the steps only record emission, and the particles are rebuilt
 * afterwards.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Buffers/ParticleGroups.h"
#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Simulation/ParticleStepKernels.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// A bit of the flags passed to Update; when set, the step is the fixed one and not a share of the
// frame's time.
constexpr uint32_t kUpdateFixedStep = 1u << 0;
constexpr float kMinimumStep = 0.00001f;
// At or below this frame time the last emitter velocity is kept, since dividing a small move by a
// tiny time would magnify rounding errors.
constexpr float kMinimumVelocityDelta = 0.0001f;
constexpr float kDefaultFixedStep = 0.02f;
constexpr float kDefaultMaximumStep = 0.03f;
// Age runs as a percentage of the lifetime, whatever that is in seconds, and a particle is dead
// only once it is above 100.
constexpr float kDeadAge = 100.0f;
// Rounds to the next float above 100, so an age held at the cap still compares greater than
// kDeadAge. A cap of exactly 100 would leave particles that never die.
constexpr float kAgeLimit = 100.00001f;
constexpr uint32_t kInheritVelocityStream = 3401255u;

// The most a backlog's long steps may grow to, by how much time is left.

// The longest a particle of the system can live: the top of the start-lifetime range.
float LongestLifetime(const MinMaxCurve& lifetime) { return std::max(GetValueRange(lifetime).max, 0.0f); }

// A span too long to step is cut first: by whole cycles when looping, else to
// the cycle plus the longest life, since nothing born earlier survives.
void LimitSpan(float& accumulated, float step, const ParticleMainSettings& settings, const MinMaxCurve& lifetime)
{
    // The limit is a number of steps times the longest step a backlog may use, so spans below it
    // pass untouched. The sums are in double because a long span in float would lose the small
    // differences.
    const double longest = static_cast<double>(kParticleMaxSimulationSteps) * std::max(step, std::min(settings.lengthInSec, 1.0f));
    if (static_cast<double>(accumulated) <= longest)
        return;
    if (settings.looping)
    {
        // Whole cycles are taken off so the place within the cycle survives. Were the limit 100, a
        // span of 123 with a cycle of 5 would lose ceil(23 / 5) = 5 cycles and become 98.
        const double cycles = std::ceil((static_cast<double>(accumulated) - longest) / settings.lengthInSec);
        const double cut = static_cast<double>(accumulated) - cycles * settings.lengthInSec;
        // When one cycle is longer than the limit, taking off whole cycles can go below zero; the
        // time within the cycle is kept instead.
        accumulated = static_cast<float>(cut >= 0.0 ? cut : std::fmod(static_cast<double>(accumulated), settings.lengthInSec));
    }
    else
        accumulated = std::min(accumulated, settings.lengthInSec + LongestLifetime(lifetime));
}

// Shared by all systems and not atomic, so it must not be changed while an update may be reading
// it.
constinit size_t s_SplitThreshold = kParticleSplitThreshold;

void RunRangesOnJobQueue(void (*run)(void* userData, unsigned index), void* userData, unsigned rangeCount)
{
    JobFence fence;
    ScheduleJobForEach(fence, run, userData, static_cast<int>(rangeCount));
    // Waiting here is what lets the job and the body it points to live on the caller's stack.
    SyncFence(fence);
}

// A replacement must likewise return only after all ranges have run.
constinit ParticleRangeRunner s_RangeRunner = &RunRangesOnJobQueue;

// What the ranges share, read-only while they run. It owns nothing: the body belongs to the
// caller, who stays blocked until the last range is done.
struct RangeJob
{
    const std::function<void(size_t, size_t)>* body;
    size_t count;
    size_t rangeSize;
};

// body over begin .. end in blocks: each block's arrays are still cached when
// the body's later passes read them again.
void RunInBlocks(const std::function<void(size_t, size_t)>& body, size_t begin, size_t end)
{
    for (size_t block = begin; block < end; block += kParticlePassBlock)
        body(block, std::min(block + kParticlePassBlock, end));
}

void RunRange(void* userData, unsigned index)
{
    const RangeJob& job = *static_cast<const RangeJob*>(userData);
    // Only the last range can be cut short by count; the others are full, so the ranges neither
    // overlap nor leave gaps.
    const size_t begin = static_cast<size_t>(index) * job.rangeSize;
    RunInBlocks(*job.body, begin, std::min(begin + job.rangeSize, job.count));
}

// body(begin, end) over 0 .. count: here, or above the threshold in ranges of
// whole groups of four on the job queue, waited for here; either way in
// blocks of whole groups of four. `inOrder` keeps the blocks here, in order,
// for a pass that steps a shared generator.
void ForEachParticleRange(size_t count, const std::function<void(size_t, size_t)>& body, bool inOrder = false)
{
    const ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    // With an ordered pass, few particles, no job queue or a manager that wants jobs inline, the
    // work stays on this thread. A count of 0 also ends here and runs no block.
    if (inOrder || count <= s_SplitThreshold || GetJobQueue() == nullptr || (manager != nullptr && manager->RunsJobsInline()))
    {
        RunInBlocks(body, 0, count);
        return;
    }
    const size_t jobs = CountParticleSplitRanges(count, GetJobWorkerCount());
    // The share per job is rounded up, then up again to a multiple of four, so no group of four is
    // split between workers. For 1000 particles and 3 jobs, 334 becomes 336, giving ranges of 336,
    // 336 and 328.
    const size_t rangeSize = ((count + jobs - 1) / jobs + 3) & ~size_t{3};
    RangeJob job{&body, count, rangeSize};
    // The number of ranges is worked out again from the rounded size, as fewer may be enough: 10
    // particles over 4 jobs give a size of 4 and only 3 ranges.
    s_RangeRunner(&RunRange, &job, static_cast<unsigned>((count + rangeSize - 1) / rangeSize));
}

void KillInBlock(ParticleBuffer& buffer, size_t index, size_t& blockEnd)
{
    // Fills the hole with the block's last particle and shortens the block, not the buffer. The
    // caller must test the same index again, and must hand the shorter length to CompactSpawned in
    // the end.
    --blockEnd;
    if (index != blockEnd)
        buffer.CopyParticle(index, blockEnd);
}

} // namespace

void SetParticleSplitThreshold(size_t particles) { s_SplitThreshold = particles; }
// Null restores the job queue runner, so the pointer can be called without a check.
void SetParticleRangeRunner(ParticleRangeRunner runner) { s_RangeRunner = runner != nullptr ? runner : &RunRangesOnJobQueue; }

size_t CountParticleSplitRanges(size_t count, int workerCount)
{
    // One range more than there are workers, a negative worker count being taken as none. The
    // result is the smallest of this, the number of full-sized ranges in count, and the fixed
    // maximum, and it is at least 1, so callers may divide by it.
    const size_t threads = static_cast<size_t>(std::max(workerCount, 0)) + 1;
    const size_t bySize = std::max<size_t>(count / static_cast<size_t>(kParticleSplitRange), 1);
    return std::min({threads, bySize, kParticleMaxSplitRanges});
}

void ParticleSystem::ConsumeStartDelay(float& delay, float& t)
{
    if (delay <= 0.0f)
        return;
    // What the delay does not use stays in t. A delay of 0.5 with t = 0.2 leaves 0.3 and t = 0; a
    // delay of 0.1 with t = 0.3 leaves 0 and t = 0.2.
    delay -= t;
    t = std::max(-delay, 0.0f);
    delay = std::max(delay, 0.0f);
}

float ParticleSystem::StepSize(float dt, bool fixedStep, bool /*unscaled*/)
{
    const TimeManager* time = GetTimeManagerPtr();
    // The project's fixed step counts only while the world is playing; otherwise the default
    // applies.
    if (fixedStep)
        return time != nullptr && IsWorldPlaying() ? time->GetFixedDeltaTime() : kDefaultFixedStep;
    const float maximum = time != nullptr ? time->GetMaximumParticleTimestep() : kDefaultMaximumStep;
    // Splits the time into equal steps, none above the maximum: 0.05 with a maximum of 0.03 gives
    // two steps of 0.025. A maximum of 0 or less turns the splitting off.
    if (maximum > 0.0f && dt > maximum)
        return dt / std::ceil(dt / maximum);
    return dt;
}

float ParticleSystem::BacklogStep(float accumulated, float previous, float step, float lengthInSec)
{
    // The step grows with the backlog and is not lowered until 5 seconds or less remain. With 12
    // seconds left, a step of 0.02 and a cycle of 5, it becomes 1; at 10 seconds the previous 1 is
    // already above 0.2 and stays; at 5 it falls back to 0.02.
    if (accumulated > 10.0f)
        return previous <= 1.0f ? std::max(previous, std::min(lengthInSec, 1.0f)) : previous;
    if (accumulated > 5.0f)
        return previous <= 0.2f ? std::max(previous, std::min(lengthInSec, 0.2f)) : previous;
    return step;
}

// Runs the modules that shape velocity and spin over from .. to. It may run on several workers at
// once, so a module called here must keep to its range. When dts is given, it holds one time step
// per particle, counted from the start of the range, and stands in for dt.
void ParticleSystem::ModuleVelocityPass(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t to, float dt, const float* dts, bool first)
{
    ParticleModuleSet& m = data.system->GetModules();
    // The Shape module's per-step phase update runs once per step, before the
    // step's ranges (SimulateStep).
    if (from >= to)
        return;
    const bool rotationModules = m.rotation.enabled || m.rotationBySpeed.enabled;
    m.initial.Update(*data.mainSettings, data.runtimeState->inverseEmitterMatrix, data.runtimeState->cycleTime, buffer, from, to, dt, dts, rotationModules);
    const float flipProbability = m.initial.randomizeRotationDirection;
    if (m.rotation.enabled)
        m.rotation.Update(buffer, flipProbability, from, to);
    const ParticleMainSettings& settings = *data.mainSettings;
    const ParticleRuntimeState& state = *data.runtimeState;
    if (m.velocity.enabled)
        m.velocity.Update(settings, state, buffer, from, to);
    if (m.noise.enabled)
        m.noise.Update(settings, buffer, from, to, dt, dts);
    if (m.inheritVelocity.enabled)
        m.inheritVelocity.Update(settings, state, buffer, from, to);
    if (m.force.enabled)
        m.force.Update(settings, state, buffer, from, to, dt, dts);
    if (m.externalForces.enabled)
        m.externalForces.Update(data, buffer, from, to, dt, dts);
    // Comes after the modules that push the particles, so the limit applies to their combined
    // result; rotation by speed then works from the limited velocity.
    if (m.clampVelocity.enabled)
        m.clampVelocity.Update(settings, state, buffer, from, to, dt, dts);
    if (m.rotationBySpeed.enabled)
        m.rotationBySpeed.Update(buffer, flipProbability, from, to);
    if (m.customData.enabled)
        m.customData.UpdateParticles(buffer, from, to);
}

void ParticleSystem::ModuleSizePass(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t to)
{
    const ParticleModuleSet& m = data.system->GetModules();
    if (m.size.enabled)
        m.size.Update(buffer, from, to);
    // Each later module is told whether an earlier size module is enabled, so the order of these
    // three calls must match those flags.
    if (m.sizeBySpeed.enabled)
        m.sizeBySpeed.Update(buffer, from, to, m.size.enabled);
    if (m.noise.enabled)
        m.noise.UpdateSize(buffer, m.size.enabled || m.sizeBySpeed.enabled, from, to);
}

void ParticleSystem::ModuleEventPass(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, float dt)
{
    // Sizes come first, so sub-emitters that inherit size read this step's value. Everything here
    // runs from `from` to the end of the buffer, after the dead are gone, and so produces no
    // events for them.
    ModuleSizePass(data, buffer, from, buffer.Count());
    ParticleModuleSet& modules = data.system->GetModules();
    if (modules.sub.enabled)
        EmitBirthSubEmitters(data, buffer, from, buffer.Count(), dt, nullptr);
    if (modules.collision.enabled)
        modules.collision.Update(data, buffer, from, dt);
    if (modules.trigger.enabled)
        modules.trigger.Update(data, buffer, from, dt);
    if (modules.lights.enabled)
        modules.lights.UpdateParticles(modules, data.runtimeState->emitterMatrix, data.mainSettings->moveWithTransform == kParticleSpaceWorld,
                                       data.runtimeState->particleScale, false, buffer);
    // With trails switched off, points left from when they were on are cleared.
    if (modules.trail.enabled)
        modules.trail.RecordPoints(data.runtimeState->emitterMatrix, data.mainSettings->moveWithTransform == kParticleSpaceWorld, buffer, from, dt);
    else if (buffer.trails.HasStore())
        TrailModule::ClearTrails(buffer);
}

void ParticleSystem::SimulateStep(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t* counter, float dt)
{
    // Without a module that adds to it the animated velocity stays zero: the
    // pass clears what a module left before it was disabled, and then neither
    // clears nor reads it.
    ParticleModuleSet& modules = data.system->GetModules();
    // Done once for the whole step, ahead of the ranges, because a phase advanced inside the pass
    // would move once per block.
    if (modules.shape.enabled)
        modules.shape.UpdatePhases(data.runtimeState->cycleTime / data.mainSettings->lengthInSec, dt);
    if (modules.noise.enabled)
        modules.noise.AdvanceScroll(data.runtimeState->cycleTime / data.mainSettings->lengthInSec, dt);
    const bool animated = modules.AddsAnimatedVelocity();
    // Stays on for one more pass after the last contributing module is disabled, so that pass can
    // still clear what was left; the line after the pass then turns it off.
    buffer.animatedVelocityInUse = buffer.animatedVelocityInUse || animated;
    // Passes that touch each particle alone may run in ranges on the workers;
    // killing and the event pass stay in order.
    std::atomic<bool> anyDead{false};
    // A force drawing per-update random values steps its generator group by group.
    const bool inOrder = modules.force.enabled && modules.force.randomizePerFrame;
    // The count is unsigned, so `from` must not exceed the buffer's count. Ranges are counted from
    // 0 and shifted by `from` inside.
    ForEachParticleRange(buffer.Count() - from, [&](size_t begin, size_t end) {
        begin += from;
        end += from;
        ModuleVelocityPass(data, buffer, begin, end, dt, nullptr, true);
        ParticleStepArrays arrays{buffer.age.data(), buffer.inverseLifetime.data(), {}, {}, {}, animated};
        for (int a = 0; a < 3; ++a)
        {
            arrays.position[a] = buffer.position[a].data();
            arrays.velocity[a] = buffer.velocity[a].data();
            arrays.animatedVelocity[a] = buffer.animatedVelocity[a].data();
        }
        // Relaxed order is enough: the flag is only ever set, and it is read after all ranges have
        // been waited for.
        if (AgeAndMoveParticles(arrays, begin, end, dt * 100.0f, kAgeLimit, kDeadAge, dt))
            anyDead.store(true, std::memory_order_relaxed);
    }, inOrder);
    buffer.animatedVelocityInUse = animated;
    // Without dieWithParticles a dead particle stays, frozen, until its trail is gone.
    const bool keepTrailed = modules.trail.enabled && !modules.trail.dieWithParticles && buffer.trailsOn;
    // If no range reported a dead particle, the loop starts at the end and the scan is skipped.
    for (size_t i = anyDead.load(std::memory_order_relaxed) ? from : buffer.Count(); i < buffer.Count();)
    {
        // The age stays at its cap, above the dead mark, so the particle is found again in each
        // step and goes once its trail is empty.
        if (keepTrailed && buffer.age[i] > kDeadAge && buffer.trails.Count(i) > 0)
        {
            for (int a = 0; a < 3; ++a)
                buffer.velocity[a][i] = buffer.animatedVelocity[a][i] = 0.0f;
            ++i;
            continue;
        }
        if (buffer.age[i] > kDeadAge)
        {
            // Must come before the removal, which overwrites the slot the sub-emitters read from.
            if (data.deathCount > 0)
                EmitDeathSubEmitters(data, buffer, i);
            buffer.RemoveParticleSwappingLast(i);
            // counter follows the block of fresh particles when a sub-emitter catches up; the
            // ordinary update passes null.
            if (counter != nullptr && *counter > 0)
                --*counter;
        }
        else
            ++i;
    }
    // Runs after the removal, so only kept particles turn. Without per-axis rotation only z is
    // used, hence the start at axis 2.
    if (buffer.angularVelocityOn)
        ForEachParticleRange(buffer.Count() - from, [&](size_t begin, size_t end) {
            for (size_t i = from + begin; i < from + end; ++i)
                for (int a = buffer.rotation3D ? 0 : 2; a < 3; ++a)
                    buffer.rotation[a][i] += buffer.angularVelocity[a][i] * dt;
        });
    ModuleEventPass(data, buffer, from, dt);
}

void ParticleSystem::ApplyStartVelocity(ParticleSystem& system, const ParticleMainSettings& settings, ParticleBuffer& buffer, size_t from,
                                        const Vector3f& emitterVelocity, float cycleTime, bool applySpeed, bool isWorld)
{
    const float t = cycleTime / settings.lengthInSec;
    const ParticleModuleSet& m = system.GetModules();
    const size_t count = buffer.Count();
    if (applySpeed)
        for (size_t i = from; i < count; ++i)
        {
            // The velocity holds a direction at this point, so the speed may be multiplied in only
            // once. The draw depends on the particle's seed alone, so the same particle gets the
            // same speed whatever the order.
            const float speed = m.initial.startSpeed.Evaluate(t, ParticleRandom01(buffer.randomSeed[i], kParticleStartSpeedStream, 1));
            for (int a = 0; a < 3; ++a)
                buffer.velocity[a][i] *= speed;
        }
    // Only mode 0 is settled at birth, and only for particles that do not already move along with
    // the emitter.
    if (!isWorld || !m.inheritVelocity.enabled || m.inheritVelocity.m_Mode != 0)
        return;
    const MinMaxCurve& curve = m.inheritVelocity.m_Curve;
    for (size_t i = from; i < count; ++i)
    {
        if (curve.UsesCurves())
        {
            // The module applies it over the lifetime.
            if (buffer.emitterVelocityOn)
                for (int a = 0; a < 3; ++a)
                    buffer.emitterVelocity[a][i] = emitterVelocity[a];
            continue;
        }
        // Added after the speed, so the share is not scaled by it: direction (0, 1, 0) at speed 5
        // with emitter velocity (2, 0, 0) and share 0.5 gives (1, 5, 0).
        const float share = curve.Evaluate(t, ParticleRandom01(buffer.randomSeed[i], kInheritVelocityStream, 1));
        for (int a = 0; a < 3; ++a)
            buffer.velocity[a][i] += emitterVelocity[a] * share;
    }
}

void ParticleSystem::InitializeNewParticles(ParticleUpdateData& data, const ParticleEmissionState& emission, bool isWorld, const Vector3f& emitterVelocity,
                                            const Matrix4x4f& emitterMatrix, ParticleBuffer& buffer, size_t blockStart, uint32_t rateCount, float dt,
                                            float cycleTime, float backlog, size_t* counter, bool /*shapeFlag*/)
{
    ParticleSystem& system = *data.system;
    // On entry counter is the number of slots reserved from blockStart; on return it is the number
    // of survivors, packed at the front of the block.
    size_t blockEnd = blockStart + *counter;
    ParticleModuleSet& modules = system.GetModules();
    modules.initial.Spawn(*data.mainSettings, buffer, emitterMatrix, blockStart, cycleTime);
    // Has to run between Spawn and ApplyStartVelocity, which scales the velocities by the start
    // speed.
    if (modules.shape.enabled)
        modules.shape.Emit(buffer, modules.shape.random, data.runtimeState->shapeScale, emission.spacing, emission.carry, Matrix3x3f(emitterMatrix),
                           blockStart, true, *counter);
    if (modules.lights.enabled)
        modules.lights.SelectParticles(buffer, blockStart, *counter);
    ApplyStartVelocity(system, *data.mainSettings, buffer, blockStart, emitterVelocity, cycleTime, true, isWorld);
    for (size_t group = blockStart; group < blockEnd; group += kRandomLaneCount)
    {
        const size_t groupEnd = std::min(group + kRandomLaneCount, blockEnd);
        float fractions[kRandomLaneCount];
        float offsets[kRandomLaneCount];
        for (size_t i = group; i < groupEnd; ++i)
        {
            // The fraction is how far before the step's end the particle was born. With spacing
            // 0.25 and carry 0.5, lane 2 gets 0.625, which for a dt of 0.02 is an offset of 0.0125
            // seconds.
            const size_t lane = i - blockStart;
            // Rate particles spread over the step; burst particles are born at its end.
            fractions[i - group] = lane < rateCount ? std::clamp(emission.spacing * (emission.carry + static_cast<float>(lane)), 0.0f, 1.0f) : 0.0f;
            offsets[i - group] = dt * fractions[i - group];
        }
        // A dt of 0 with the offsets gives each newborn only the part of the step it has lived.
        ModuleVelocityPass(data, buffer, group, groupEnd, 0.0f, offsets, false);
        for (size_t i = group; i < groupEnd; ++i)
        {
            const float offset = offsets[i - group];
            buffer.age[i] += offset * 100.0f * buffer.inverseLifetime[i];
            // Moves the particle on for its offset and back to where the emitter was at its birth.
            // With emitter velocity 10, dt 0.02, a backlog of 2 steps and fraction 0.5, the way
            // back is 10 * 0.02 * 2.5 = 0.5.
            for (int a = 0; a < 3; ++a)
                buffer.position[a][i] += (buffer.velocity[a][i] + buffer.animatedVelocity[a][i]) * offset -
                                         emitterVelocity[a] * dt * (backlog + fractions[i - group]);
            if (buffer.angularVelocityOn)
                for (int a = buffer.rotation3D ? 0 : 2; a < 3; ++a)
                    buffer.rotation[a][i] += buffer.angularVelocity[a][i] * offset;
        }
        ModuleSizePass(data, buffer, group, groupEnd);
        if (modules.sub.enabled)
            EmitBirthSubEmitters(data, buffer, group, groupEnd, 0.0f, offsets);
    }
    // A particle whose life ends within its own spawn offset dies as any
    // other does: its death entries fire before it goes.
    for (size_t i = blockStart; i < blockEnd;)
    {
        if (buffer.age[i] > kDeadAge)
        {
            if (data.deathCount > 0)
                EmitDeathSubEmitters(data, buffer, i);
            // The index is not advanced, because the block's last particle now fills the slot.
            KillInBlock(buffer, i, blockEnd);
        }
        else
            ++i;
    }
    *counter = blockEnd - blockStart;
}

void ParticleSystem::Emit(ParticleUpdateData& data, ParticleBuffer& buffer, uint32_t rateCount, uint32_t totalCount, float cycleTime, float dt,
                          float backlog)
{
    if (totalCount == 0)
        return;
    const ParticleMainSettings& settings = *data.mainSettings;
    ParticleRuntimeState& state = *data.runtimeState;
    const int32_t maximum = std::clamp(data.system->GetModules().initial.maxNumParticles, 0, InitialModule::kMaxParticlesCap);
    // The block may be smaller than asked for, or empty when the system is full, so the code below
    // trusts block.count and not totalCount.
    const ParticleSpawnBlock block = ReserveParticlesForSpawn(buffer, static_cast<size_t>(maximum), totalCount);
    const bool isWorld = settings.moveWithTransform == kParticleSpaceWorld;
    // Only local space puts the emitter at the identity; the other spaces use the emitter's matrix
    // in simulation space.
    const Matrix4x4f& emitterMatrix = settings.moveWithTransform == kParticleSpaceLocal ? Matrix4x4f::identity : state.emitterInSpaceMatrix;
    const Vector3f emitterVelocity = isWorld ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    size_t counter = block.count;
    if (counter > 0)
        InitializeNewParticles(data, state.emission, isWorld, emitterVelocity, emitterMatrix, buffer, block.blockStart, rateCount, dt, cycleTime, backlog,
                               &counter, true);
    // Called even when nothing was born, and last, since everything before it addresses the block
    // by blockStart.
    buffer.CompactSpawned(block.blockStart, block.oldCount, counter);
}

void ParticleSystem::AdvanceTime(ParticleUpdateData& data, ParticleBuffer& buffer, uint32_t flags, float step)
{
    const ParticleMainSettings& settings = *data.mainSettings;
    ParticleRuntimeState& state = *data.runtimeState;
    const ParticleModuleSet& modules = data.system->GetModules();
    LimitSpan(state.accumulatedTime, step, settings, modules.initial.startLifetime);
    // Taken before the loop, as the delay is worked off only in a call that begins at cycle time
    // 0. The cycle does not advance while a delay is left, so this holds in each call until the
    // delay is over.
    const bool beganAtCycleStart = state.cycleTime == 0.0f;
    const bool procedural = (flags & kParticleUpdateProcedural) != 0;
    // Procedural steps age every pending record by their length; the ages are
    // summed once here and added at the end, so a long span stays linear in
    // its steps however many records it makes.
    const size_t recordsBefore = state.pendingEmissions.size();
    dynamic_array<double> recordedAt(kMemTempAlloc);
    double elapsed = 0.0;
    float d = step;
    while (state.accumulatedTime >= step)
    {
        // d carries over between steps because BacklogStep needs the previous size; only the
        // loop's test keeps using the unstretched step.
        d = ParticleSystem::BacklogStep(state.accumulatedTime, d, step, settings.lengthInSec);
        const float c0 = state.cycleTime;
        if (state.startDelayLeft <= 0.0f)
            state.AdvanceCycle(settings, d);
        const float c1 = state.cycleTime;
        // The end of a cycle that does not loop stops the emission, not the particles.
        if (!settings.looping && c1 >= settings.lengthInSec && !state.emissionStopped)
            state.emissionStopped = true;
        // Existing particles are stepped before the emission below, so particles born in this step
        // do not age by its full length on top of their own offset.
        if (!procedural)
            SimulateStep(data, buffer, 0, nullptr, d);
        else
            elapsed += d;
        if (!state.emissionStopped)
        {
            // e is the part of the step left after the start delay, so a step wholly inside the
            // delay emits nothing.
            float e = d;
            if (beganAtCycleStart)
                ConsumeStartDelay(state.startDelayLeft, e);
            if (e > 0.0f && modules.emission.enabled)
            {
                uint32_t rate = 0;
                // The backlog passed on below is the number of steps still to come after this one:
                // 0.06 left with d = 0.02 gives 2.
                const uint32_t total = modules.emission.CountOverTime(state.emission, rate, c0, c1, settings.lengthInSec);
                if (!procedural)
                    Emit(data, buffer, rate, total, c1, e, std::max(state.accumulatedTime / d - 1.0f, 0.0f));
                else
                {
                    // RecordEmission adds nothing when the system is full, so a time is noted only
                    // if the list grew; otherwise recordedAt would no longer line up with the new
                    // records.
                    const size_t before = state.pendingEmissions.size();
                    RecordEmission(data, rate, total, c1, e);
                    if (state.pendingEmissions.size() > before)
                        recordedAt.push_back(elapsed);
                }
            }
        }
        // Subtracted last, because the emission's backlog and the time handed to sub-emitters are
        // read from the value before it. What is smaller than a step waits for the next update.
        state.accumulatedTime -= d;
    }
    if (!procedural)
        return;
    dynamic_array<ParticlePendingEmission>& records = state.pendingEmissions;
    // Records from before this call age by the whole span, new ones only from their own step on.
    // Over five steps of 0.02, a record made in the second has 0.04 noted and ages by 0.1 - 0.04 =
    // 0.06.
    for (size_t r = 0; r < records.size(); ++r)
        records[r].age += static_cast<float>(r < recordsBefore ? elapsed : elapsed - recordedAt[r - recordsBefore]);
}

void ParticleSystem::Update(ParticleUpdateData& data, uint32_t flags, int32_t raycastBudget, float deltaTime)
{
    ParticleSystem& system = *data.system;
    ParticleBuffer& buffer = system.GetParticles();
    const ParticleMainSettings& settings = *data.mainSettings;
    ParticleRuntimeState& state = *data.runtimeState;
    ParticleModuleSet& modules = system.GetModules();
    // Events are those of this update; the planes come in world space from the main thread.
    buffer.collisionEvents.resize_uninitialized(0);
    if (modules.collision.enabled && modules.collision.type == 0 && settings.moveWithTransform != kParticleSpaceWorld)
        TransformCollisionPlanes(data, state.inverseEmitterMatrix);
    if (modules.sub.enabled && data.birthCount > 0)
        buffer.EnsureSubEmitterAccumulators(static_cast<int>(std::min<int64_t>(data.birthCount, ParticleBuffer::kMaxSubEmitterAccumulators)));
    // Rounds up to a multiple of four, so 5 becomes 8; the 64-bit type keeps a budget near the
    // 32-bit maximum from overflowing.
    state.raycastBudgetOfUpdate = (static_cast<int64_t>(raycastBudget) + 3) & ~int64_t{3};
    if (state.resetEmitterVelocity)
    {
        // Makes the previous position equal to the current one, so a jump to a new place does not
        // count as motion.
        state.previousEmitterPosition = state.emitterMatrix.GetPosition();
        // The delay is drawn only when the system is at its very start, and from its seed, so the
        // same seed waits equally long.
        if (state.cycleTime == 0.0f && state.cullTime == 0.0)
            state.startDelayLeft = settings.startDelay.Evaluate(0.0f, ParticleRandomFromSeed(settings.randomSeed));
        state.resetEmitterVelocity = false;
    }
    const bool playing = state.playState == kParticlePlaying;
    if (deltaTime > kMinimumVelocityDelta && playing)
    {
        const Vector3f emitterPosition = state.emitterMatrix.GetPosition();
        // With a rigidbody, its velocity is the base and only the change in the emitter's offset
        // from it is added: an offset growing from 1 to 1.2 in 0.1 seconds adds 2. An emitter
        // fixed to the body adds nothing.
        if (!state.rigidbodySourceOn)
            state.emitterVelocity = (emitterPosition - state.previousEmitterPosition) / deltaTime;
        else
            state.emitterVelocity = state.bodyVelocity + ((state.previousBodyPosition - state.previousEmitterPosition) -
                                                          (state.bodyPosition - emitterPosition)) / deltaTime;
    }
    UpdateParticleGroups(modules, ParticleRendererNeeds(), buffer);
    // A negative simulation speed counts as 0, so time never runs backwards.
    const float scaled = std::max(settings.simulationSpeed, 0.0f) * deltaTime;
    const float step = StepSize(scaled, (flags & kUpdateFixedStep) != 0, settings.useUnscaledTime);
    if (step >= kMinimumStep && playing)
    {
        state.accumulatedTime += scaled;
        if (!state.emissionStopped && modules.emission.enabled && modules.emission.rateOverDistance.GetScalar() > 0.0f)
        {
            // The place in the cycle once this update's time has run, wrapped when looping and
            // held at the end when not.
            float t = state.accumulatedTime + state.cycleTime;
            t = settings.looping ? std::fmod(t, settings.lengthInSec) : std::min(t, settings.lengthInSec);
            // Distance emission happens once per update, not per step, so it spans the whole
            // scaled time, and passing n twice below spreads all its particles along the emitter's
            // path.
            const uint32_t n = modules.emission.CountOverDistance(state.emission, state.emitterVelocity, t, scaled, settings.lengthInSec);
            Emit(data, buffer, n, n, t, scaled, 0.0f);
        }
        AdvanceTime(data, buffer, flags, step);
        // Follows AdvanceTime, which ages the records that the rebuild takes its times from.
        if ((flags & kParticleUpdateProcedural) != 0)
            SpawnRecordedEmissions(data, buffer);
        // The mesh geometry held for this update goes; the next preparation takes it again.
        modules.shape.ReleaseMeshData();
        for (int64_t e = 0; e < data.entryCount; ++e)
            if (data.entries[e].system != nullptr)
                data.entries[e].system->GetModules().shape.ReleaseMeshData();
    }
    // Does not depend on playing, so the bounds are also refreshed for a paused system.
    if (step >= kMinimumStep)
        system.ComputeBounds();
    data.ReleaseModuleData();
}
