#pragma once
#include <cstdint>
#include <mutex>

#include "Runtime/Core/Strings/String.h"

class PropertyList;

// What the connect client reports of the running application: its bundle
// identifier, its version, how it was installed and the store it came from,
// each asked of the shell's bundle once and then kept. The texts are filled
// without a lock and first used on the main thread.
namespace KestuEngine::Connect
{
enum InstallMode : int32_t
{
    kInstallModeUnknown = 0,
    kInstallModeStore = 1,
    kInstallModeDevelopment = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
    kInstallModeEditor = 5,
};

// "store", "dev_release", "adhoc", "enterprise", "editor"; empty otherwise.
const char* InstallModeName(int32_t mode);
// How a build with this provisioning profile was installed; a null profile
// is a store build.
int32_t InstallModeFromProfile(const PropertyList* profile);

class ApplicationInfo
{
public:
    core::string GetBundleIdentifier();
    // The short version string, else the bundle version.
    core::string GetApplicationVersion();
    int32_t GetInstallMode();
    // "Apple Store" for a store build; asked again while it is empty.
    core::string GetStoreName();

private:
    int32_t SharedInstallMode();

    core::string bundleIdentifier;
    core::string version;
    core::string storeName;
    int32_t installMode = kInstallModeUnknown;
    std::once_flag profileRead;
    int32_t profileMode = kInstallModeStore;
};

// The process's record.
ApplicationInfo& GetApplicationInfo();
} // namespace KestuEngine::Connect
