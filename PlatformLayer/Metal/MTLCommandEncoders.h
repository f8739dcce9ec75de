#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"
#include "PlatformLayer/Metal/MTLTypes.h"

class MTLBuffer;
class MTLSamplerState;
class MTLTexture;

// An encoder records every call with its arguments into its command
// buffer's log under the call's selector; the calls that change memory
// (render-pass loads and stores, blits) also queue CPU work that the GPU
// thread runs in order. A call after endEncoding is refused with a
// validation error (MTLValidation.h).
class MTLCommandEncoder : public MTLObject
{
public:
    explicit MTLCommandEncoder(MTLCommandBuffer& buffer) : m_Buffer(&buffer) {}
    ~MTLCommandEncoder() override;
    virtual void endEncoding();
    bool isEncoding() const { return !m_Ended; }
    MTLCommandBuffer* commandBuffer() const { return m_Buffer.get(); }
    // For the calls this layer has no method of its own for.
    void Record(const char* selector, std::initializer_list<double> values = {}, std::initializer_list<MTLObject*> objects = {});

protected:
    // True, with the validation error, when the encoder has ended.
    bool Refused(const char* selector) const;

    MTLRef<MTLCommandBuffer> m_Buffer;
    bool m_Ended = false;
};

// Draws nothing: the attachments are loaded (cleared) when the pass starts
// and stored (resolved) when it ends.
class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    MTLRenderCommandEncoder(MTLCommandBuffer& buffer, const MTLRenderPassDescriptor& descriptor);
    void endEncoding() override;

    void setRenderPipelineState(MTLObject* state);
    void setDepthStencilState(MTLObject* state) { Record("setDepthStencilState:", {}, {state}); }
    void setVertexBuffer(MTLBuffer* buffer, uint64_t offset, uint32_t index);
    void setFragmentBuffer(MTLBuffer* buffer, uint64_t offset, uint32_t index);
    void setVertexTexture(MTLTexture* texture, uint32_t index);
    void setFragmentTexture(MTLTexture* texture, uint32_t index);
    void setVertexSamplerState(MTLSamplerState* sampler, uint32_t index);
    void setFragmentSamplerState(MTLSamplerState* sampler, uint32_t index);
    void drawPrimitives(uint32_t type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount);
    void drawIndexedPrimitives(uint32_t type, uint32_t indexCount, uint32_t indexType, MTLBuffer* indexBuffer, uint64_t indexOffset, uint32_t instanceCount,
                               int32_t baseVertex, uint32_t baseInstance);

    // The descriptor's attachments as the pass began.
    const MTLRenderPassDescriptor& passDescriptor() const { return *m_Descriptor; }

private:
    // True, with the validation error, when no pipeline state is set.
    bool RefusedDraw(const char* selector) const;

    MTLRef<MTLRenderPassDescriptor> m_Descriptor;
    bool m_HasPipelineState = false;
};

class MTLComputeCommandEncoder : public MTLCommandEncoder
{
public:
    using MTLCommandEncoder::MTLCommandEncoder;
    void setComputePipelineState(MTLObject* state) { Record("setComputePipelineState:", {}, {state}); }
    void setBuffer(MTLBuffer* buffer, uint64_t offset, uint32_t index);
    void setTexture(MTLTexture* texture, uint32_t index);
    void setSamplerState(MTLSamplerState* sampler, uint32_t index);
    void dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup);
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    using MTLCommandEncoder::MTLCommandEncoder;
    void copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, MTLBuffer* destination, uint64_t destinationOffset, uint64_t size);
    void copyFromTexture(MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin, MTLSize sourceSize,
                         MTLTexture* destination, uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin);
    void copyFromBufferToTexture(MTLBuffer* source, uint64_t sourceOffset, uint64_t bytesPerRow, uint64_t bytesPerImage, MTLSize size,
                                 MTLTexture* destination, uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin);
    void generateMipmapsForTexture(MTLTexture* texture);
    void fillBuffer(MTLBuffer* buffer, NSRange range, uint8_t value);
};
