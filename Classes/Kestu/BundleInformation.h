#pragma once
#include <memory>
#include <string>

#include "PlatformLayer/Foundation/PropertyList.h"

class NSBundle;

// The application bundle the player runs from (the bundle folder of the
// file layer). Main thread.
NSBundle& GetMainBundle();
// Another bundle in its place (tests); null puts the player's back. The
// caller keeps it alive meanwhile.
void SetMainBundle(NSBundle* bundle);

// The launch storyboard named in the bundle's Info.plist
// ("UILaunchStoryboardName"), read once and kept; null when none is named.
const char* GetLaunchStoryboardName();
const char* ShellLaunchStoryboardName();

// The property list inside the bundle's "embedded.mobileprovision": the text
// from the first "<plist" through the following "</plist>". Null when the
// file, either marker or a valid property list is missing (store builds have
// no such file).
std::unique_ptr<PropertyList> ReadEmbeddedProvisioningProfile();
// The same from the file's bytes.
std::unique_ptr<PropertyList> ParseProvisioningProfile(const std::string& contents);
