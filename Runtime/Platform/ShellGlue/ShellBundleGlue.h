#pragma once
#include <memory>

#include "PlatformLayer/Foundation/PropertyList.h"

class NSBundle;

// The shell's application bundle and its embedded provisioning profile, for
// the engine: the shell installs its own functions when it starts (it keeps
// the bundle and cuts the profile out of its envelope); before that, or
// for an entry left null, there is no bundle and no profile. Main thread.
struct ShellBundleFunctions
{
    NSBundle& (*mainBundle)();
    std::unique_ptr<PropertyList> (*embeddedProvisioningProfile)();
};

void SetShellBundleFunctions(const ShellBundleFunctions& functions);

// Null without the shell's entry.
NSBundle* GetMainBundleAlias();
// Null without the shell's entry and for a build without a profile.
std::unique_ptr<PropertyList> ReadEmbeddedProvisioningProfileAlias();
