#pragma once
#include <cstddef>

// Four axis-aligned boxes in structure-of-arrays form, for testing many
// candidates against them at once.
struct FourBoxes
{
    float centerX[4], centerY[4], centerZ[4];
    float extentX[4], extentY[4], extentZ[4]; // half-extents
};

// True as soon as one listed box (centre x, y, z, then half-extent x, y, z)
// overlaps any of the four on all three axes: |centre difference| <= sum of
// half-extents per axis, so touching counts. False for count 0.
bool AnyBoxOverlapsFour(const FourBoxes& four, const float* boxes, size_t count);
