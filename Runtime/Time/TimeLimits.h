#pragma once

// Fixed numbers of the time manager, one line each.

// The fixed timestep, and the frame step after a reset, at scale 1.
constexpr float kDefaultFixedTimestep = 0.02f;
// The frame step taken after a reset, a scene load or a pause change, at scale 1.
constexpr float kNominalFrameStep = 0.02f;
// The longest frame step, in real seconds.
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
// The longest step particles simulate at once.
constexpr float kDefaultMaximumParticleTimestep = 0.03f;
// A frame shorter than this advances by exactly this much (times the scale).
constexpr float kMinimumFrameStep = 1e-5f;
// A delta at or below this has an inverse of 1 instead of a huge number.
constexpr float kInverseDeltaFloor = 1e-5f;
// A time scale this close to 1 follows the real clock exactly, without drift.
constexpr float kUnitTimeScaleTolerance = 1e-6f;
// Weight a new delta gets in the smoothed delta, once the smoothing has settled.
constexpr float kSmoothingFactor = 0.2f;
// The range CheckConsistency keeps the fixed timestep in.
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
