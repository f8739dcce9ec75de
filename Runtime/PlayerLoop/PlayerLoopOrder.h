#pragma once
#include <array>
#include <span>

// The order in which PlayerLoop calls the frame slots; not their numeric
// order. Slots 7 and 100 are never called here (100 only from slot 111).
using PlayerLoopSlotList = std::span<const int>;

// Before the fixed-step phase: 0, 1, 3, 2, 4, 5, 6, 8 to 36.
inline constexpr std::array<int, 36> kPlayerLoopFrameStartOrder = {
    0, 1, 3, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
// Once per fixed step: 37, 50, 38 to 49.
inline constexpr std::array<int, 14> kPlayerLoopFixedStepOrder = {37, 50, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
// After the fixed-step phase.
inline constexpr std::array<int, 62> kPlayerLoopFrameOrder = {
    51, 52, 53, 54, 59, 55, 56, 57, 58, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71,
    72, 73, 74, 79, 80, 112, 75, 76, 77, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 78,
    91, 92, 93, 113, 94, 95, 96, 97, 98, 99, 111, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110};

inline constexpr PlayerLoopSlotList kPlayerLoopFrameStartSlots{kPlayerLoopFrameStartOrder};
inline constexpr PlayerLoopSlotList kPlayerLoopFixedStepSlots{kPlayerLoopFixedStepOrder};
inline constexpr PlayerLoopSlotList kPlayerLoopFrameSlots{kPlayerLoopFrameOrder};

// Every frame slot but 7 and 100 is called exactly once per pass.
static_assert(kPlayerLoopFrameStartOrder.size() + kPlayerLoopFixedStepOrder.size() + kPlayerLoopFrameOrder.size() == 114 - 2);
