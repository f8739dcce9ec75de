#pragma once
#include <cstddef>
#include <cstdint>

// Limits and fixed layout numbers of the runtime, in one place.

// Object header: class pointer, monitor word. Instance fields follow it.
constexpr size_t kVurdelObjectHeaderSize = 16;
// Array header: object header, bounds word, length word. Elements follow it.
constexpr size_t kVurdelArrayHeaderSize = 32;
// A string's length (int32) sits right after the object header, its UTF-16
// units after the length.
constexpr size_t kVurdelStringLengthOffset = 16;
constexpr size_t kVurdelStringCharsOffset = 20;
// Element size of arrays of references and of reference fields.
constexpr size_t kVurdelReferenceSize = 8;

// Translated frames remembered per thread for stack traces; deeper frames are
// counted but not named.
constexpr int32_t kVurdelMaxRecordedFrames = 256;

// Collector handles: 32 bits = kind (2 bits), slot index, generation.
constexpr uint32_t kVurdelHandleKindBits = 2;
constexpr uint32_t kVurdelHandleIndexBits = 24;   // 16 M live handles of each kind
constexpr uint32_t kVurdelHandleGenerationBits = 6; // catches most stale handles
static_assert(kVurdelHandleKindBits + kVurdelHandleIndexBits + kVurdelHandleGenerationBits == 32, "a handle is 32 bits");
// Handle slots come in chunks that never move (weak links point into them).
constexpr uint32_t kVurdelHandleChunkSize = 4096;

// Name of the thread that runs finalisers (Linux keeps 15 bytes of a name).
constexpr const char kVurdelFinalizerThreadName[] = "GC Finalizer";
static_assert(sizeof(kVurdelFinalizerThreadName) <= 16, "thread names are cut to 15 bytes");

// Objects reported per call of a liveness walk's callback when the caller
// gives no positive batch size.
constexpr int32_t kVurdelDefaultLivenessBatch = 1024;

// The heap the collector starts with: below this a game's per-frame garbage
// makes it collect again and again while the heap is still growing.
constexpr size_t kVurdelInitialHeapBytes = size_t(32) << 20;

// Longest array a single allocation may ask for.
constexpr uint64_t kVurdelMaxArrayBytes = uint64_t(1) << 40;
