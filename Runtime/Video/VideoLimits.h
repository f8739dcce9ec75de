#pragma once
#include <cstdint>

// Bytes of one media buffer: the piece the resource scheme serves at a time.
constexpr uint32_t kMediaBufferSize = 131072;
// Bytes of one block of pool records.
constexpr uint32_t kMediaBufferPoolBlockBytes = 4096;
// Empty record places at the back beyond which the last block is freed.
constexpr uint32_t kMediaBufferPoolShrinkPlaces = 512;
// Interval and leeway of the idle-buffer release timer.
constexpr uint64_t kMediaBufferReleaseIntervalNs = 1000000000ull;
// Idle ticks a lone buffer survives plus one: the age limit is this minus the pool's size.
constexpr int32_t kMediaBufferAgeBase = 10;
// Bytes one resource request serves in one call while the tracks are unknown.
constexpr uint64_t kResourceRequestReadAhead = 8388608;
// "tracks" loads that may fail before an open counts as failed.
constexpr int32_t kMaxFailedLoadTracksAttempts = 4;
