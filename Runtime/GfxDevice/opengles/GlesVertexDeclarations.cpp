/*
 * Creates and destroys the vertex declarations of the cache, and applies one to the GL vertex
 * attributes before a draw. BindVertexAttributes walks the program's channels, finds a buffer for
 * each one through the declaration and the streams, and hands the result to the layer. It then
 * disables leftovers, so the attribute state does not depend on the previous draw for locations
 * above 0.
 */
#include "Runtime/GfxDevice/opengles/GlesVertexDeclarations.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

VertexDeclarationCacheGLES::~VertexDeclarationCacheGLES() = default;

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsInfo& channels)
{
    // Raw labelled storage, then construction in place, so the release in DestroyVertexDeclaration
    // has to name the same label.
    void* memory = NewWithLabel(sizeof(VertexDeclarationGLES), kMemGfxDevice, 16, __FILE__, __LINE__);
    return new (memory) VertexDeclarationGLES(channels);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    KESTU_DELETE(declaration, kMemGfxDevice);
}

void BindVertexAttributes(GlesLayer& layer, uint32_t channelMask, const VertexDeclaration& declaration, const VertexStreamSource* streams,
                          uint32_t firstVertex, uint32_t streamCount, uint32_t defaultVertexCount, GfxDevice* device)
{
    const int32_t maxAttributes = GetGraphicsCaps().gles.maxVertexAttributes;
    const VertexChannelsInfo& channels = declaration.GetChannels();
    uint32_t location = 0;
    uint32_t bound = 0;
    // The second condition stops after the highest set bit; a mask of 0 skips the loop and goes
    // straight to the disabling below.
    for (int32_t channel = 0; channel < kShaderChannelCount && (1u << channel) <= channelMask; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        // Advanced before any of the skips, so later channels keep their locations. Mask 0b1001
        // gives channel 0 location 0 and channel 3 location 1, even if the mesh has no channel 0.
        const uint32_t attribute = location++;
        const ChannelInfo& info = channels[channel];
        // Equality with streamCount is let through on purpose: it marks the default stream, which
        // must not be used to index streams.
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        const GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
        if (info.stream == streamCount)
        {
            if (defaultVertexCount == 0 || device == nullptr)
                continue;
            const DefaultChannelBufferKind kind = channel == kShaderChannelNormal || channel == kShaderChannelTangent
                                                      ? kDefaultChannelNormalTangent
                                                      : kDefaultChannelColorAndCoords;
            buffer = device->GetDefaultChannelBuffer(kind, defaultVertexCount, stride);
        }
        else
        {
            buffer = streams[info.stream].buffer;
            stride = streams[info.stream].stride;
        }
        if (buffer == nullptr)
            continue;
        if (static_cast<int32_t>(attribute) < maxAttributes)
        {
            const GLuint name = static_cast<const BufferGLES*>(buffer)->GetGLName();
            // The product is widened to 64 bits first so that it cannot wrap in 32. Stride 32,
            // first vertex 100 and channel offset 12 give byte offset 3212.
            layer.SetVertexAttribute(attribute, name, info.format, info.dimension, stride,
                                     static_cast<uint64_t>(stride) * firstVertex + info.offset);
            bound |= 1u << attribute;
        }
        else
            PrintConsoleMessage("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", static_cast<int>(attribute),
                                maxAttributes);
    }
    // An attribute left enabled by an earlier draw would go on fetching from its old buffer.
    // Channels skipped above never set their bit, so they are disabled here as well.
    for (int32_t attribute = 1; attribute < maxAttributes; ++attribute)
        if ((bound & (1u << attribute)) == 0)
            layer.DisableVertexAttribute(static_cast<uint32_t>(attribute));
}
