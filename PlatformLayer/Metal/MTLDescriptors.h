/*
 * Holds the settings from which depth-stencil, pipeline and library objects are made, as public
 * fields with defaults. Descriptors refer to their parts through MTLRef, so a part can be shared
 * or replaced by the caller; MTLDepthStencilState holds its parts by value instead. Constructors
 * that make sub-objects are in the source file.
 */
#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLTypes.h"

// The descriptor classes the back end makes by name from the framework
// bundle, beside the texture, sampler and render-pass descriptors. States
// made from them keep a copy.

class MTLStencilDescriptor : public MTLObject
{
public:
    uint32_t stencilCompareFunction = 7; // always
    uint32_t stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    // 0xFF covers all eight bits of a stencil value.
    uint32_t readMask = 0xFF, writeMask = 0xFF;
};

class MTLDepthStencilDescriptor : public MTLObject
{
public:
    MTLDepthStencilDescriptor();
    uint32_t depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    // Made by the constructor, one object per face, so a change to one does not show in the other.
    // The caller may set either to null.
    MTLRef<MTLStencilDescriptor> frontFaceStencil, backFaceStencil;
};

class MTLDepthStencilState : public MTLObject
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor);
    // These two have no default here; the constructor has to set them from the descriptor.
    uint32_t depthCompareFunction;
    bool depthWriteEnabled;
    // Held by value, so the state shares no stencil object with its descriptor.
    MTLStencilDescriptor front, back;
};

class MTLRenderPipelineColorAttachmentDescriptor : public MTLObject
{
public:
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, rgbBlendOperation = 0;
    uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0, alphaBlendOperation = 0;
    uint32_t writeMask = 0xF;
};

class MTLVertexAttributeDescriptor : public MTLObject
{
public:
    uint32_t format = 0, offset = 0, bufferIndex = 0;
};

class MTLVertexBufferLayoutDescriptor : public MTLObject
{
public:
    uint32_t stride = 0, stepFunction = 1, stepRate = 1;
};

// Sizes both arrays of MTLVertexDescriptor and bounds the loop that fills them, so valid indices
// are 0 to 30.
constexpr uint32_t kMTLMaxVertexAttributes = 31;

class MTLVertexDescriptor : public MTLObject
{
public:
    MTLVertexDescriptor();
    MTLRef<MTLVertexAttributeDescriptor> attributes[kMTLMaxVertexAttributes];
    MTLRef<MTLVertexBufferLayoutDescriptor> layouts[kMTLMaxVertexAttributes];
};

class MTLRenderPipelineDescriptor : public MTLObject
{
public:
    MTLRenderPipelineDescriptor();
    // Typed as plain MTLObject, so anything can be stored; the device checks by dynamic_cast that
    // vertexFunction really is a vertex function when it makes the pipeline state.
    MTLRef<MTLObject> vertexFunction, fragmentFunction;
    MTLRef<MTLVertexDescriptor> vertexDescriptor;
    // The constructor fills all eight slots, and unused ones keep MTLPixelFormatInvalid.
    MTLRef<MTLRenderPipelineColorAttachmentDescriptor> colorAttachments[8];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
};

class MTLComputePipelineDescriptor : public MTLObject
{
public:
    MTLRef<MTLObject> computeFunction;
};

class MTLCompileOptions : public MTLObject
{
public:
    bool fastMathEnabled = true;
    uint32_t languageVersion = 0;
};
