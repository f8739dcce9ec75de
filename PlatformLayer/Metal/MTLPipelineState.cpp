/*
 * Takes the snapshot that a render pipeline state keeps of its descriptor. The constructor makes a
 * fresh descriptor and fills it field by field, so later changes to the caller's attachment or
 * vertex settings do not reach the state. MTLObject cannot be copied, so a field added to the
 * descriptor classes must be added here too, or the state keeps its default.
 */
#include "PlatformLayer/Metal/MTLPipelineState.h"

MTLRenderPipelineState::MTLRenderPipelineState(const MTLRenderPipelineDescriptor& source) : m_Descriptor(MTLMake<MTLRenderPipelineDescriptor>())
{
    MTLRenderPipelineDescriptor& copy = *m_Descriptor;
    copy.vertexFunction = source.vertexFunction;
    copy.fragmentFunction = source.fragmentFunction;
    copy.depthAttachmentPixelFormat = source.depthAttachmentPixelFormat;
    copy.stencilAttachmentPixelFormat = source.stencilAttachmentPixelFormat;
    copy.sampleCount = source.sampleCount;
    copy.alphaToCoverageEnabled = source.alphaToCoverageEnabled;
    for (int i = 0; i < 8; ++i)
    {
        // The attachment objects of both descriptors must already exist; their values are copied
        // rather than the references, which would share later edits.
        const MTLRenderPipelineColorAttachmentDescriptor& from = *source.colorAttachments[i];
        MTLRenderPipelineColorAttachmentDescriptor& to = *copy.colorAttachments[i];
        to.pixelFormat = from.pixelFormat;
        to.blendingEnabled = from.blendingEnabled;
        to.sourceRGBBlendFactor = from.sourceRGBBlendFactor;
        to.destinationRGBBlendFactor = from.destinationRGBBlendFactor;
        to.rgbBlendOperation = from.rgbBlendOperation;
        to.sourceAlphaBlendFactor = from.sourceAlphaBlendFactor;
        to.destinationAlphaBlendFactor = from.destinationAlphaBlendFactor;
        to.alphaBlendOperation = from.alphaBlendOperation;
        to.writeMask = from.writeMask;
    }
    // Without a vertex descriptor the copy is left as it was made, so a reader can tell that none
    // was given.
    if (source.vertexDescriptor)
    {
        copy.vertexDescriptor = MTLMake<MTLVertexDescriptor>();
        // Attributes and buffer layouts are copied in the same loop, so both arrays must hold at
        // least kMTLMaxVertexAttributes entries.
        for (uint32_t i = 0; i < kMTLMaxVertexAttributes; ++i)
        {
            copy.vertexDescriptor->attributes[i]->format = source.vertexDescriptor->attributes[i]->format;
            copy.vertexDescriptor->attributes[i]->offset = source.vertexDescriptor->attributes[i]->offset;
            copy.vertexDescriptor->attributes[i]->bufferIndex = source.vertexDescriptor->attributes[i]->bufferIndex;
            copy.vertexDescriptor->layouts[i]->stride = source.vertexDescriptor->layouts[i]->stride;
            copy.vertexDescriptor->layouts[i]->stepFunction = source.vertexDescriptor->layouts[i]->stepFunction;
            copy.vertexDescriptor->layouts[i]->stepRate = source.vertexDescriptor->layouts[i]->stepRate;
        }
    }
    // The label goes to the state, not to the copied descriptor. The test matters because setLabel
    // with an empty string would make an unlabeled state report a label.
    if (source.hasLabel())
        setLabel(source.label().c_str());
}
