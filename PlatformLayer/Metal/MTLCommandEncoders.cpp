/*
 * Turns encoder calls into two streams on the command buffer: a log entry for the call and, for
 * pass clears, resolves and blits, a closure that the GPU thread runs in encoding order. Binding,
 * draw and dispatch calls only log. A render pass queues its clears in the constructor and its
 * resolves in endEncoding, so they enclose whatever is queued between. Closures capture references
 * and plain values, not the encoder, which may be gone when they run. After endEncoding, Refused
 * turns further calls away.
 */
#include "PlatformLayer/Metal/MTLCommandEncoders.h"

#include <cstring>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "PlatformLayer/Metal/MTLSampler.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "PlatformLayer/Metal/MTLValidation.h"

// An encoder let go of without endEncoding no longer blocks its buffer's next one.
MTLCommandEncoder::~MTLCommandEncoder() { m_Buffer->EndEncoder(this); }

// Logs the end, then tells the buffer that this encoder is done so that the next one can start. A
// second call stops at Refused, so the log holds one endEncoding per encoder.
void MTLCommandEncoder::endEncoding()
{
    if (Refused("endEncoding"))
        return;
    // Has to come before m_Ended is set: Record asks Refused too, so the other order would report
    // an error and lose this log entry.
    Record("endEncoding");
    m_Ended = true;
    m_Buffer->EndEncoder(this);
}

// Asking has a side effect: on an ended encoder each call reports a validation error. Callers
// return at once on true, so one misplaced call gives one error.
bool MTLCommandEncoder::Refused(const char* selector) const
{
    if (!m_Ended)
        return false;
    MTLValidation::Report(std::string(selector) + ": the encoder has already called endEncoding");
    return true;
}

// Methods that only log lean on the check in here. Those that also change state or queue work ask
// Refused first, since this method returns nothing to tell them that the call was dropped.
void MTLCommandEncoder::Record(const char* selector, std::initializer_list<double> values, std::initializer_list<MTLObject*> objects)
{
    if (!Refused(selector))
        m_Buffer->Record(selector, values, objects);
}

namespace
{
// A copy of the pass's attachments, so that later changes to the caller's
// descriptor do not reach the pass.
MTLRef<MTLRenderPassDescriptor> CopyPass(const MTLRenderPassDescriptor& source)
{
    MTLRef<MTLRenderPassDescriptor> copy = MTLRenderPassDescriptor::renderPassDescriptor();
    // Takes the base attachment type so that colour, depth and stencil share it. The clear value
    // has a different field in each kind and is copied separately after each call.
    auto copyAttachment = [](const MTLRenderPassAttachmentDescriptor& from, MTLRenderPassAttachmentDescriptor& to) {
        to.texture = from.texture;
        to.level = from.level;
        to.slice = from.slice;
        to.depthPlane = from.depthPlane;
        to.loadAction = from.loadAction;
        to.storeAction = from.storeAction;
        to.resolveTexture = from.resolveTexture;
        to.resolveLevel = from.resolveLevel;
        to.resolveSlice = from.resolveSlice;
        to.resolveDepthPlane = from.resolveDepthPlane;
    };
    for (uint32_t i = 0; i < kMTLMaxColorAttachments; ++i)
    {
        copyAttachment(*source.colorAttachments(i), *copy->colorAttachments(i));
        copy->colorAttachments(i)->clearColor = source.colorAttachments(i)->clearColor;
    }
    copyAttachment(*source.depthAttachment(), *copy->depthAttachment());
    copy->depthAttachment()->clearDepth = source.depthAttachment()->clearDepth;
    copyAttachment(*source.stencilAttachment(), *copy->stencilAttachment());
    copy->stencilAttachment()->clearStencil = source.stencilAttachment()->clearStencil;
    return copy;
}

// Picks the layer of the texture that the pass works on. A 3D texture with depthPlane 3 and slice
// 0 gives 3; an array texture with slice 2 gives 2, whatever its depthPlane says. Without a
// texture the slice is returned.
uint32_t PlaneOf(const MTLRenderPassAttachmentDescriptor& attachment)
{
    return attachment.texture && attachment.texture->textureType() == MTLTextureType3D ? attachment.depthPlane : attachment.slice;
}

// With any other store action the pass ends without touching resolveTexture, even if one is set.
bool Resolves(MTLStoreAction action)
{
    return action == MTLStoreActionMultisampleResolve || action == MTLStoreActionStoreAndMultisampleResolve;
}
}

