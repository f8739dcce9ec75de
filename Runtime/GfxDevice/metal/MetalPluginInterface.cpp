/*
 * Fills and registers the function table through which native plug-ins reach the Metal objects.
 * Entries that need the device look it up on each call, so the table can be registered before a
 * device exists; without one they return null or do nothing. A plug-in passes its render buffer
 * through ResolveRenderBuffer and gives the resulting surface to the texture getters.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"

// The objects are handed out without a reference of the caller's: they stay
// alive while the device holds them, as an autoreleased object would.
namespace
{
// Null both without a real device and when that device belongs to another back end, since the cast
// then fails.
GfxDeviceMetal* RealDevice() { return dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevicePtr()); }

MTLObject* GetMetalBundle() { return GetMetalShellGlue().metalBundle != nullptr ? GetMetalShellGlue().metalBundle() : nullptr; }
MTLObject* GetMetalDevice() { return RealDevice() != nullptr ? GetMetalDeviceObject() : nullptr; }

MTLObject* GetCurrentCommandBuffer()
{
    GfxDeviceMetal* device = RealDevice();
    return device != nullptr ? device->GetState().commands.GetCommandBuffer() : nullptr;
}

MTLObject* GetCurrentRenderEncoder()
{
    GfxDeviceMetal* device = RealDevice();
    return device != nullptr ? device->GetState().commands.GetRenderEncoder() : nullptr;
}

void EndCurrentRenderEncoder()
{
    if (GfxDeviceMetal* device = RealDevice())
        device->EndRenderPass();
}

RenderSurfaceBase* ResolveRenderBuffer(void* renderBuffer)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    return device != nullptr ? device->ResolveRenderSurfaceProxy(static_cast<RenderSurfaceBase*>(renderBuffer)) : nullptr;
}

MTLObject* GetRenderBufferTexture(RenderSurfaceBase* surface) { return surface != nullptr ? AsMetal(surface)->texture.get() : nullptr; }

MTLObject* GetRenderBufferResolvedTexture(RenderSurfaceBase* surface)
{
    // secondTexture has two uses, told apart by colorSurface: the resolved texture on a colour
    // surface, the stencil texture on a depth surface. Asking for the wrong kind gives null.
    return surface != nullptr && surface->colorSurface ? AsMetal(surface)->secondTexture.get() : nullptr;
}

MTLObject* GetRenderBufferStencilTexture(RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->colorSurface ? AsMetal(surface)->secondTexture.get() : nullptr;
}

// The order must match the struct's members, as the entries are set by position. Static storage
// keeps the address valid after registration.
MetalPluginInterface s_Interface = {&GetMetalBundle,         &GetMetalDevice,        &GetCurrentCommandBuffer,        &GetCurrentRenderEncoder,
                                    &EndCurrentRenderEncoder, &ResolveRenderBuffer,  &GetRenderBufferTexture,         &GetRenderBufferResolvedTexture,
                                    &GetRenderBufferStencilTexture};
} // namespace

void RegisterMetalPluginInterface() { GetPluginInterfaces()->AddInterface(kPluginMetalInterfaceGUID, &s_Interface); }
