#pragma once
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"

// The open command buffer and its encoders. At most one of the render and
// compute encoders is open: whoever opens one closes the other first. Blit
// encoders never stay open. The device's thread only.
class MetalCommandBufferState
{
public:
    // Releases any command buffer still held and enqueues a new one.
    void CreateCommandBuffer(MTLCommandQueue* queue);
    // Ends the compute encoder, commits, optionally waits, and drops the
    // buffer. The render encoder must be closed already.
    void Commit(bool wait);
    void EndComputeEncoder();
    // Ends the render encoder first when one is open.
    MTLComputeCommandEncoder* BeginComputeEncoder();
    void BeginRenderEncoder(MTLRenderPassDescriptor* descriptor);
    void EndRenderEncoder();

    MTLCommandBuffer* GetCommandBuffer() const { return m_CommandBuffer.get(); }
    MTLRenderCommandEncoder* GetRenderEncoder() const { return m_RenderEncoder.get(); }
    MTLComputeCommandEncoder* GetComputeEncoder() const { return m_ComputeEncoder.get(); }
    MTLRenderPassDescriptor* GetPassDescriptor() const { return m_PassDescriptor.get(); }

private:
    MTLRef<MTLCommandBuffer> m_CommandBuffer;
    MTLRef<MTLRenderCommandEncoder> m_RenderEncoder;
    MTLRef<MTLComputeCommandEncoder> m_ComputeEncoder;
    MTLRef<MTLRenderPassDescriptor> m_PassDescriptor;
};