// Starts the pass: copies the descriptor, logs the start and queues the clears. They are queued
// here so that they run before any work added later to the same buffer.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer& buffer, const MTLRenderPassDescriptor& descriptor)
    : MTLCommandEncoder(buffer), m_Descriptor(CopyPass(descriptor))
{
    const MTLRenderPassDescriptor& pass = *m_Descriptor;
    // The logged object is the copy, not the caller's descriptor, so its address matches
    // passDescriptor().
    m_Buffer->Record("renderCommandEncoderWithDescriptor:", {}, {m_Descriptor.get()});
    MTLRef<MTLRenderPassDescriptor> held = m_Descriptor;
    // The closure owns a reference to the copied descriptor and does not capture this, so it can
    // outlive the encoder.
    m_Buffer->AddWork([held] {
        for (uint32_t i = 0; i < kMTLMaxColorAttachments; ++i)
        {
            // Slots without a texture are passed over, and a load action other than clear leaves
            // the pixels as they are.
            const MTLRenderPassColorAttachmentDescriptor& color = *held->colorAttachments(i);
            if (color.texture && color.loadAction == MTLLoadActionClear)
                MTLTexturePixels::FillColor(*color.texture, color.level, PlaneOf(color), color.clearColor);
        }
        // Depth and stencil are decided separately, so a pass can clear one and keep the other.
        const MTLRenderPassDepthAttachmentDescriptor& depth = *held->depthAttachment();
        if (depth.texture && depth.loadAction == MTLLoadActionClear)
            MTLTexturePixels::FillDepth(*depth.texture, depth.level, PlaneOf(depth), depth.clearDepth);
        const MTLRenderPassStencilAttachmentDescriptor& stencil = *held->stencilAttachment();
        if (stencil.texture && stencil.loadAction == MTLLoadActionClear)
            MTLTexturePixels::FillStencil(*stencil.texture, stencil.level, PlaneOf(stencil), stencil.clearStencil);
    });
    (void)pass;
}

// Ends the pass and queues its resolves. An encoder destroyed without this call frees the buffer
// for the next encoder but queues no resolve.
void MTLRenderCommandEncoder::endEncoding()
{
    // Checked here as well as in the base method, which returns nothing; without it a second
    // endEncoding would queue the resolves again.
    if (Refused("endEncoding"))
        return;
    MTLCommandEncoder::endEncoding();
    MTLRef<MTLRenderPassDescriptor> held = m_Descriptor;
    // Goes straight to the buffer, because the encoder counts as ended by now and its own Record
    // would refuse.
    m_Buffer->AddWork([held] {
        // Needs all three: a source texture, a resolve texture and a resolving store action. The
        // source layer comes from PlaneOf, as for the clears, so both act on the same layer.
        auto resolve = [](const MTLRenderPassAttachmentDescriptor& attachment) {
            if (attachment.texture && attachment.resolveTexture && Resolves(attachment.storeAction))
                MTLTexturePixels::Resolve(*attachment.texture, attachment.level, PlaneOf(attachment), *attachment.resolveTexture, attachment.resolveLevel,
                                          attachment.resolveSlice);
        };
        for (uint32_t i = 0; i < kMTLMaxColorAttachments; ++i)
            resolve(*held->colorAttachments(i));
        resolve(*held->depthAttachment());
        resolve(*held->stencilAttachment());
    });
}

