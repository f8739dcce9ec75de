/*
 * Reads the motion sensors and turns their values to the content orientation. Two paths run side
 * by side: accelerometer samples are pushed on an operation queue and stored under a mutex, while
 * gyroscope and device-motion values are pulled by UpdateMotionSamples into one sample set.
 * StartMotionSensors must have run for either path to deliver platform data; without a manager the
 * pulled samples are zero and the attitude is identity. The correction switch is atomic because
 * both paths read it.
 */
#include "Runtime/Input/Sensors/MotionSensors.h"

#include <atomic>
#include <cmath>

#include "PlatformLayer/CoreMotion/CMMotionManager.h"
#include "PlatformLayer/Foundation/NSOperationQueue.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Input/InputPlatformFacts.h"

namespace
{
// Read by the accelerometer handler on its queue.
std::atomic<bool> s_SensorOrientationCorrection{true};

// Guards s_LastAcceleration, which the queue's handler writes while other threads read or clear
// it.
Mutex s_AccelerationMutex;
Vector3f s_LastAcceleration(0.0f, 0.0f, 0.0f);

CMMotionManager* s_MotionManager = nullptr;
NSOperationQueue* s_AccelerometerQueue = nullptr;
// The initialisers follow the field order of MotionSamples, so reordering that struct needs care
// here.
MotionSamples s_Samples = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Quaternionf::identity};

int32_t ContentOrientation()
{
    return GetInputPlatformFacts().contentOrientation;
}

Vector3f Corrected(const Vector3f& vector)
{
    return s_SensorOrientationCorrection ? CorrectVectorForOrientation(vector, ContentOrientation()) : vector;
}

template <class Source>
Vector3f ToVector(const Source& source)
{
    return Vector3f(static_cast<float>(source.x), static_cast<float>(source.y), static_cast<float>(source.z));
}
}

void SetSensorOrientationCorrection(bool enabled) { s_SensorOrientationCorrection = enabled; }
bool GetSensorOrientationCorrection() { return s_SensorOrientationCorrection; }

// Turns x and y about the z axis and leaves z alone. For (1, 2, 3), orientation 2 gives (-1, -2,
// 3), 3 gives (-2, 1, 3) and 4 gives (2, -1, 3); other values return the vector unchanged.
Vector3f CorrectVectorForOrientation(const Vector3f& v, int32_t orientation)
{
    switch (orientation)
    {
        case 2: return Vector3f(-v.x, -v.y, v.z);
        case 3: return Vector3f(-v.y, v.x, v.z);
        case 4: return Vector3f(v.y, -v.x, v.z);
        default: return v;
    }
}

// Multiplies on the right by a turn about z, components in x, y, z, w order. Orientation 2 is a
// half turn; 3 and 4 are quarter turns in opposite directions, where sine and cosine of the 45
// degree half angle are both 0.7071 in size.
Quaternionf CorrectAttitudeForOrientation(const Quaternionf& attitude, int32_t orientation)
{
    constexpr float kHalfRoot2 = 0.70710677f;
    switch (orientation)
    {
        case 2: return attitude * Quaternionf(0.0f, 0.0f, 1.0f, 0.0f);
        case 3: return attitude * Quaternionf(0.0f, 0.0f, kHalfRoot2, -kHalfRoot2);
        case 4: return attitude * Quaternionf(0.0f, 0.0f, -kHalfRoot2, -kHalfRoot2);
        default: return attitude;
    }
}

