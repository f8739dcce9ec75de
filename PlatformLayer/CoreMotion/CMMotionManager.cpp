/*
 * Simulates the motion sensors with one shared hardware state that all CMMotionManager objects
 * register with and read from. Accelerometer samples are pushed: each goes to the active managers,
 * which queue a call to their handler. Gyroscope and device motion are polled: the hardware keeps
 * the last sample, and a manager returns it while its own updates are on. Samples move when they
 * are set or pushed; the update intervals play no part in the timing.
 */
#include "PlatformLayer/CoreMotion/CMMotionManager.h"

#include <algorithm>
#include <vector>

#include "PlatformLayer/Foundation/NSOperationQueue.h"

namespace
{
struct HardwareState
{
    bool accelerometer = true;
    bool gyroscope = true;
    bool deviceMotion = true;
    bool hasGyroSample = false;
    bool hasDeviceMotionSample = false;
    CMGyroData gyro;
    CMDeviceMotion motion;
    std::vector<CMMotionManager*> managers;
};

HardwareState& Hardware()
{
    static HardwareState state;
    return state;
}
}

CMMotionManager::CMMotionManager()
{
    Hardware().managers.push_back(this);
}

// Leaves the shared list so that later pushes cannot reach a destroyed manager.
CMMotionManager::~CMMotionManager()
{
    stopAccelerometerUpdates();
    std::vector<CMMotionManager*>& managers = Hardware().managers;
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

bool CMMotionManager::isAccelerometerAvailable() const { return Hardware().accelerometer; }
bool CMMotionManager::isGyroAvailable() const { return Hardware().gyroscope; }
bool CMMotionManager::isDeviceMotionAvailable() const { return Hardware().deviceMotion; }

void CMMotionManager::startAccelerometerUpdatesToQueue(NSOperationQueue* queue, AccelerometerHandler handler)
{
    // Returns before anything changes, so a refused start leaves updates that are already running
    // as they were.
    if (!isAccelerometerAvailable() || queue == nullptr)
        return;
    m_AccelerometerQueue = queue;
    m_AccelerometerHandler = std::move(handler);
}

void CMMotionManager::stopAccelerometerUpdates()
{
    // Samples already queued still run: they hold their own copy of the handler.
    m_AccelerometerQueue = nullptr;
    m_AccelerometerHandler = nullptr;
}

bool CMMotionManager::isAccelerometerActive() const
{
    // The queue pointer doubles as the active flag.
    return m_AccelerometerQueue != nullptr;
}

void CMMotionManager::startGyroUpdates()
{
    // Availability is sampled at the start. If the sensor appears later, updates must be started
    // again; if it goes away, the flag stays set but GetGyroSample returns null.
    m_GyroActive = isGyroAvailable();
}

void CMMotionManager::stopGyroUpdates()
{
    m_GyroActive = false;
}

void CMMotionManager::startDeviceMotionUpdates()
{
    m_DeviceMotionActive = isDeviceMotionAvailable();
}

void CMMotionManager::stopDeviceMotionUpdates()
{
    m_DeviceMotionActive = false;
}

const CMGyroData* CMMotionManager::gyroData() const
{
    // The pointer leads into the shared state, so the next SetGyroSample changes the values behind
    // it. Copy the sample to keep it.
    return m_GyroActive ? CMMotionHardware::GetGyroSample() : nullptr;
}

const CMDeviceMotion* CMMotionManager::deviceMotion() const
{
    return m_DeviceMotionActive ? CMMotionHardware::GetDeviceMotionSample() : nullptr;
}

void CMMotionManager::DeliverAccelerometerSample(const CMAccelerometerData& data)
{
    if (m_AccelerometerQueue == nullptr)
        return;
    AccelerometerHandler handler = m_AccelerometerHandler;
    // The operation owns copies of handler and sample, so it still works after updates stop or the
    // manager is gone. The data pointer given to the handler is valid only during that call.
    m_AccelerometerQueue->addOperation([handler, data] { handler(&data, 0); });
}

void CMMotionHardware::SetAvailable(bool accelerometer, bool gyroscope, bool deviceMotion)
{
    Hardware().accelerometer = accelerometer;
    Hardware().gyroscope = gyroscope;
    Hardware().deviceMotion = deviceMotion;
}

bool CMMotionHardware::IsAccelerometerAvailable() { return Hardware().accelerometer; }
bool CMMotionHardware::IsGyroAvailable() { return Hardware().gyroscope; }
bool CMMotionHardware::IsDeviceMotionAvailable() { return Hardware().deviceMotion; }

void CMMotionHardware::PushAccelerometerSample(const CMAccelerometerData& data)
{
    if (!Hardware().accelerometer)
        return;
    for (CMMotionManager* manager : Hardware().managers)
        manager->DeliverAccelerometerSample(data);
}

void CMMotionHardware::SetGyroSample(const CMGyroData& data)
{
    Hardware().gyro = data;
    Hardware().hasGyroSample = true;
}

void CMMotionHardware::SetDeviceMotionSample(const CMDeviceMotion& data)
{
    Hardware().motion = data;
    Hardware().hasDeviceMotionSample = true;
}

const CMGyroData* CMMotionHardware::GetGyroSample()
{
    return Hardware().gyroscope && Hardware().hasGyroSample ? &Hardware().gyro : nullptr;
}

const CMDeviceMotion* CMMotionHardware::GetDeviceMotionSample()
{
    return Hardware().deviceMotion && Hardware().hasDeviceMotionSample ? &Hardware().motion : nullptr;
}

void CMMotionHardware::Reset()
{
    // Registered managers and their active flags are kept. The old sample values stay in place,
    // hidden by the cleared flags until new ones are set.
    HardwareState& state = Hardware();
    state.accelerometer = state.gyroscope = state.deviceMotion = true;
    state.hasGyroSample = state.hasDeviceMotionSample = false;
}
