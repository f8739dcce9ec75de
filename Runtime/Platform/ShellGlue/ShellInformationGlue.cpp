/*
 * Forwards device and system queries to the functions that hold the answers, passing their
 * pointers on uncopied, and wraps the folder paths in strings the caller owns.
 */
#include "Runtime/Platform/ShellGlue/ShellInformationGlue.h"

#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/Settings/DeviceInformation.h"

int GetProcessorCountAlias() { return GetProcessorCount(); }
const char* GetHardwareModelAlias() { return GetDeviceModel(); }
const char* GetVendorIdentifierAlias() { return GetVendorIdentifier(); }
const char* GetDeviceNameAlias() { return GetDeviceName(); }
const char* GetSystemNameAlias() { return GetSystemName(); }
const char* GetSystemVersionAlias() { return GetSystemVersion(); }

core::string GetDocumentsDirectory()
{
    const char* path = GetDocumentsPath();
    // A null path becomes the empty string, so callers need no null test.
    return core::string(path != nullptr ? path : "");
}

core::string GetCachesDirectory()
{
    const char* path = GetCachesPath();
    return core::string(path != nullptr ? path : "");
}
