/*
 * Adapts the simulated Metal layer to a table of three operations: load a bundle, make its device,
 * unload it. The bundle travels as a raw pointer that carries one reference, while the device
 * stays owned by a file-wide reference.
 */
#include "Tests/Support/Metal/SimulatedMetalFramework.h"

#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"

namespace
{
MTLRef<MTLDevice> s_Device;

void* LoadLayerBundle(const char* path)
{
    MTLRef<MTLFrameworkBundle> bundle = MTLFrameworkBundle::bundleWithPath(path);
    if (!bundle)
        return nullptr;
    bundle->Retain(); // the shell's reference, given back by the unload
    return bundle.get();
}

void* CreateLayerDevice(void* bundle)
{
    // A null bundle or a failed load clears the held device, so the caller gets null.
    s_Device = bundle != nullptr && static_cast<MTLFrameworkBundle*>(bundle)->load() ? MTLCreateSystemDefaultDevice() : MTLRef<MTLDevice>();
    return s_Device.get();
}

void UnloadLayerBundle(void* bundle)
{
    if (bundle != nullptr)
        static_cast<MTLFrameworkBundle*>(bundle)->Release();
}

const MetalFrameworkOperations kLayerMetal = {&LoadLayerBundle, &CreateLayerDevice, &UnloadLayerBundle};
} // namespace

const MetalFrameworkOperations& SimulatedMetalFramework() { return kLayerMetal; }

void ReleaseSimulatedMetalFramework(void* shellBundle)
{
    UnloadLayerBundle(shellBundle);
    s_Device.reset();
}
