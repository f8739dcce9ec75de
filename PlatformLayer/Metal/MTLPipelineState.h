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
    explicit MTLComputePipelineState(MTLFunction* function) : m_Function(function) {}
    MTLFunction* function() const { return m_Function.get(); }

private:
    MTLRef<MTLFunction> m_Function;
};
