#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

struct GUID;

// How the connect client names the build and the project.
namespace KestuEngine::Connect
{
// The four words in order, each as eight lower-case hexadecimal digits,
// most significant first.
core::string ConnectGUIDToHex(const GUID& guid);

// The build settings' build GUID in that form; empty without build settings.
core::string GetBuildGUID();

// The device's identifier for the vendor, empty when the shell has none.
core::string GetDeviceIdentifier();

// The cloud project's identifier, or "local.<local project>" without one.
core::string ConnectAppId(const core::string& cloudProjectId, const core::string& localProjectId);

// The handler's initialisation flags: 0, 1 or 2 as given, anything else 0.
inline int32_t ConnectInitFlags(int32_t flags) { return flags >= 0 && flags <= 2 ? flags : 0; }
} // namespace KestuEngine::Connect
