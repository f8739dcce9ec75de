#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GfxDeviceMetal;

// Copies between textures of different formats by drawing a textured quad
// into each destination level and slice; also the final blit of the back
// buffer into the display's drawable. One per process, made on first use.
class MetalTextureBlitter
{
public:
    // Makes the pipeline for the destination's format (kept while the
    // format stays); false without a vertex function.
    bool Prepare(MTLTexture* destination);
    // One level and slice of the source into the prepared destination.
    void Blit(GfxDeviceMetal& device, MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t destinationSlice, uint32_t destinationLevel);
    // Drops the Metal objects (the device that made them goes).
    void Reset();

private:
    MTLRef<MTLFunction> m_Vertex, m_Fragment;
    MTLRef<MTLBuffer> m_Vertices, m_Indices;
    MTLRef<MTLRenderPipelineState> m_Pipeline;
    MTLRef<MTLVertexDescriptor> m_VertexDescriptor;
    MTLRef<MTLTexture> m_LastDestination;
    bool m_Compiled = false;
};

MetalTextureBlitter& GetMetalTextureBlitter();
// The final blit of the back buffer: the blit texture takes the source's
// Metal texture (false, nothing done, when the device is not the Metal
// device), then the draw of it into the active colour target.
bool RegisterMetalBlitTexture(GfxDevice& device, TextureID source, TextureID blitTexture);
void DrawMetalFinalBlit(GfxDevice& device, TextureID blitTexture);
// Draws the registered texture into the blitter's prepared destination.
void BlitTextureIdToTexture(GfxDeviceMetal& device, TextureID texture);
