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
// Shapes the kit may hold at once: one more collider is refused.
constexpr uint32_t kMaxColliderShapes = 262143;
// Contact-report bits of filter word 0: touch found, lost and points (0x214 << 8),
// and with touch-persists (0x21C << 8).
constexpr uint32_t kContactReportBits = 0x21400;
constexpr uint32_t kContactReportStayBits = 0x21C00;
// Filter word 2: actor kinds and continuous detection.
constexpr uint32_t kFilterStaticActor = 1;
constexpr uint32_t kFilterDynamicActor = 2;
constexpr uint32_t kFilterContinuous = 0x4;
constexpr uint32_t kFilterContinuousModesMask = 0xC;
// Masses a body keeps.
constexpr float kMinRigidbodyMass = 1e-7f;
constexpr float kMaxRigidbodyMass = 1e9f;
// A rotation whose length is this far or farther from 1 is refused.
constexpr float kUnitQuaternionTolerance = 0.01f;
// Smallest box half extent, and smallest sphere or capsule measure.
constexpr float kMinBoxHalfExtent = 1.1920929e-7f;
constexpr float kMinPrimitiveExtent = 1e-5f;
// Shapes of an actor read at once when rewriting their filter words.
constexpr uint32_t kShapeBatch = 8;
// Transform-change mask bit the colliders set themselves when a geometry property changes.
constexpr uint32_t kColliderGeometryChanged = 0x80000000u;
// Class versions of the serialized forms.
constexpr int kRigidbodyClassVersion = 2;
constexpr int kBoxColliderClassVersion = 2;
constexpr int kSphereColliderClassVersion = 2;
constexpr int kMeshColliderClassVersion = 2;
// A mesh collider's skin width is kept between these (the upper one the float below the largest).
constexpr float kMinSkinWidth = 1e-20f;
constexpr float kMaxSkinWidth = 3.4028233e38f;
// Kit hits an all-hits query takes in at a time (and results it holds before growing).
constexpr size_t kQueryTouchCapacity = 128;
