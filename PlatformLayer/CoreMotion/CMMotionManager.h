#pragma once
#include <functional>

class NSOperationQueue;

struct CMAcceleration
{
    double x = 0.0, y = 0.0, z = 0.0;  // in g
};

struct CMRotationRate
{
    double x = 0.0, y = 0.0, z = 0.0;  // radians per second
};

struct CMQuaternion
{
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp = 0.0;
};

struct CMGyroData
{
    CMRotationRate rotationRate;
    double timestamp = 0.0;
};

struct CMDeviceMotion
{
    CMQuaternion attitude;
    CMRotationRate rotationRate;
    CMAcceleration gravity;
    CMAcceleration userAcceleration;
    double timestamp = 0.0;
};

// The motion sensors of the device as one application sees them. The
// accelerometer pushes samples to a handler on an operation queue; the
// gyroscope and device motion are read as their latest sample while their
// updates run. What the sensors measure comes from CMMotionHardware. Main
// thread, except the handler, which runs on the queue.
class CMMotionManager
{
public:
    using AccelerometerHandler = std::function<void(const CMAccelerometerData* data, int error)>;

    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    bool isGyroAvailable() const;
    bool isDeviceMotionAvailable() const;

    double accelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    void setAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    double gyroUpdateInterval() const { return m_GyroInterval; }
    void setGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double deviceMotionUpdateInterval() const { return m_DeviceMotionInterval; }
    void setDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }

    // The queue must outlive the updates.
    void startAccelerometerUpdatesToQueue(NSOperationQueue* queue, AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const;
    void startGyroUpdates();
    void stopGyroUpdates();
    bool isGyroActive() const { return m_GyroActive; }
    void startDeviceMotionUpdates();
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const { return m_DeviceMotionActive; }

    // The latest samples; null while updates are off or before the first one.
    const CMGyroData* gyroData() const;
    const CMDeviceMotion* deviceMotion() const;

private:
    friend class CMMotionHardware;
    void DeliverAccelerometerSample(const CMAccelerometerData& data);

    double m_AccelerometerInterval = 0.0;
    double m_GyroInterval = 0.0;
    double m_DeviceMotionInterval = 0.0;
    NSOperationQueue* m_AccelerometerQueue = nullptr;
    AccelerometerHandler m_AccelerometerHandler;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
};

// The simulated sensors of the device, shared by every motion manager.
// Tests and the input replay set what the sensors measure. Main thread.
class CMMotionHardware
{
public:
    // Which sensors the device has; all three by default.
    static void SetAvailable(bool accelerometer, bool gyroscope, bool deviceMotion);
    static bool IsAccelerometerAvailable();
    static bool IsGyroAvailable();
    static bool IsDeviceMotionAvailable();

    // A sample reaches the handler of every manager whose accelerometer
    // updates run, on that manager's queue.
    static void PushAccelerometerSample(const CMAccelerometerData& data);
    // The latest readings; none until the first is set.
    static void SetGyroSample(const CMGyroData& data);
    static void SetDeviceMotionSample(const CMDeviceMotion& data);
    static const CMGyroData* GetGyroSample();
    static const CMDeviceMotion* GetDeviceMotionSample();

    // Every sensor present again and no samples.
    static void Reset();
};
