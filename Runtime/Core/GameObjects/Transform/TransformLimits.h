#pragma once
#include <cstddef>
#include <cstdint>

// Fixed numbers of the transform hierarchy and its change dispatch.

constexpr int kMaxTransformChangeSystems = 32;           // change systems of TransformChangeDispatch, one bit each
constexpr int kMaxTransformHierarchyChangeSystems = 31;  // slots of TransformHierarchyChangeDispatch
constexpr int kTransformChangeInterestKinds = 4;         // position, rotation, scale, and one kind no write marks
constexpr int kTransformChangeBatchSize = 32;            // (hierarchy, index) pairs per harvest batch callback
constexpr int kMaxTransformHarvestJobs = 16;             // job ranges of one harvest at most
constexpr uint32_t kTransformStackBufferEntries = 124;   // subtrees up to this size collect on the stack, larger ones in TempAlloc
constexpr int32_t kTransformDispatchOrder = -2;          // runtime initialise order of the two dispatch registries

constexpr float kTransformScaleKindEpsilon = 1e-4f;      // scale components closer than this count as equal
constexpr float kTransformInverseScaleEpsilon = 1e-9f;   // a scale below this inverts to 0 instead of dividing
constexpr float kTransformRotationNormEpsilon = 1e-30f;  // a written rotation's squared length at or below this becomes identity
constexpr float kTransformConsistencyRotationEpsilon = 1e-5f; // a loaded rotation shorter than this becomes identity
constexpr float kTransformMaxLoadedMagnitude = 9.223372e18f; // 2^63: a loaded position or scale component beyond it is reset (its products overflow)
constexpr int kRectTransformCompareULPs = 10;            // rect values this close to the stored ones change nothing

constexpr int32_t kTransformDispatchNotQueued = -1;      // dispatchQueueIndex of a hierarchy outside the queue
constexpr int32_t kTransformDispatchKeptByHarvest = -2;  // dispatchQueueIndex while a harvest keeps the hierarchy

constexpr int kMaxTransformPathDepth = 2000;             // nested steps of one path search before it gives up
constexpr size_t kTransformPathReserve = 512;            // characters reserved for a path built from names
