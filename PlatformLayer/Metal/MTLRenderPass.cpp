/*
 * Gives a new render pass its own attachment objects, so that callers can set fields on them
 * straight away.
 */
#include "PlatformLayer/Metal/MTLRenderPass.h"

MTLRenderPassDescriptor::MTLRenderPassDescriptor()
{
    for (MTLRef<MTLRenderPassColorAttachmentDescriptor>& color : m_Colors)
        color = MTLMake<MTLRenderPassColorAttachmentDescriptor>();
    m_Depth = MTLMake<MTLRenderPassDepthAttachmentDescriptor>();
    m_Stencil = MTLMake<MTLRenderPassStencilAttachmentDescriptor>();
}
