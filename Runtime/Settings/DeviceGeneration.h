#pragma once

// Device generation codes: one per known hardware model, a family code for
// newer models of a known family, 0 for anything else (a simulator, this
// machine). The engine's device facts and the DPI table key on them.
enum DeviceGeneration : int
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationIPadPro9Inch = 27,
    kDeviceGenerationIPadPro12Inch = 30,
    kDeviceGenerationIPhoneUnknown = 10001,
    kDeviceGenerationIPadUnknown = 10002,
    kDeviceGenerationIPodUnknown = 10003,
};

// The code of a hardware model string such as "iPhone9,3"; 0 for null.
int DeviceGenerationFromModel(const char* model);
// Dots per inch of the screen of a generation; 0 when the code is unknown.
float ScreenDPIFromGeneration(int generation);
inline bool IsIPadProGeneration(int generation)
{
    return generation == kDeviceGenerationIPadPro9Inch || generation == kDeviceGenerationIPadPro12Inch;
}
