/*
 * Keeps the list of VR device descriptors that plug-ins hand in through a table of function
 * pointers. The table is published from the runtime initialise list; a plug-in's call then reaches
 * RegisterDevice, which filters by the build settings and stores a copy of the record. Names are
 * compared without regard to case, both against the settings and between entries.
 */
#include "Runtime/Platform/VR/VRDeviceRegistry.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
dynamic_array<VRDeviceDescriptor> s_Devices(kMemVR);

PluginVRDeviceRegistry s_Interface = {&RegisterDevice, &ForwardToVRModule};

const RegisterRuntimeInitializeAndCleanup s_Publication([](void*) { PublishVRDeviceRegistry(); }, nullptr);

// The descriptor's name, which a plug-in may leave unterminated within the record.
core::string DeviceName(const VRDeviceDescriptor& descriptor)
{
    return core::string(descriptor.bytes, strnlen(descriptor.bytes, sizeof(descriptor.bytes)));
}

bool IsEnabledInBuild(const core::string& name)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings no device counts as enabled, so a registration made before they are
    // loaded is dropped and not kept for later.
    if (settings == nullptr)
        return false;
    const core::string lowered = ToLower(name);
    for (const core::string& enabled : settings->enabledVRDevices)
    {
        if (ToLower(enabled) == lowered)
            return true;
    }
    return false;
}
}

void RegisterDevice(const VRDeviceDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    const core::string name = DeviceName(*descriptor);
    if (!IsEnabledInBuild(name))
        return;
    // Each registration removes its predecessor, so at most one entry can match. With A, B, C
    // listed, registering "a" leaves B, C, a.
    for (VRDeviceDescriptor* entry = s_Devices.begin(); entry != s_Devices.end(); ++entry)
    {
        if (StrICmp(DeviceName(*entry).c_str(), name.c_str()) == 0)
        {
            s_Devices.erase(entry);
            // The erase shifts the later entries and makes the loop's pointer and end stale, so
            // the search must stop here.
            break;
        }
    }
    s_Devices.push_back(*descriptor);
}

int32_t ForwardToVRModule()
{
    // GetVRModuleInterface is one of the absent slots: there is never a
    // module whose operation could answer.
    return 0;
}

const dynamic_array<VRDeviceDescriptor>& GetRegisteredVRDevices() { return s_Devices; }

void PublishVRDeviceRegistry() { GetPluginInterfaces()->AddInterface(kPluginVRDeviceRegistryGUID, &s_Interface); }