// The log stores numbers as double, which holds whole numbers exactly up to 2^53. The values are
// offset, then index; the buffer goes into the object list. The other binding calls follow the
// same pattern.
void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* buffer, uint64_t offset, uint32_t index)
{
    Record("setVertexBuffer:offset:atIndex:", {static_cast<double>(offset), static_cast<double>(index)}, {buffer});
}
void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* buffer, uint64_t offset, uint32_t index)
{
    Record("setFragmentBuffer:offset:atIndex:", {static_cast<double>(offset), static_cast<double>(index)}, {buffer});
}
void MTLRenderCommandEncoder::setVertexTexture(MTLTexture* texture, uint32_t index) { Record("setVertexTexture:atIndex:", {static_cast<double>(index)}, {texture}); }
void MTLRenderCommandEncoder::setFragmentTexture(MTLTexture* texture, uint32_t index)
{
    Record("setFragmentTexture:atIndex:", {static_cast<double>(index)}, {texture});
}
void MTLRenderCommandEncoder::setVertexSamplerState(MTLSamplerState* sampler, uint32_t index)
{
    Record("setVertexSamplerState:atIndex:", {static_cast<double>(index)}, {sampler});
}
void MTLRenderCommandEncoder::setFragmentSamplerState(MTLSamplerState* sampler, uint32_t index)
{
    Record("setFragmentSamplerState:atIndex:", {static_cast<double>(index)}, {sampler});
}
// Asks Refused itself so that a call after the end leaves m_HasPipelineState alone.
void MTLRenderCommandEncoder::setRenderPipelineState(MTLObject* state)
{
    if (Refused("setRenderPipelineState:"))
        return;
    Record("setRenderPipelineState:", {}, {state});
    // Setting null takes the state away again, so a draw after it is refused until another state
    // is set.
    m_HasPipelineState = state != nullptr;
}

// The ended check comes first and returns, so a draw that is both too late and without a pipeline
// state reports only the first error. A refused draw does not reach the log.
bool MTLRenderCommandEncoder::RefusedDraw(const char* selector) const
{
    if (Refused(selector))
        return true;
    if (m_HasPipelineState)
        return false;
    MTLValidation::Report(std::string(selector) + ": no render pipeline state is set");
    return true;
}

void MTLRenderCommandEncoder::drawPrimitives(uint32_t type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount)
{
    if (RefusedDraw("drawPrimitives:vertexStart:vertexCount:instanceCount:"))
        return;
    Record("drawPrimitives:vertexStart:vertexCount:instanceCount:", {double(type), double(vertexStart), double(vertexCount), double(instanceCount)});
}
// The log splits the arguments: indexBuffer is the one object and takes no place among the values.
// Values 0 to 6 are type, indexCount, indexType, indexOffset, instanceCount, baseVertex and
// baseInstance, so the offset is value 3 although it is the fifth argument.
void MTLRenderCommandEncoder::drawIndexedPrimitives(uint32_t type, uint32_t indexCount, uint32_t indexType, MTLBuffer* indexBuffer, uint64_t indexOffset,
                                                    uint32_t instanceCount, int32_t baseVertex, uint32_t baseInstance)
{
    if (RefusedDraw("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:"))
        return;
    Record("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:",
           {double(type), double(indexCount), double(indexType), double(indexOffset), double(instanceCount), double(baseVertex), double(baseInstance)},
           {indexBuffer});
}

void MTLComputeCommandEncoder::setBuffer(MTLBuffer* buffer, uint64_t offset, uint32_t index)
{
    Record("setBuffer:offset:atIndex:", {static_cast<double>(offset), static_cast<double>(index)}, {buffer});
}
void MTLComputeCommandEncoder::setTexture(MTLTexture* texture, uint32_t index) { Record("setTexture:atIndex:", {static_cast<double>(index)}, {texture}); }
void MTLComputeCommandEncoder::setSamplerState(MTLSamplerState* sampler, uint32_t index)
{
    Record("setSamplerState:atIndex:", {static_cast<double>(index)}, {sampler});
}
// Runs no kernel, so buffers and textures keep their contents. Six values are logged, groups
// first: 8x8x1 groups of 4x4x1 threads give 8, 8, 1, 4, 4, 1.
void MTLComputeCommandEncoder::dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup)
{
    Record("dispatchThreadgroups:threadsPerThreadgroup:", {double(groups.width), double(groups.height), double(groups.depth), double(threadsPerGroup.width),
                                                            double(threadsPerGroup.height), double(threadsPerGroup.depth)});
}

