#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum TouchType : int32_t
{
    kTouchDirect = 0,
    kTouchIndirect = 1,
    kTouchStylus = 2,
};

namespace KestuEngine
{
// The touch record scripts receive by copying its 68 bytes.
struct Touch
{
    int32_t fingerId;        // slot index, constant for the slot
    Vector2f position;       // screen pixels, origin bottom-left
    Vector2f rawPosition;    // platform location in the view's points
    Vector2f deltaPosition;  // screen pixels since last settled
    float deltaTime;         // seconds between platform updates since last settled
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
}

static_assert(sizeof(KestuEngine::Touch) == 68, "scripts copy 68-byte touch records");
static_assert(offsetof(KestuEngine::Touch, deltaTime) == 28 && offsetof(KestuEngine::Touch, phase) == 36 &&
                  offsetof(KestuEngine::Touch, azimuthAngle) == 64,
              "scripts read the touch fields at fixed offsets");

constexpr bool IsTouchFinished(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}
