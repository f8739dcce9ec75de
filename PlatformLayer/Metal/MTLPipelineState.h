#pragma once
#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLLibrary.h"

// Pipeline states keep copies of the descriptors they were made from, so
// tests read back what the back end asked for.
class MTLRenderPipelineState : public MTLObject
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor);
    const MTLRenderPipelineDescriptor& descriptor() const { return *m_Descriptor; }

private:
    MTLRef<MTLRenderPipelineDescriptor> m_Descriptor;
};

class MTLComputePipelineState : public MTLObject
{
public:
    MTLComputePipelineState(MTLFunction* function, uint32_t maxThreads) : m_Function(function), m_MaxThreads(maxThreads) {}
    MTLFunction* function() const { return m_Function.get(); }
    uint32_t maxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }

private:
    MTLRef<MTLFunction> m_Function;
    uint32_t m_MaxThreads;
};
