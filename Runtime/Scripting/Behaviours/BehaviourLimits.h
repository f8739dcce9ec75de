#pragma once
#include <cstdint>

// Limits and fixed values of behaviour scripts, in one place.

// Fixed slots of a script method cache; message slots follow them.
constexpr int kScriptCacheFixedSlotCount = 29;
// Buckets of the by-name method map: the count it starts with and never shrinks below.
constexpr uint32_t kMethodMapMinimumBuckets = 32;

// Delayed-call modes and times of the script life cycle and coroutines.
constexpr int32_t kDelayedStartMode = 7;          // start-up, fixed-step and frame passes, whichever comes first
constexpr float kDelayedStartTime = -10.0f;       // due at once, at the first such pass
constexpr int32_t kInvokeMode = 3;                // fixed-step and frame passes
constexpr int32_t kCoroutineNextFrameMode = 10;   // frame passes, not in the frame it was queued
constexpr int32_t kCoroutineFixedUpdateMode = 1;  // the next fixed step
constexpr int32_t kCoroutineEndOfFrameMode = 32;  // after rendering
constexpr float kCoroutineEndOfFrameTime = -1.0f;

// Repeat rates of InvokeRepeating must exceed this (0 means once).
constexpr float kMinimumInvokeRepeatRate = 0.00001f;
// The display mask of OnGUI behaviours until the GUI module says otherwise.
constexpr uint32_t kDefaultGUITargetDisplays = 1;
