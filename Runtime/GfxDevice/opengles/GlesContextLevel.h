#pragma once
#include <cstdint>

// The GL flavour the back end runs: 1 to 4 are the OpenGL ES levels, 5 to 12
// the desktop core levels of the same entry points.
enum GfxDeviceLevelGL : int32_t
{
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore32 = 5,
    kGfxLevelCore33 = 6,
    kGfxLevelCore40 = 7,
    kGfxLevelCore41 = 8,
    kGfxLevelCore42 = 9,
    kGfxLevelCore43 = 10,
    kGfxLevelCore44 = 11,
    kGfxLevelCore45 = 12,
};

inline bool IsGfxLevelES(int32_t level) { return level >= kGfxLevelES2 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelES3(int32_t level) { return level >= kGfxLevelES3 && level <= kGfxLevelES31AEP; }
inline bool IsGfxLevelCore(int32_t level) { return level >= kGfxLevelCore32 && level <= kGfxLevelCore45; }
inline bool IsGfxLevelBetween(int32_t level, int32_t first, int32_t last) { return level >= first && level <= last; }
