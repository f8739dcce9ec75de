/*
 * Draws a source texture as a full-target quad into a destination texture, which lets the GPU
 * convert between pixel formats and filter on the way. Prepare has to run first: it builds the
 * pipeline for the destination's format and remembers the destination, and Blit then takes both
 * from the shared blitter rather than from its arguments. DrawMetalFinalBlit runs the whole path
 * for the active colour target, fetching a pending display drawable before it prepares.
 * RegisterMetalBlitTexture is the earlier step that puts a Metal texture behind the id which the
 * final blit reads.
 */
#include "Runtime/GfxDevice/metal/MetalTextureBlitter.h"

#include <cstring>

#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"

namespace
{
// Each vertex is one float4: xy is the clip-space position and zw the texture coordinate, so a
// single attribute feeds both. The function names are looked up as strings in Prepare and must
// stay in step with it.
constexpr const char kBlitSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexIn { float4 in_pos [[attribute(0)]]; };\n"
    "struct VertexOut { float4 position [[position]]; float2 texcoord; };\n"
    "vertex VertexOut vprog(VertexIn input [[stage_in]])\n"
    "{\n"
    "    VertexOut output;\n"
    "    output.position = float4(input.in_pos.xy, 0, 1);\n"
    "    output.texcoord = input.in_pos.zw;\n"
    "    return output;\n"
    "}\n"
    "constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);\n"
    "fragment half4 fshader(VertexOut input [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
    "{\n"
    "    return tex.sample(blitSampler, input.texcoord);\n"
    "}\n";
// Four corners of x, y, u, v. The top left corner (-1, 1) carries (0, 0) because Metal texture
// coordinates start at the top left, so the image stays upright.
constexpr float kQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
// Two triangles, 0-1-2 and 2-3-0, share the diagonal between corners 0 and 2.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
constexpr uint32_t kTriangle = 3;
constexpr uint32_t kIndexTypeUInt16 = 0;
} // namespace

MetalTextureBlitter& GetMetalTextureBlitter()
{
    static MetalTextureBlitter blitter;
    return blitter;
}

// Assigning a new blitter drops the held references and clears m_Compiled, so the next Prepare
// builds everything again from the current device. Until then Blit returns at once, having no
// destination.
void MetalTextureBlitter::Reset() { *this = MetalTextureBlitter(); }