void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer* source, uint64_t sourceOffset, MTLBuffer* destination, uint64_t destinationOffset, uint64_t size)
{
    if (Refused("copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:"))
        return;
    // Logged before the arguments are checked, so a copy that is dropped below still shows in the
    // log.
    Record("copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:", {double(sourceOffset), double(destinationOffset), double(size)}, {source, destination});
    if (source == nullptr || destination == nullptr || sourceOffset + size > source->length() || destinationOffset + size > destination->length())
        return;
    // These references keep both buffers alive until the closure is gone, even if the caller
    // releases them right after encoding.
    MTLRef<MTLBuffer> from(source), to(destination);
    // contents() is read when the work runs, so the copy sees bytes written to the source after
    // this call but before the GPU thread gets here.
    m_Buffer->AddWork([from, to, sourceOffset, destinationOffset, size] {
        // memmove, because source and destination may be the same buffer with overlapping ranges,
        // for which memcpy is undefined.
        std::memmove(static_cast<uint8_t*>(to->contents()) + destinationOffset, static_cast<const uint8_t*>(from->contents()) + sourceOffset, size);
    });
}

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin, MTLSize sourceSize,
                                            MTLTexture* destination, uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin)
{
    if (Refused("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:"))
        return;
    // Thirteen values: slice, level, origin and size of the source fill 0 to 7, slice, level and
    // origin of the destination 8 to 12. The size appears once because both sides share it.
    Record("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:",
           {double(sourceSlice), double(sourceLevel), double(sourceOrigin.x), double(sourceOrigin.y), double(sourceOrigin.z), double(sourceSize.width),
            double(sourceSize.height), double(sourceSize.depth), double(destinationSlice), double(destinationLevel), double(destinationOrigin.x),
            double(destinationOrigin.y), double(destinationOrigin.z)},
           {source, destination});
    if (source == nullptr || destination == nullptr)
        return;
    MTLRef<MTLTexture> from(source), to(destination);
    // The default capture takes only what the body uses: the two references and the region values,
    // not the raw pointers or this.
    m_Buffer->AddWork([=] { MTLTexturePixels::CopyRegion(*from, sourceSlice, sourceLevel, sourceOrigin, sourceSize, *to, destinationSlice, destinationLevel, destinationOrigin); });
}

void MTLBlitCommandEncoder::copyFromBufferToTexture(MTLBuffer* source, uint64_t sourceOffset, uint64_t bytesPerRow, uint64_t bytesPerImage, MTLSize size,
                                                    MTLTexture* destination, uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin)
{
    if (Refused("copyFromBuffer:sourceOffset:sourceBytesPerRow:sourceBytesPerImage:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:"))
        return;
    Record("copyFromBuffer:sourceOffset:sourceBytesPerRow:sourceBytesPerImage:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:",
           {double(sourceOffset), double(bytesPerRow), double(bytesPerImage), double(size.width), double(size.height), double(size.depth),
            double(destinationSlice), double(destinationLevel), double(destinationOrigin.x), double(destinationOrigin.y), double(destinationOrigin.z)},
           {source, destination});
    // The source must hold depth whole images after the offset: offset 256, 4096 bytes per image
    // and depth 2 need 256 + 8192 = 8448 bytes. A call that fails here stays in the log and
    // uploads nothing.
    if (source == nullptr || destination == nullptr || sourceOffset + bytesPerImage * size.depth > source->length())
        return;
    MTLRef<MTLBuffer> from(source);
    MTLRef<MTLTexture> to(destination);
    m_Buffer->AddWork([=] {
        // The region joins the destination's origin with the copy size, and the row and image
        // strides describe the layout in the source buffer.
        to->replaceRegion({destinationOrigin, size}, destinationLevel, destinationSlice, static_cast<const uint8_t*>(from->contents()) + sourceOffset,
                          bytesPerRow, bytesPerImage);
    });
}

void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture* texture)
{
    if (Refused("generateMipmapsForTexture:"))
        return;
    // A null texture is logged as well, but queues nothing.
    Record("generateMipmapsForTexture:", {}, {texture});
    if (texture == nullptr)
        return;
    MTLRef<MTLTexture> held(texture);
    // Runs in encoding order, so the levels are built from what earlier work in this buffer wrote
    // to the texture.
    m_Buffer->AddWork([held] { MTLTexturePixels::GenerateMipmaps(*held); });
}

void MTLBlitCommandEncoder::fillBuffer(MTLBuffer* buffer, NSRange range, uint8_t value)
{
    if (Refused("fillBuffer:range:value:"))
        return;
    // The log keeps the range even when the check below drops the fill.
    Record("fillBuffer:range:value:", {double(range.location), double(range.length), double(value)}, {buffer});
    if (buffer == nullptr || uint64_t(range.location) + range.length > buffer->length())
        return;
    MTLRef<MTLBuffer> held(buffer);
    // Location 16 and length 32 set bytes 16 to 47.
    m_Buffer->AddWork([held, range, value] { std::memset(static_cast<uint8_t*>(held->contents()) + range.location, value, range.length); });
}
