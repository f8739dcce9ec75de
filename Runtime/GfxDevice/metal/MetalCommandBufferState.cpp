/*
 * Opens, commits and drops the command buffer and switches between its encoders. Metal allows one
 * open encoder per command buffer and none at commit, so the order of the calls matters.
 */
#include "Runtime/GfxDevice/metal/MetalCommandBufferState.h"

void MetalCommandBufferState::CreateCommandBuffer(MTLCommandQueue* queue)
{
    m_CommandBuffer.reset();
    if (queue == nullptr)
        return;
    m_CommandBuffer = queue->commandBuffer();
    // Enqueueing at once fixes this buffer's place in the queue's execution order, before anything
    // is encoded.
    m_CommandBuffer->enqueue();
}

void MetalCommandBufferState::Commit(bool wait)
{
    EndComputeEncoder();
    if (!m_CommandBuffer)
        return;
    m_CommandBuffer->commit();
    if (wait)
        m_CommandBuffer->waitUntilCompleted();
    m_CommandBuffer.reset();
}

void MetalCommandBufferState::EndComputeEncoder()
{
    if (!m_ComputeEncoder)
        return;
    m_ComputeEncoder->endEncoding();
    m_ComputeEncoder.reset();
}

MTLComputeCommandEncoder* MetalCommandBufferState::BeginComputeEncoder()
{
    if (m_RenderEncoder)
        EndRenderEncoder();
    EndComputeEncoder();
    if (m_CommandBuffer)
        m_ComputeEncoder = m_CommandBuffer->computeCommandEncoder();
    // Null when there is no command buffer, as the previous encoder was released above.
    return m_ComputeEncoder.get();
}

void MetalCommandBufferState::BeginRenderEncoder(MTLRenderPassDescriptor* descriptor)
{
    m_PassDescriptor = MTLRef<MTLRenderPassDescriptor>(descriptor);
    if (m_CommandBuffer)
        m_RenderEncoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(descriptor);
}

void MetalCommandBufferState::EndRenderEncoder()
{
    // Dropped before the early return, so the descriptor goes even when no encoder was opened for
    // it.
    m_PassDescriptor.reset();
    if (!m_RenderEncoder)
        return;
    m_RenderEncoder->endEncoding();
    m_RenderEncoder.reset();
}