bool MetalTextureBlitter::Prepare(MTLTexture* destination)
{
    MTLDevice* device = GetMetalDeviceObject();
    if (device == nullptr || destination == nullptr)
        return false;
    if (!m_Compiled)
    {
        // Set before the compile, so a library that fails is not compiled again on each call; only
        // Reset allows another try.
        m_Compiled = true;
        // The size leaves out the literal's terminating zero.
        if (MTLRef<MTLLibrary> library = CompileMetalLibrary(kBlitSource, sizeof(kBlitSource) - 1, true))
        {
            m_Vertex = library->newFunctionWithName("vprog");
            m_Fragment = library->newFunctionWithName("fshader");
        }
        m_Vertices = device->newBufferWithBytes(kQuad, sizeof(kQuad), 0);
        m_Indices = device->newBufferWithBytes(kQuadIndices, sizeof(kQuadIndices), 0);
        m_VertexDescriptor = MetalNew<MTLVertexDescriptor>(GetMetalClasses().vertexDescriptor);
        m_VertexDescriptor->attributes[0]->format = MTLVertexFormatFloat4;
        m_VertexDescriptor->attributes[0]->offset = 0;
        m_VertexDescriptor->attributes[0]->bufferIndex = 0;
        // Four floats of 4 bytes per corner; the 64 bytes of kQuad therefore hold 4 vertices.
        m_VertexDescriptor->layouts[0]->stride = 16;
        m_VertexDescriptor->layouts[0]->stepFunction = MTLVertexStepFunctionPerVertex;
        m_VertexDescriptor->layouts[0]->stepRate = 1;
    }
    // A pipeline is tied to the pixel format of its colour attachment, so it is remade only when
    // the format changes. Destinations of formats 80, 80 and 81 in turn build one on the first and
    // third calls.
    if (!m_Pipeline || !m_LastDestination || m_LastDestination->pixelFormat() != destination->pixelFormat())
    {
        MTLRef<MTLRenderPipelineDescriptor> descriptor = MetalNew<MTLRenderPipelineDescriptor>(GetMetalClasses().renderPipelineDescriptor);
        descriptor->sampleCount = 1;
        descriptor->colorAttachments[0]->pixelFormat = destination->pixelFormat();
        descriptor->vertexFunction = MTLRef<MTLObject>(m_Vertex.get());
        descriptor->fragmentFunction = MTLRef<MTLObject>(m_Fragment.get());
        descriptor->vertexDescriptor = m_VertexDescriptor;
        descriptor->setLabel("Final Blit");
        MTLRef<MTLCompileError> error;
        m_Pipeline = device->newRenderPipelineStateWithDescriptor(descriptor.get(), error);
        if (error)
            PrintConsoleMessage("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription().c_str(), "");
    }
    // Updated even when the pipeline is kept, since Blit draws into this texture and not merely
    // into one of the same format.
    m_LastDestination = MTLRef<MTLTexture>(destination);
    return static_cast<bool>(m_Vertex);
}

void MetalTextureBlitter::Blit(GfxDeviceMetal& device, MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t destinationSlice,
                               uint32_t destinationLevel)
{
    if (source == nullptr || !m_LastDestination)
        return;
    MTLRef<MTLTexture> view(source);
    // The shader declares a texture2d and its sampler reads only the first level, so other slices,
    // levels or texture types need a 2D view. For slice 2, level 3 the view covers one level from
    // 3 and one slice from 2, which the shader sees as level 0.
    if (sourceSlice != 0 || sourceLevel != 0 || source->textureType() != MTLTextureType2D)
    {
        if (!GetGraphicsCaps().metal.hasTextureViewsOfLevelAndSlice)
        {
            PrintConsoleMessage("Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
            // Leaves before the current pass is ended, so a skipped blit does not disturb the
            // device's encoding.
            return;
        }
        view = source->newTextureViewWithPixelFormat(source->pixelFormat(), MTLTextureType2D, {sourceLevel, 1}, {sourceSlice, 1});
    }
    MetalDeviceState& state = device.GetState();
    // A Metal command buffer takes one open encoder at a time, so the device's pass and any render
    // encoder still open must end before the blit's own begins.
    device.EndRenderPass();
    if (state.commands.GetRenderEncoder() != nullptr)
        state.commands.EndRenderEncoder();
    MetalEnsureCommandBuffer(state);
    MTLRef<MTLRenderPassDescriptor> pass = MetalNew<MTLRenderPassDescriptor>(GetMetalClasses().renderPassDescriptor);
    MTLRenderPassColorAttachmentDescriptor& color = *pass->colorAttachments(0);
    color.setTexture(m_LastDestination.get());
    color.setSlice(destinationSlice);
    color.setLevel(destinationLevel);
    // The quad covers the whole target, so loading the old pixels would be wasted work.
    color.setLoadAction(MTLLoadActionDontCare);
    color.setStoreAction(MTLStoreActionStore);
    state.commands.BeginRenderEncoder(pass.get());
    MTLRenderCommandEncoder* encoder = state.commands.GetRenderEncoder();
    encoder->setRenderPipelineState(m_Pipeline.get());
    // The quad's corners run counter-clockwise; without culling their winding has no effect.
    encoder->Record("setCullMode:", {double(MTLCullModeNone)});
    device.BindBuffer(kShaderVertex, encoder, m_Vertices.get(), 0, 0);
    // Index 0 matches texture(0) in the fragment shader.
    encoder->setFragmentTexture(view.get(), 0);
    encoder->drawIndexedPrimitives(kTriangle, 6, kIndexTypeUInt16, m_Indices.get(), 0, 1, 0, 0);
    // No render encoder is left open, so later drawing has to begin its own.
    state.commands.EndRenderEncoder();
}

void BlitTextureIdToTexture(GfxDeviceMetal& device, TextureID texture)
{
    if (MTLTexture* source = GetMetalTexture(texture))
        GetMetalTextureBlitter().Blit(device, source, 0, 0, 0, 0);
}

// True tells that the device is Metal, not that the source had a texture. Without one, the blit id
// keeps whatever it held before.
bool RegisterMetalBlitTexture(GfxDevice& device, TextureID source, TextureID blitTexture)
{
    if (dynamic_cast<GfxDeviceMetal*>(&device) == nullptr)
        return false;
    if (MTLTexture* texture = GetMetalTexture(source))
        RegisterMetalTexture(blitTexture, texture);
    return true;
}

void DrawMetalFinalBlit(GfxDevice& device, TextureID blitTexture)
{
    auto* metal = dynamic_cast<GfxDeviceMetal*>(&device);
    if (metal == nullptr)
        return;
    RenderSurfaceMetal* target = AsMetal(metal->GetActiveRenderColorSurface(0).object);
    MTLTexture* destination = target != nullptr ? target->texture.get() : nullptr;
    // A display surface whose drawable is still to come gives it now.
    if (target != nullptr && target->pending.displaySurface != nullptr && GetMetalShellGlue().fetchDrawableTexture != nullptr)
    {
        if (MTLTexture* drawable = GetMetalShellGlue().fetchDrawableTexture(target->pending.displaySurface))
        {
            target->texture = MTLRef<MTLTexture>(drawable);
            destination = drawable;
        }
        // Cleared whether or not a drawable came, so one pending surface is asked once. If none
        // came, the target's existing texture serves as the destination.
        target->pending.displaySurface = nullptr;
    }
    // Prepare must succeed before the draw, because the call below passes no destination.
    if (destination == nullptr || !GetMetalTextureBlitter().Prepare(destination))
        return;
    BlitTextureIdToTexture(*metal, blitTexture);
}