float CorrectHeadingForOrientation(float heading, int32_t orientation)
{
    float offset = 0.0f;
    switch (orientation)
    {
        case 2: offset = -180.0f; break;
        case 3: offset = -270.0f; break;
        case 4: offset = -90.0f; break;
        default: break;
    }
    // Adding 360 first keeps the dividend positive, since fmod keeps its sign. Heading 10 with
    // orientation 4 gives 10 + 360 - 90 = 280, where the bare sum would be -80; heading 90 gives
    // 360, which wraps to 0.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void StartMotionSensors()
{
    // Taken before the manager is made. A repeated call starts gyroscope and device motion again,
    // but the accelerometer handler is installed only with a new manager.
    const bool created = s_MotionManager == nullptr;
    if (s_AccelerometerQueue == nullptr)
        s_AccelerometerQueue = KESTU_NEW(NSOperationQueue, kMemInput)();
    if (s_MotionManager == nullptr)
        s_MotionManager = KESTU_NEW(CMMotionManager, kMemInput)();

    if (GetInputPlatformFacts().gyroscopeEnabled)
    {
        if (s_MotionManager->isGyroAvailable())
        {
            s_MotionManager->setGyroUpdateInterval(0.0);
            s_MotionManager->startGyroUpdates();
        }
        if (s_MotionManager->isDeviceMotionAvailable())
        {
            s_MotionManager->setDeviceMotionUpdateInterval(0.0);
            s_MotionManager->startDeviceMotionUpdates();
        }
    }

    if (created && s_MotionManager->isAccelerometerAvailable())
    {
        const float frequency = GetInputPlatformFacts().accelerometerFrequency;
        // A frequency of zero or less leaves the accelerometer off and keeps the division below
        // valid. The interval is in seconds, so 60 becomes 1/60.
        if (frequency > 0.0f)
        {
            s_MotionManager->setAccelerometerUpdateInterval(1.0 / frequency);
            s_MotionManager->startAccelerometerUpdatesToQueue(s_AccelerometerQueue, [](const CMAccelerometerData* data, int) {
                // A callback without data keeps the previous sample.
                if (data == nullptr)
                    return;
                // Runs on the queue's thread: the orientation is read as it is now.
                const Vector3f sample = Corrected(ToVector(data->acceleration));
                AddAccelerationSample(sample.x, sample.y, sample.z, data->timestamp);
            });
        }
    }
}

void StopMotionSensors()
{
    if (s_MotionManager != nullptr)
    {
        s_MotionManager->stopGyroUpdates();
        s_MotionManager->stopDeviceMotionUpdates();
        s_MotionManager->stopAccelerometerUpdates();
    }
    // The queue finishes its samples before it goes; the manager goes first
    // so no new ones arrive.
    KESTU_DELETE(s_MotionManager, kMemInput);
    // The null pointers make GetMotionManager and IsGyroAvailable report that nothing is running,
    // and let a later start build both objects anew.
    s_MotionManager = nullptr;
    KESTU_DELETE(s_AccelerometerQueue, kMemInput);
    s_AccelerometerQueue = nullptr;
}

CMMotionManager* GetMotionManager()
{
    return s_MotionManager;
}

bool IsGyroAvailable()
{
    return s_MotionManager != nullptr && s_MotionManager->isGyroAvailable();
}

// Called from the accelerometer handler with a vector that is already corrected. The timestamp is
// accepted but not stored.
void AddAccelerationSample(float x, float y, float z, double)
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    s_LastAcceleration = Vector3f(x, y, z);
}

// Returns a copy made under the lock, so x, y and z come from the same sample.
Vector3f GetLastAcceleration()
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    return s_LastAcceleration;
}

void ClearAcceleration()
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    s_LastAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

void UpdateMotionSamples()
{
    // Gyroscope and device motion are tested separately, because either can lack a sample while
    // the other has one.
    const CMGyroData* gyro = s_MotionManager != nullptr ? s_MotionManager->gyroData() : nullptr;
    const CMDeviceMotion* motion = s_MotionManager != nullptr ? s_MotionManager->deviceMotion() : nullptr;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // A missing sample reads as zero instead of repeating the last one.
    s_Samples.gyroscopeRotationRate = gyro != nullptr ? Corrected(ToVector(gyro->rotationRate)) : zero;
    if (motion != nullptr)
    {
        s_Samples.rotationRate = Corrected(ToVector(motion->rotationRate));
        s_Samples.userAcceleration = Corrected(ToVector(motion->userAcceleration));
        s_Samples.gravity = Corrected(ToVector(motion->gravity));
        const Quaternionf attitude(static_cast<float>(motion->attitude.x), static_cast<float>(motion->attitude.y),
                                   static_cast<float>(motion->attitude.z), static_cast<float>(motion->attitude.w));
        // The attitude needs its own correction, as a quaternion cannot go through the vector one;
        // the switch is therefore tested here again.
        s_Samples.attitude = s_SensorOrientationCorrection ? CorrectAttitudeForOrientation(attitude, ContentOrientation()) : attitude;
    }
    else
    {
        s_Samples.rotationRate = s_Samples.userAcceleration = s_Samples.gravity = zero;
        s_Samples.attitude = Quaternionf::identity;
    }
}

const MotionSamples& GetMotionSamples()
{
    return s_Samples;
}
