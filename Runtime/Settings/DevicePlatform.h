#pragma once
#include <optional>
#include <string>

// What the device queries ask of the platform, one answer per function, so
// tests can put substitutes with fixed answers in place of the platform.
struct DevicePlatform
{
    // The advertising kit is looked up afresh on every call; when it is
    // found, its identifier (may be absent) and its tracking flag.
    bool (*hasAdvertisingManager)();
    std::optional<std::string> (*advertisingIdentifier)();
    bool (*isAdvertisingTrackingEnabled)();
    std::optional<std::string> (*vendorIdentifier)();
    std::optional<std::string> (*deviceName)();
    std::optional<std::string> (*systemName)();
    std::optional<std::string> (*systemVersion)();
    // The hardware model string ("iPhone9,3"; "x86_64" on this machine).
    std::optional<std::string> (*hardwareModel)();
    // -1 when the platform does not answer.
    int (*processorCount)();
    // The most preferred language tag, absent when there is none.
    std::optional<std::string> (*preferredLanguage)();
};

// This machine's answers: uname, the kernel's processor count, the locale
// environment, a vendor UUID kept in the player's data folder, and no
// advertising kit.
const DevicePlatform& GetSystemDevicePlatform();

// Null puts the system's answers back. Clears every cache, so the next
// queries ask the new platform. Main thread, in tests.
void SetDevicePlatform(const DevicePlatform* platform);
