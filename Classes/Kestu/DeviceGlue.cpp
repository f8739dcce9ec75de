#include "Classes/Kestu/DeviceGlue.h"

#include <cstring>

#include "PlatformLayer/UIKit/UIApplication.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
bool s_PhoneModelKnown = false;
bool s_PhoneModel = false;
}

bool IsIdleTimerEnabled() { return !UIApplication::sharedApplication().isIdleTimerDisabled(); }
void SetIdleTimerEnabled(bool enabled) { UIApplication::sharedApplication().setIdleTimerDisabled(!enabled); }

bool IsPhoneModel()
{
    if (!s_PhoneModelKnown)
    {
        const char* model = GetDeviceModel();
        s_PhoneModel = model != nullptr && std::strncmp(model, "iPhone", 6) == 0;
        s_PhoneModelKnown = true;
    }
    return s_PhoneModel;
}

void EndDeviceOrientationNotifications()
{
    UIDevice& device = UIDevice::currentDevice();
    if (device.isGeneratingDeviceOrientationNotifications())
        device.endGeneratingDeviceOrientationNotifications();
}

void PlatformFocusChanged(bool) {}
void PlatformPauseChanged(bool) {}
