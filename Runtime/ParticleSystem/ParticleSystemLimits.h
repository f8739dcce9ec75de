#pragma once
#include <cstddef>
#include <cstdint>

// Simulation spaces (`moveWithTransform`).
constexpr int32_t kParticleSpaceLocal = 0;
constexpr int32_t kParticleSpaceWorld = 1;
constexpr int32_t kParticleSpaceCustom = 2;

// Scaling modes (`scalingMode`).
constexpr int32_t kParticleScalingHierarchy = 0;
constexpr int32_t kParticleScalingLocal = 1;
constexpr int32_t kParticleScalingShape = 2;

// The awake mode in which a particle system does only the component step.
constexpr int kParticleAwakeModeSkip = 16;
// The change bit a system marks its transform with after a scaling-mode change.
constexpr uint32_t kParticleTransformChangeBit = 8;
// The update flag that records emissions instead of stepping particles.
constexpr uint32_t kParticleUpdateProcedural = 1u << 1;
// The per-particle random stream of the start speed.
constexpr uint32_t kParticleStartSpeedStream = 2527743459u;
// Simulation steps one update may take before a long span is cut.
constexpr int64_t kParticleMaxSimulationSteps = 100000;
// The most particles Play reserves room for, however many a system may hold.
constexpr int32_t kParticleMaxReservedEstimate = 50000;
// Above this many particles a step's independent passes run in ranges on the workers.
constexpr size_t kParticleSplitThreshold = 8192;
// The fewest particles one range of a split pass takes.
constexpr int kParticleSplitRange = 2048;
// A split pass makes one range per thread (the workers and the updating
// thread), up to this many: equal shares finish together, and each thread
// takes the same range from one update to the next, whose arrays it still
// caches. Smaller ranges cost the threads that cache.
constexpr size_t kParticleMaxSplitRanges = 64;
// A range's passes run block by block, so that the arrays of one block stay
// in the core's cache from the first pass to the last (a multiple of four).
constexpr size_t kParticlePassBlock = 2048;
// Jobs scheduled between two hand-overs of the frame's batch to the queue.
constexpr int kParticleJobsPerKick = 100;
// Systems prepared between two waves of the frame's shared update jobs
// while a worker is idle: a wave costs the frame start about as much as
// preparing a system.
constexpr uint32_t kParticleSystemsPerUpdateWave = 16;
// A worker of the frame's pool takes another's system while the
// preparation goes on only when that one lags this many rounds behind it.
constexpr uint32_t kParticlePoolStealLead = 2;
// Prepared systems the pool publishes at once: every store of the published
// count takes its line from all the waiting workers, and the stores after
// it wait behind that one.
constexpr uint32_t kParticlePoolPublishBatch = 2;
// How long a job of the pool waits for the next system to be prepared
// before it ends, in time-stamp ticks (about 10 us at 2 GHz).
constexpr uint64_t kParticlePoolWaitTicks = 20000;
// The frame start's temporary lists stay on the stack below this size.
constexpr size_t kParticleStackListBytes = 2000;
// Collision quality whose systems query the world every fifth frame only.
constexpr int32_t kParticleLowCollisionQuality = 2;
constexpr int32_t kParticleLowQualityRefreshPeriod = 4;
// The Collision module's `type` that queries the world.
constexpr int32_t kParticleCollisionWorld = 1;
// Its `collisionMode` against the 3D physics world.
constexpr int32_t kParticleCollision3D = 0;
