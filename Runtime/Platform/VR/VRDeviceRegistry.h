#pragma once
#include <cstddef>
#include <cstdint>

template <typename T>
class dynamic_array;

// A device as a plug-in describes it. The engine copies the record whole and
// reads only the device name at its start.
struct VRDeviceDescriptor
{
    char bytes[832];
};
static_assert(sizeof(VRDeviceDescriptor) == 832, "the plug-in's descriptor record");

// The interface a VR plug-in finds under kPluginVRDeviceRegistryGUID, in this order.
struct PluginVRDeviceRegistry
{
    void (*RegisterDevice)(const VRDeviceDescriptor* descriptor);
    int32_t (*ForwardToVRModule)();
};

// Registers the descriptor when the build settings' "enabledVRDevices" name
// it (ASCII case ignored); an earlier entry of the same name, in any case,
// is replaced and the new one goes to the end. Main thread.
void RegisterDevice(const VRDeviceDescriptor* descriptor);
// 0: this program has no VR module to forward to.
int32_t ForwardToVRModule();

// The registered descriptors in registration order (label VR).
const dynamic_array<VRDeviceDescriptor>& GetRegisteredVRDevices();

// Publishes the interface in the plug-in interface registry; runs from the
// runtime initialise list.
void PublishVRDeviceRegistry();
