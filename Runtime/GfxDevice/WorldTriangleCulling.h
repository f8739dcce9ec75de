#pragma once
#include "Runtime/Core/Math/Matrix4x4.h"

// How a device's next draw culls triangles given in world space (drawn with
// the identity world matrix), for code that writes such triangles on the CPU
// and need not hand over the ones the draw would drop anyway.
struct WorldTriangleCulling
{
    // World space to clip space, as the draw's vertex program applies it.
    Matrix4x4f worldToClip;
    // +1: the draw culls triangles whose vertices run counter-clockwise on
    // the screen (a positive area in window coordinates); -1: clockwise ones.
    float culledAreaSign;
};
