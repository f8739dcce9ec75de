/*
 * Describes the targets of a render pass and declares the pixel work done on them by the CPU. A
 * pass descriptor owns a fixed set of attachment descriptors, made with it; a caller fetches one
 * and sets its texture, its load and store actions and its clear value. The accessors give
 * borrowed pointers that live as long as the pass descriptor. The functions in the namespace work
 * on textures directly and take no descriptor.
 */
#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "PlatformLayer/Metal/MTLTypes.h"

// What the attachment kinds have in common: the texture drawn to, the place in it, and what
// happens to its contents at the start and end of the pass.
class MTLRenderPassAttachmentDescriptor : public MTLObject
{
public:
    MTLRef<MTLTexture> texture;
    uint32_t level = 0, slice = 0, depthPlane = 0;
    // With both actions at DontCare, old contents are not kept at the start nor results at the
    // end, so a pass that needs either must set them.
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    // Receives the resolved samples of a multisampled texture; its level, slice and plane are
    // chosen apart from those of the source.
    MTLRef<MTLTexture> resolveTexture;
    uint32_t resolveLevel = 0, resolveSlice = 0, resolveDepthPlane = 0;

    // Holds a reference, so the texture stays alive for as long as the descriptor names it.
    void setTexture(MTLTexture* value) { texture = MTLRef<MTLTexture>(value); }
    void setLevel(uint32_t value) { level = value; }
    void setSlice(uint32_t value) { slice = value; }
    void setDepthPlane(uint32_t value) { depthPlane = value; }
    void setLoadAction(MTLLoadAction value) { loadAction = value; }
    void setStoreAction(MTLStoreAction value) { storeAction = value; }
    void setResolveTexture(MTLTexture* value) { resolveTexture = MTLRef<MTLTexture>(value); }
    void setResolveLevel(uint32_t value) { resolveLevel = value; }
    void setResolveSlice(uint32_t value) { resolveSlice = value; }
};

class MTLRenderPassColorAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    // Opaque black unless set.
    MTLClearColor clearColor = {0, 0, 0, 1};
    void setClearColor(MTLClearColor value) { clearColor = value; }
};

class MTLRenderPassDepthAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    // The far end of the usual 0 to 1 depth range, so that a less-than depth test passes for
    // nearer fragments.
    double clearDepth = 1.0;
    void setClearDepth(double value) { clearDepth = value; }
};

class MTLRenderPassStencilAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    uint32_t clearStencil = 0;
    void setClearStencil(uint32_t value) { clearStencil = value; }
};

// The length of m_Colors and the bound for colorAttachments.
constexpr uint32_t kMTLMaxColorAttachments = 8;

class MTLRenderPassDescriptor : public MTLObject
{
public:
    MTLRenderPassDescriptor();
    static MTLRef<MTLRenderPassDescriptor> renderPassDescriptor() { return MTLMake<MTLRenderPassDescriptor>(); }

    // The index must be below kMTLMaxColorAttachments; it is not checked here. The three accessors
    // are const but give attachments that can be changed.
    MTLRenderPassColorAttachmentDescriptor* colorAttachments(uint32_t index) const { return m_Colors[index].get(); }
    MTLRenderPassDepthAttachmentDescriptor* depthAttachment() const { return m_Depth.get(); }
    MTLRenderPassStencilAttachmentDescriptor* stencilAttachment() const { return m_Stencil.get(); }

private:
    MTLRef<MTLRenderPassColorAttachmentDescriptor> m_Colors[kMTLMaxColorAttachments];
    MTLRef<MTLRenderPassDepthAttachmentDescriptor> m_Depth;
    MTLRef<MTLRenderPassStencilAttachmentDescriptor> m_Stencil;
};

// The CPU's share of the GPU's work, run on the GPU thread.
namespace MTLTexturePixels
{
// Every sample of the level and slice (or depth plane of a 3D texture).
void FillColor(const MTLTexture& texture, uint32_t level, uint32_t slice, const MTLClearColor& color);
void FillDepth(const MTLTexture& texture, uint32_t level, uint32_t slice, double depth);
void FillStencil(const MTLTexture& texture, uint32_t level, uint32_t slice, uint32_t stencil);
// The average of the source's samples into the single-sample destination.
void Resolve(const MTLTexture& source, uint32_t sourceLevel, uint32_t sourceSlice, const MTLTexture& destination, uint32_t destinationLevel,
             uint32_t destinationSlice);
// Levels 1 onward of every slice from the one above by a 2 x 2 (x 2 for 3D)
// box filter; packed and compressed formats are left as they are.
void GenerateMipmaps(const MTLTexture& texture);
void CopyRegion(const MTLTexture& source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin, MTLSize size, const MTLTexture& destination,
                uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin);
}
