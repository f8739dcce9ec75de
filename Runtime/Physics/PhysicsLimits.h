#pragma once
#include <cstddef>
#include <cstdint>

// The physics subsystem's fixed numbers.

// Depth lists of rigid bodies: one per transform depth, the last for all deeper ones.
constexpr int kRigidbodyDepthListCount = 64;
// Layers a collision matrix entry covers (and the highest layer number + 1).
constexpr int kPhysicsLayerCount = 32;
// Solver iteration counts are clamped to this range.
constexpr int32_t kMinSolverIterations = 1;
constexpr int32_t kMaxSolverIterations = 255;
// Scratch arrays below this many bytes live on the stack.
constexpr size_t kPhysicsStackScratchBytes = 2000;
// A kit message is formatted into a buffer of this size (cut to fit).
constexpr size_t kPhysicsErrorBufferSize = 10240;
// Angular speeds at or below this count as no rotation when extrapolating.
constexpr float kExtrapolationAngularEpsilon = 0.00001f;
// The class version of the physics settings' serialized form.
constexpr int kPhysicsManagerClassVersion = 3;
