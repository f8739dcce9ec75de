/*
 * Issues the layer's draws, compute dispatches, clears and framebuffer blits through the entry
 * points in m_Api, choosing between GL calls by the graphics capabilities and by whether the
 * program tessellates. Direct draws get their mode from DrawPrimitive and their instanced form
 * from DrawsInstanced, while indirect calls first bind the buffer that holds their arguments.
 * BlitFramebuffer borrows the draw and read bindings kept in m_Framebuffers and puts both back
 * afterwards.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
constexpr uint32_t kInstancingShaderCaps = 0x800;

// A count of 0 or 1 takes the plain call, so 0 still draws the geometry once. Without the
// capability bit, 5 instances also become one plain draw.
bool DrawsInstanced(int32_t instances)
{
    return instances >= 2 && (GetGraphicsCaps().shaderCaps & kInstancingShaderCaps) != 0;
}

// GL reads the pointer argument of an indexed or indirect draw as a byte offset into the bound
// buffer, so the result must not be dereferenced.
const void* OffsetPointer(uint64_t offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

// GL wants two corners where RectInt holds a corner and a size: {10, 20, 100, 50} is passed as 10,
// 20, 110, 70.
void Blit(const GlesEntryPoints& api, const RectInt& source, const RectInt& destination, GLbitfield mask, GLenum filter)
{
    api.glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, destination.x, destination.y,
                          destination.x + destination.width, destination.y + destination.height, mask, filter);
}
} // namespace

// With tessellation stages in the program GL accepts only GL_PATCHES, so topology is ignored then.
GLenum GlesLayer::DrawPrimitive(uint32_t topology) const
{
    return m_ProgramHasTessellation != 0 ? GL_PATCHES : GetGLPrimitive(topology);
}

void GlesLayer::DrawArrays(uint32_t topology, int32_t first, int32_t count, int32_t instances)
{
    const GLenum mode = DrawPrimitive(topology);
    if (DrawsInstanced(instances))
        m_Api.glDrawArraysInstanced(mode, first, count, instances);
    else
        m_Api.glDrawArrays(mode, first, count);
}

// indexByteOffset counts bytes, not indices: with the 16-bit indices used here, starting at index
// 6 means passing 12.
void GlesLayer::DrawElements(uint32_t topology, uint64_t indexByteOffset, int32_t indexCount, int32_t baseVertex, int32_t instances)
{
    const GLenum mode = DrawPrimitive(topology);
    const void* offset = OffsetPointer(indexByteOffset);
    const bool instanced = DrawsInstanced(instances);
    // Without base-vertex draws the base vertex is dropped: callers only pass
    // one where the capability exists.
    if (baseVertex != 0 && GetGraphicsCaps().gles.hasDrawBaseVertex)
    {
        if (instanced)
            m_Api.glDrawElementsInstancedBaseVertex(mode, indexCount, GL_UNSIGNED_SHORT, offset, instances, baseVertex);
        else
            m_Api.glDrawElementsBaseVertex(mode, indexCount, GL_UNSIGNED_SHORT, offset, baseVertex);
        return;
    }
    if (instanced)
        m_Api.glDrawElementsInstanced(mode, indexCount, GL_UNSIGNED_SHORT, offset, instances);
    else
        m_Api.glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, offset);
}

// Transform feedback cannot be started with GL_PATCHES, so it gets the topology's own primitive
// even when the draw between begin and end uses patches.
void GlesLayer::DrawCapture(uint32_t topology, int32_t vertexCount)
{
    m_Api.glBeginTransformFeedback(GetGLPrimitive(topology));
    m_Api.glDrawArrays(DrawPrimitive(topology), 0, vertexCount);
    m_Api.glEndTransformFeedback();
}

void GlesLayer::DrawArraysIndirect(uint32_t topology, GLuint buffer, uint64_t byteOffset)
{
    BindBuffer(kGlesBufferDrawIndirect, buffer);
    m_Api.glDrawArraysIndirect(GetGLPrimitive(topology), OffsetPointer(byteOffset));
}

void GlesLayer::DrawElementsIndirect(uint32_t topology, GLuint buffer, uint64_t byteOffset)
{
    BindBuffer(kGlesBufferDrawIndirect, buffer);
    m_Api.glDrawElementsIndirect(GetGLPrimitive(topology), GL_UNSIGNED_SHORT, OffsetPointer(byteOffset));
}

void GlesLayer::Dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    m_Api.glDispatchCompute(x, y, z);
}

void GlesLayer::DispatchIndirect(GLuint buffer, uint64_t byteOffset)
{
    BindBuffer(kGlesBufferDispatchIndirect, buffer);
    m_Api.glDispatchComputeIndirect(static_cast<GLintptr>(byteOffset));
}

void GlesLayer::Clear(GLbitfield mask, const float color[4], bool alphaOnly, int32_t stencil, float depth)
{
    if (mask == 0)
        return;
    // The colour mask also applies to glClear, so this keeps red, green and blue as they are.
    // Afterwards all four channels are writable, whatever the mask was before.
    if (alphaOnly)
        m_Api.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        m_Api.glClearColor(color[0], color[1], color[2], color[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        if (GetGraphicsCaps().gles.hasClearDepthf)
            m_Api.glClearDepthf(depth);
        else
            m_Api.glClearDepth(static_cast<GLdouble>(depth));
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        m_Api.glClearStencil(stencil);
    m_Api.glClear(mask);
    if (alphaOnly)
        m_Api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlesLayer::BlitFramebuffer(GlesObjectName source, int32_t readBuffer, GlesObjectName destination, GlesObjectName intermediate,
                                const RectInt& sourceRect, const RectInt& destinationRect, int32_t bufferBits)
{
    const GlesObjectName previousDraw = m_Framebuffers[0];
    const GlesObjectName previousRead = m_Framebuffers[1];

    // GL_SAMPLES describes the draw framebuffer, so the source is bound there for the query before
    // the destination takes that place.
    BindFramebuffer(0, source);
    const bool multisampled = GetInteger(GL_SAMPLES) > 0;
    const bool resized = sourceRect.width != destinationRect.width || sourceRect.height != destinationRect.height;
    // A 1920 x 1080 source going to 960 x 540 is resized: with samples it asks for the scaled
    // resolve, without them for linear filtering.
    const GLenum filter = !resized ? GL_NEAREST : multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : GL_LINEAR;
    // A multisampled source is resolved at its own size first where the
    // driver cannot resolve and scale in one blit.
    const bool twoPasses = !GetGraphicsCaps().gles.hasFramebufferBlitScaled && resized && multisampled;

    // The read buffer belongs to the bound read framebuffer, so it is fetched before the source
    // replaces that framebuffer and set again only once previousRead is back.
    const GLint previousReadBuffer = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(1, source);
    if (readBuffer != kGlesReadBufferKeep)
        m_Api.glReadBuffer(source.name == 0 ? GL_BACK : GetGLReadBuffer(static_cast<uint32_t>(readBuffer)));
    const GLbitfield mask = GetGLBufferBits(static_cast<uint32_t>(bufferBits));

    if (twoPasses)
    {
        // The first pass resolves sourceRect onto the same rectangle of the intermediate, which
        // must therefore cover it; the second reads the resolved copy and does the scaling.
        BindFramebuffer(0, intermediate);
        Blit(m_Api, sourceRect, sourceRect, mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        Blit(m_Api, sourceRect, destinationRect, mask, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(0, destination);
        Blit(m_Api, sourceRect, destinationRect, mask, filter);
    }

    BindFramebuffer(1, previousRead);
    if (readBuffer != kGlesReadBufferKeep)
        m_Api.glReadBuffer(static_cast<GLenum>(previousReadBuffer));
    BindFramebuffer(0, previousDraw);
}

void GlesLayer::BlitFramebufferSameSize(GlesObjectName source, int32_t readBuffer, GlesObjectName destination, int32_t width, int32_t height,
                                        int32_t bufferBits)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        return;
    // One rectangle for both sides means no resize, so the filter is GL_NEAREST and the absent
    // intermediate is never bound.
    const RectInt rect{0, 0, width, height};
    BlitFramebuffer(source, readBuffer, destination, kGlesNoObject, rect, rect, bufferBits);
}

void GlesLayer::SetDrawBuffers(GLsizei count, const GLenum* buffers)
{
    // ES has no glDrawBuffer, so it takes the array call even for one buffer. The desktop path
    // reads buffers[0], so the array needs at least one entry.
    if (count > 1 || IsGfxLevelES(GetGraphicsCaps().gles.contextLevel))
        m_Api.glDrawBuffers(count, buffers);
    else
        m_Api.glDrawBuffer(buffers[0]);
}

GlesFramebufferBits GlesLayer::QueryFramebufferBits()
{
    // Fields whose capability is absent stay 0, as their queries are skipped.
    GlesFramebufferBits bits{};
    bits.red = GetInteger(GL_RED_BITS);
    bits.green = GetInteger(GL_GREEN_BITS);
    bits.blue = GetInteger(GL_BLUE_BITS);
    bits.alpha = GetInteger(GL_ALPHA_BITS);
    bits.depth = GetInteger(GL_DEPTH_BITS);
    bits.stencil = GetInteger(GL_STENCIL_BITS);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasMultisampledRenderTextures)
    {
        bits.samples = GetInteger(GL_SAMPLES);
        bits.sampleBuffers = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (caps.gles.hasCoverageSample)
    {
        bits.coverageSamples = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits.coverageBuffers = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}
