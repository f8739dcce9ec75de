#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The current device: its name, its operating system and the identifier it
// gives this vendor's applications, plus whether it reports orientation
// changes. Main thread.
class UIDevice
{
public:
    static UIDevice& currentDevice();

    // The user-visible device name (the host name); none when unknown.
    std::optional<std::string> name() const;
    // The operating system's name and release (uname's sysname and release).
    std::optional<std::string> systemName() const;
    std::optional<std::string> systemVersion() const;

    // A random UUID in upper-case text, made once and kept in the file
    // "VendorIdentifier" of the given folder, so the same player finds the
    // same identifier next time. Nothing of the machine goes into it. Without
    // a usable folder the identifier lasts for this process only.
    std::string identifierForVendor(const char* folder);

    // The kind of device the interface is laid out for: 0 phone, 1 pad. A
    // phone here, unless a test makes it another.
    int32_t userInterfaceIdiom() const { return m_Idiom; }
    void setUserInterfaceIdiom(int32_t idiom) { m_Idiom = idiom; }
    // The version of the interface kit this layer behaves as ("10.0"): the
    // shell's version checks compare this, not the kernel's release.
    static const char* interfaceVersion() { return "10.0"; }

    bool isGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientationNotifications; }
    void beginGeneratingDeviceOrientationNotifications() { m_GeneratingOrientationNotifications = true; }
    void endGeneratingDeviceOrientationNotifications() { m_GeneratingOrientationNotifications = false; }

private:
    UIDevice() = default;

    std::string m_VendorIdentifier;
    int32_t m_Idiom = 0;
    bool m_GeneratingOrientationNotifications = false;
};

// The identifier kept in folder/"VendorIdentifier"; a missing or damaged
// file gets a new one (kept when the folder can be written).
std::string LoadOrCreateVendorIdentifier(const char* folder);
// A new random (version 4) UUID as "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
std::string MakeRandomUUIDString();
// 36 characters, hyphens at 8, 13, 18 and 23, hexadecimal digits elsewhere.
bool IsUUIDString(const std::string& text);
