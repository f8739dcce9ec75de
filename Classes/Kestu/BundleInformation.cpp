#include "Classes/Kestu/BundleInformation.h"

#include <optional>
#include <string>

#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/NSBundle.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/Platform/ShellGlue/ShellBundleGlue.h"

namespace
{
NSBundle* s_MainBundle = nullptr;

// The engine reaches the bundle and the profile through the shell glue.
const bool s_BundleGlueInstalled = [] {
    SetShellBundleFunctions({&GetMainBundle, &ReadEmbeddedProvisioningProfile});
    return true;
}();
} // namespace

NSBundle& GetMainBundle()
{
    if (s_MainBundle != nullptr)
        return *s_MainBundle;
    static NSBundle bundle(GetBundlePath() != nullptr ? GetBundlePath() : "");
    return bundle;
}

void SetMainBundle(NSBundle* bundle)
{
    s_MainBundle = bundle;
}

const char* GetLaunchStoryboardName()
{
    // Kept for the bundle it was read from.
    static const NSBundle* readFrom = nullptr;
    static std::optional<std::string> name;
    const NSBundle& bundle = GetMainBundle();
    if (readFrom != &bundle)
    {
        readFrom = &bundle;
        name = bundle.infoDictionaryString("UILaunchStoryboardName");
    }
    return name ? name->c_str() : nullptr;
}

const char* ShellLaunchStoryboardName()
{
    return GetLaunchStoryboardName();
}

std::unique_ptr<PropertyList> ParseProvisioningProfile(const std::string& contents)
{
    // The profile is a signed envelope around the list; each character is
    // one byte (Latin-1), so the text is cut and parsed as bytes.
    static constexpr char kBegin[] = "<plist";
    static constexpr char kEnd[] = "</plist>";
    const size_t begin = contents.find(kBegin);
    if (begin == std::string::npos)
        return nullptr;
    const size_t end = contents.find(kEnd, begin);
    if (end == std::string::npos)
        return nullptr;
    const std::string list = contents.substr(begin, end - begin) + kEnd;
    return PropertyList::Parse(list.data(), list.size());
}

std::unique_ptr<PropertyList> ReadEmbeddedProvisioningProfile()
{
    std::optional<std::string> path = GetMainBundle().pathForResource("embedded", "mobileprovision");
    if (!path)
        return nullptr;
    std::optional<std::string> contents = ReadFileContents(*path);
    if (!contents)
        return nullptr;
    return ParseProvisioningProfile(*contents);
}
