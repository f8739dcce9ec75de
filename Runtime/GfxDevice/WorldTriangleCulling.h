#pragma once
#include "Runtime/Core/Math/Matrix4x4.h"

class GfxDevice;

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

// Answers for one device, which registers it: false when its next draw
// culls nothing or it cannot tell (a program that places its vertices its
// own way).
using WorldTriangleCullingQuery = bool (*)(const GfxDevice& device, WorldTriangleCulling& out);

// A back end that knows its draws' culling registers its query for itself
// while it lives; a null query clears the device's registration (and only
// its own). Main thread.
void SetWorldTriangleCullingQuery(const GfxDevice* device, WorldTriangleCullingQuery query);
// The registered device's answer; false for any other device (a device
// client, a recording device), which keeps every triangle. Main thread,
// after the pass is applied.
bool GetWorldTriangleCulling(const GfxDevice& device, WorldTriangleCulling& out);
