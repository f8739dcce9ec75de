#pragma once
#include <cstdint>

#include "Runtime/Serialize/TransferFlags.h"

// Reserved keys of the collector's ID table; neither is a valid instance ID.
constexpr int32_t kGarbageCollectorEmptyKey = -1;
constexpr int32_t kGarbageCollectorDeletedKey = -2;
// Reserved keys of the asset-reference counts: 0 is no object, and -1 is a
// runtime ID the object model never hands out (runtime IDs are even).
constexpr int32_t kAssetReferenceEmptyKey = 0;
constexpr int32_t kAssetReferenceDeletedKey = -1;
// Transfer flags of the reference walk that marks what an object references.
constexpr int32_t kGarbageCollectorWalkFlags = kTransferCollectingUnusedAssets | kTransferBuildTypeTreeForComparison;
static_assert(kGarbageCollectorWalkFlags == 0x2002000, "the collector's walk runs with these two bits");

// Flag bits of one collector object-table entry.
constexpr uint32_t kCollectorTypeIndexMask = 0x1FFFFFFFu; // bits 0-28: the runtime type index
constexpr uint32_t kCollectorMarkedBit = 0x20000000u;
constexpr uint32_t kCollectorPersistentBit = 0x40000000u;
constexpr uint32_t kCollectorDontUnloadBit = 0x80000000u; // hide flag 32 was set
