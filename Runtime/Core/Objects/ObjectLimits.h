#pragma once
#include <cstddef>
#include <cstdint>

// Limits and fixed numbers of the object model, one line each.

// Buckets the instance-ID map starts with, so loading a scene does not make it grow repeatedly.
constexpr size_t kInstanceIDMapInitialBuckets = 131072;
// The runtime instance-ID counter starts here; the first runtime object gets this minus 2.
constexpr int64_t kRuntimeInstanceIDCounterStart = -10;
// Keys the instance-ID map keeps for itself (empty and deleted buckets); never valid IDs.
constexpr int32_t kInstanceIDMapEmptyKey = -1;
constexpr int32_t kInstanceIDMapDeletedKey = -2;

// Flag word of every object: memory label, hide flags, persistent bit, runtime type index.
constexpr uint32_t kObjectMemoryLabelBits = 11;     // bits 0-10
constexpr uint32_t kObjectQueuedForDeletionBit = 11; // bit 11: placed in a deletion batch, so never placed twice
constexpr uint32_t kObjectHideFlagsShift = 13;      // bits 13-19
constexpr uint32_t kObjectHideFlagsBits = 7;
constexpr uint32_t kObjectPersistentBit = 20;       // bit 20
constexpr uint32_t kObjectTypeIndexShift = 21;      // bits 21-31
constexpr uint32_t kObjectTypeIndexBits = 11;
// The type bits of an object whose class index is not set yet (all ones).
constexpr uint32_t kObjectTypeIndexUnset = (1u << kObjectTypeIndexBits) - 1;
static_assert(kObjectTypeIndexShift + kObjectTypeIndexBits == 32, "the type index fills the top of the flag word");
static_assert(kObjectQueuedForDeletionBit >= kObjectMemoryLabelBits && kObjectQueuedForDeletionBit < kObjectHideFlagsShift,
              "the deletion mark sits between the label and the hide flags");
static_assert(kObjectHideFlagsShift + kObjectHideFlagsBits <= kObjectPersistentBit, "hide flags end below the persistent bit");

// Byte offset of the instance ID inside every native object; scripts read it there.
constexpr size_t kObjectInstanceIDOffset = 8;

// One event listener record, taken from a pool of fixed-size blocks.
constexpr size_t kEventEntrySize = 32;
constexpr size_t kEventPoolBubbleSize = 4096;
constexpr size_t kEventPoolAlignment = 16;

// A class's runtime type index is marked unassigned with this value.
constexpr uint32_t kRuntimeTypeIndexUnassigned = 0x80000000u;

// Numbered game-manager slots; 0-23 global managers, 24-27 per-scene managers.
constexpr int kManagerSlotCount = 28;
constexpr int kFirstLevelManagerSlot = 24;

// Fast-check messages sort to the front so that their indices fit a 32-bit mask.
constexpr int kMaxFastCheckMessages = 32;

// Nesting depth above which a queued message argument converts to null.
constexpr int kMaxQueuedMessageArgumentDepth = 10;
