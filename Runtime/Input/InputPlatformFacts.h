#pragma once
// The facts the input code reads from the shell, which sets them at start-up
// (input does not depend on the shell): its main view and orientation hooks,
// the screen and device it reports, and the player settings' accelerometer
// frequency. The rest hold this platform's values. Main thread.
#include <cstdint>

class UIView;

struct InputPlatformFacts
{
    UIView* mainView = nullptr;        // the shell's main view; not owned
    int32_t contentOrientation = 1;    // the main view's content orientation (1-4)
    float screenDPI = 0.0f;            // the device's screen DPI
    int32_t osVersionMajor = 10;       // the operating system version
    int32_t osVersionMinor = 0;
    int32_t deviceGeneration = 0;      // the device generation code
    bool forceTouchCapable = false;    // the main screen reports force touch available
    bool preciseStylusLocations = false;  // build feature switch, off
    bool gyroscopeEnabled = false;        // feature switch, off
    float accelerometerFrequency = 60.0f; // the player settings' accelerometer frequency
    // Ends the device's orientation notifications; null does nothing.
    void (*endDeviceOrientationNotifications)() = nullptr;
    // Marks the on-screen keyboard for showing at the next repaint; null does nothing.
    void (*setKeyboardShowPending)() = nullptr;
};

InputPlatformFacts& GetInputPlatformFacts();

// At least the given version.
inline bool IsOSVersionAtLeast(const InputPlatformFacts& facts, int32_t major, int32_t minor)
{
    return facts.osVersionMajor > major || (facts.osVersionMajor == major && facts.osVersionMinor >= minor);
}
