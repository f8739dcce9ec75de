#pragma once
#include <cstdint>

// The director's fixed sizes.

// Player-loop phases that evaluate graphs (0 and 1 in the fixed step).
constexpr int kDirectorPhaseCount = 7;
// Drains of the operation queue per application; the rest waits for the next.
constexpr int kMaxOperationDrains = 10;
// Connection-record size classes; class c holds 4 << c ports.
constexpr int kConnectionSizeClassCount = 5;
// Playable handle nodes made when the manager starts.
constexpr int kPrefilledPlayableHandleNodes = 128;
// The version of a handle node made on demand (and of the null handle);
// pre-filled playable nodes start one above.
constexpr uint32_t kHandleNodeFirstVersion = 10;
// Inputs one playable may have: the count sizes the ports (16 bytes each) and
// each kind's per-input records, so a script's count past this is refused.
constexpr int32_t kMaxPlayableInputCount = 65536;
