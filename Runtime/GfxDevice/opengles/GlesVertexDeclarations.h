#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

class GfxDevice;
class GlesLayer;
struct VertexStreamSource;

// A vertex layout on OpenGL ES: a plain copy of its channel records.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& channels) : VertexDeclaration(channels) {}
};

// The device's declaration cache: declarations under "GfxDevice", 16-byte aligned.
class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Points the GL vertex attributes at the streams for the channels of the
// program's mask. Locations follow channel order (the program bound its
// attribute names so), so a channel the mesh lacks still takes its
// location. A channel whose stream is one past the last takes the device's
// default stream when a default vertex count is given (and a device).
// Locations above 0 not bound are disabled.
void BindVertexAttributes(GlesLayer& layer, uint32_t channelMask, const VertexDeclaration& declaration, const VertexStreamSource* streams,
                          uint32_t firstVertex, uint32_t streamCount, uint32_t defaultVertexCount, GfxDevice* device);
