#pragma once

class MTLObject;
struct RenderSurfaceBase;

// The table native plug-ins find under the Metal interface identifier.
// Slots 1 to 8 read the real Metal device when they are called and must be
// called on its thread (from plug-in events).
struct MetalPluginInterface
{
    MTLObject* (*GetMetalBundle)();
    MTLObject* (*GetMetalDevice)();
    MTLObject* (*GetCurrentCommandBuffer)();
    MTLObject* (*GetCurrentRenderEncoder)();
    void (*EndCurrentRenderEncoder)();
    RenderSurfaceBase* (*ResolveRenderBuffer)(void* renderBuffer);
    MTLObject* (*GetRenderBufferTexture)(RenderSurfaceBase* surface);
    MTLObject* (*GetRenderBufferResolvedTexture)(RenderSurfaceBase* surface);
    MTLObject* (*GetRenderBufferStencilTexture)(RenderSurfaceBase* surface);
};

// Registers the table, whatever back end is in use; needs no device.
void RegisterMetalPluginInterface();
