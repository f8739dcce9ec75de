/*
 * Answers questions about the installed application from the main bundle and the embedded
 * provisioning profile, and caches the answers. Texts are looked up when first asked for, with
 * empty meaning not known yet. The install mode and the store name both rest on a single reading
 * of the profile.
 */
#include "Runtime/Connect/ApplicationInfo.h"

#include <optional>
#include <string>

#include "PlatformLayer/Foundation/NSBundle.h"
#include "PlatformLayer/Foundation/PropertyList.h"
#include "Runtime/Platform/ShellGlue/ShellBundleGlue.h"

namespace KestuEngine::Connect
{
namespace
{
// A missing or non-boolean value counts as false.
bool IsTrue(const PropertyListNode& node) { return node.BoolValue().value_or(false); }

std::optional<std::string> InfoString(const char* key)
{
    NSBundle* bundle = GetMainBundleAlias();
    if (bundle == nullptr)
        return std::nullopt;
    return bundle->infoDictionaryString(key);
}
} // namespace

const char* InstallModeName(int32_t mode)
{
    switch (mode)
    {
        case kInstallModeStore: return "store";
        case kInstallModeDevelopment: return "dev_release";
        case kInstallModeAdHoc: return "adhoc";
        case kInstallModeEnterprise: return "enterprise";
        case kInstallModeEditor: return "editor";
        default: return "";
    }
}

// The order decides: a profile for all devices is enterprise even if it also lists devices.
// Otherwise a non-empty device list means development when get-task-allow is true and ad hoc when
// it is not, and a profile with neither is a store build.
int32_t InstallModeFromProfile(const PropertyList* profile)
{
    if (profile == nullptr)
        return kInstallModeStore;
    const PropertyListNode root = profile->Root();
    if (IsTrue(root.ObjectForKey("ProvisionsAllDevices")))
        return kInstallModeEnterprise;
    if (root.ObjectForKey("ProvisionedDevices").Count() > 0)
        return IsTrue(root.ObjectForKey("Entitlements").ObjectForKey("get-task-allow")) ? kInstallModeDevelopment : kInstallModeAdHoc;
    return kInstallModeStore;
}

core::string ApplicationInfo::GetBundleIdentifier()
{
    // If the bundle has no identifier the text stays empty, so the next call looks again.
    if (bundleIdentifier.empty())
        bundleIdentifier = InfoString("CFBundleIdentifier").value_or("").c_str();
    return bundleIdentifier;
}

core::string ApplicationInfo::GetApplicationVersion()
{
    if (version.empty())
    {
        const std::optional<std::string> shortVersion = InfoString("CFBundleShortVersionString");
        const std::optional<std::string> bundleVersion = InfoString("CFBundleVersion");
        // The fallback applies when the short version is absent; one that is present but empty is
        // used as it is.
        version = (shortVersion ? *shortVersion : bundleVersion.value_or("")).c_str();
    }
    return version;
}

int32_t ApplicationInfo::SharedInstallMode()
{
    // Concurrent first callers wait here until one of them has read the profile, so profileMode is
    // complete for all.
    std::call_once(profileRead, [this] {
        const std::unique_ptr<PropertyList> profile = ReadEmbeddedProvisioningProfileAlias();
        profileMode = InstallModeFromProfile(profile.get());
    });
    return profileMode;
}

int32_t ApplicationInfo::GetInstallMode()
{
    // InstallModeFromProfile never returns unknown, so this assignment happens once.
    if (installMode == kInstallModeUnknown)
        installMode = SharedInstallMode();
    return installMode;
}

core::string ApplicationInfo::GetStoreName()
{
    // For other install modes the name stays empty.
    if (storeName.empty() && SharedInstallMode() == kInstallModeStore)
        storeName = "Apple Store";
    return storeName;
}

ApplicationInfo& GetApplicationInfo()
{
    static ApplicationInfo info;
    return info;
}
} // namespace KestuEngine::Connect
