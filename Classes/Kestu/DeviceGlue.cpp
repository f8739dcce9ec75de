/*
 * Answers the engine's small device requests through the shared UIKit application and device
 * objects.
 */
#include "Classes/Kestu/DeviceGlue.h"

#include <cstring>

#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "Runtime/Settings/DeviceInformation.h"

// UIKit keeps the opposite flag, "disabled", so both the getter and the setter invert it.
bool IsIdleTimerEnabled() { return !UIApplication::sharedApplication().isIdleTimerDisabled(); }
void SetIdleTimerEnabled(bool enabled) { UIApplication::sharedApplication().setIdleTimerDisabled(!enabled); }

bool IsPhoneModel()
{
    // "iPhone12,1" matches on its first six characters and "iPad8,1" does not. A null model counts
    // as no phone, and that answer is kept too.
    static const bool phone = [] {
        const char* model = GetDeviceModel();
        return model != nullptr && std::strncmp(model, "iPhone", 6) == 0;
    }();
    return phone;
}

void EndDeviceOrientationNotifications()
{
    UIDevice& device = UIDevice::currentDevice();
    if (device.isGeneratingDeviceOrientationNotifications())
        device.endGeneratingDeviceOrientationNotifications();
}

void PlatformFocusChanged(bool) {}
void PlatformPauseChanged(bool) {}
