#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/metal/MetalPipelineKeys.h"

class MTLDevice;

// Engine values to Metal values.
uint32_t MetalStencilCompare(uint8_t function);
uint32_t MetalDepthCompare(uint8_t function); // reversed depth
uint32_t MetalBlendFactor(uint8_t factor);
uint32_t MetalBlendOperation(uint8_t operation);
uint32_t MetalCullMode(int32_t mode);
// MTLVertexFormatInvalid for combinations Metal lacks.
uint32_t MetalVertexFormat(uint8_t type, uint8_t components);

// The device's state objects and the caches made from them: unique blend,
// depth, stencil and raster objects, render-pass format numbers, render
// pipelines by key, depth-stencil states and compute pipelines. Failed
// pipelines stay cached as nil, so each is reported once. The device's
// thread only.
class MetalStateCaches
{
public:
    explicit MetalStateCaches(MTLDevice& device);
    ~MetalStateCaches();
    MetalStateCaches(const MetalStateCaches&) = delete;
    MetalStateCaches& operator=(const MetalStateCaches&) = delete;

    // Equal descriptions give the same object for the life of the caches.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    DeviceRasterState* CreateRasterState(const GfxRasterState& state);

    // Numbers in order of first appearance from 0, never reused.
    int32_t GetRenderPassFormatNumber(const MetalRenderPassFormat& format);
    const MetalRenderPassFormat& GetRenderPassFormat(int32_t number) const { return *m_FormatList[number]; }
    size_t GetRenderPassFormatCount() const { return m_FormatList.size(); }

    // Nil when the key lacks a program (not cached) or creation failed (cached).
    MTLRenderPipelineState* GetPipelineState(const MetalPipelineKey& key);
    MTLDepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key);
    MTLComputePipelineState* GetComputePipelineState(MTLFunction* function);
    // A destroyed program's render pipelines go; a destroyed compute program's state goes.
    void RemovePipelinesOfProgram(const GpuProgramMetal* program);
    void RemoveComputePipeline(const MTLComputePipelineState* state);

    const MetalPipelineTable& GetPipelineTable() const { return m_Pipelines; }
    size_t GetDepthStencilCount() const { return m_DepthStencil.size(); }

private:
    MTLRef<MTLRenderPipelineState> CreatePipelineState(const MetalPipelineKey& key);
    void FillColorAttachments(MTLRenderPipelineDescriptor& descriptor, const MetalRenderPassFormat& format, const DeviceBlendState* blend);
    MTLRef<MTLVertexDescriptor> MakeVertexDescriptor(const MetalPipelineKey& key);
    MTLRef<MTLDepthStencilState> CreateDepthStencilState(const MetalDepthStencilKey& key);

    MTLRef<MTLDevice> m_Device;
    std::map<GfxBlendState, DeviceBlendState, MetalBytewiseLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState, MetalBytewiseLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState, MetalBytewiseLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState, MetalBytewiseLess<GfxRasterState>> m_RasterStates;
    std::map<MetalRenderPassFormat, uint16_t, MetalBytewiseLess<MetalRenderPassFormat>> m_Formats;
    std::vector<const MetalRenderPassFormat*> m_FormatList;
    MetalPipelineTable m_Pipelines;
    std::map<MetalDepthStencilKey, MTLRef<MTLDepthStencilState>, MetalBytewiseLess<MetalDepthStencilKey>> m_DepthStencil;
    std::map<MTLFunction*, std::pair<MTLRef<MTLFunction>, MTLRef<MTLComputePipelineState>>> m_ComputePipelines;
};
