#pragma once
#include <cstdint>

namespace KestuEngine::Connect
{
class DeviceInfoEvent;

// Fills a device information event beyond its hashed group: the build's VR
// devices and tags, the hardware, the screen, the language, the sensor and
// build masks, the application and the graphics device with its capability
// masks. Main thread.
void FillDeviceDetails(DeviceInfoEvent& event);

// The sensor mask from what the device reports.
struct SensorFacts
{
    bool gyroscope;
    bool heading;
    bool multipleTouch;
    bool touchPressure;
    const char* hardwareModel; // may be null
};
uint32_t SensorMask(const SensorFacts& facts);
} // namespace KestuEngine::Connect
