#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The device's motion sensors as the engine reads them, every vector turned
// to the orientation the content is shown in. Accelerometer samples arrive on
// an operation queue and are kept under a recursive mutex; everything else is
// main thread.

// While on (the default), sensor readings follow the content orientation.
void SetSensorOrientationCorrection(bool enabled);
bool GetSensorOrientationCorrection();
// The corrections for a content orientation (1-4).
Vector3f CorrectVectorForOrientation(const Vector3f& vector, int32_t orientation);
Quaternionf CorrectAttitudeForOrientation(const Quaternionf& attitude, int32_t orientation);
float CorrectHeadingForOrientation(float heading, int32_t orientation);

// When graphics start: the motion manager, its queue and the updates the
// settings ask for. At termination: all stopped and released.
void StartMotionSensors();
void StopMotionSensors();
bool IsGyroAvailable();
// The motion manager between start and stop; null otherwise.
class CMMotionManager;
CMMotionManager* GetMotionManager();

// Any thread.
void AddAccelerationSample(float x, float y, float z, double timestamp);
Vector3f GetLastAcceleration();
void ClearAcceleration();

// The frame start, before the touches: the latest gyroscope and device-motion
// samples.
void UpdateMotionSamples();

struct MotionSamples
{
    Vector3f gyroscopeRotationRate;
    Vector3f rotationRate;
    Vector3f gravity;
    Vector3f userAcceleration;
    Quaternionf attitude;
};
const MotionSamples& GetMotionSamples();
