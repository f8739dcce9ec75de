/*
 * Fills descriptors with default sub-objects, so callers can set fields on them without making
 * them first, and builds the depth-stencil state as a copy that later edits to its descriptor do
 * not reach.
 */
#include "PlatformLayer/Metal/MTLDescriptors.h"

MTLDepthStencilDescriptor::MTLDepthStencilDescriptor()
    : frontFaceStencil(MTLMake<MTLStencilDescriptor>()), backFaceStencil(MTLMake<MTLStencilDescriptor>())
{
}

namespace
{
// Copies the settings only; a label on the face descriptor is not carried over.
void CopyStencil(const MTLStencilDescriptor& from, MTLStencilDescriptor& to)
{
    to.stencilCompareFunction = from.stencilCompareFunction;
    to.stencilFailureOperation = from.stencilFailureOperation;
    to.depthFailureOperation = from.depthFailureOperation;
    to.depthStencilPassOperation = from.depthStencilPassOperation;
    to.readMask = from.readMask;
    to.writeMask = from.writeMask;
}
}

MTLDepthStencilState::MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor)
    : depthCompareFunction(descriptor.depthCompareFunction), depthWriteEnabled(descriptor.depthWriteEnabled)
{
    // A face set to null leaves the state's own member at its defaults: compare function 7 and
    // both masks 0xFF.
    if (descriptor.frontFaceStencil)
        CopyStencil(*descriptor.frontFaceStencil, front);
    if (descriptor.backFaceStencil)
        CopyStencil(*descriptor.backFaceStencil, back);
    if (descriptor.hasLabel())
        setLabel(descriptor.label().c_str());
}

MTLVertexDescriptor::MTLVertexDescriptor()
{
    // One loop serves both arrays because they have the same length.
    for (uint32_t i = 0; i < kMTLMaxVertexAttributes; ++i)
    {
        attributes[i] = MTLMake<MTLVertexAttributeDescriptor>();
        layouts[i] = MTLMake<MTLVertexBufferLayoutDescriptor>();
    }
}

MTLRenderPipelineDescriptor::MTLRenderPipelineDescriptor()
{
    for (MTLRef<MTLRenderPipelineColorAttachmentDescriptor>& color : colorAttachments)
        color = MTLMake<MTLRenderPipelineColorAttachmentDescriptor>();
}
