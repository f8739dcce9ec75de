/*
 * Forms the texts that identify the build, the device and the project, with an empty text where
 * the build settings or the device identifier are missing.
 */
#include "Runtime/Connect/ConnectIdentity.h"

#include <cstdio>

#include "Runtime/Files/GUID.h"
#include "Runtime/Platform/ShellGlue/ShellInformationGlue.h"
#include "Runtime/Settings/BuildSettings.h"

namespace KestuEngine::Connect
{
core::string ConnectGUIDToHex(const GUID& guid)
{
    // Four words of eight digits and the terminating null; the words 1, 0xab, 0, 0 begin
    // "00000001000000ab".
    char text[33];
    std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
    return core::string(text);
}

core::string GetBuildGUID()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? ConnectGUIDToHex(settings->buildGUID) : core::string();
}

core::string GetDeviceIdentifier()
{
    const char* identifier = GetVendorIdentifierAlias();
    return identifier != nullptr ? core::string(identifier) : core::string();
}

// The prefix keeps a local identifier distinguishable from a cloud one.
core::string ConnectAppId(const core::string& cloudProjectId, const core::string& localProjectId)
{
    if (!cloudProjectId.empty())
        return cloudProjectId;
    core::string id("local.");
    id += localProjectId;
    return id;
}
} // namespace KestuEngine::Connect
