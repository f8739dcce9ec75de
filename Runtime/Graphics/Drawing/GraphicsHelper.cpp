/*
 * Clears render targets, draws textured quads over the viewport and binds colour and depth
 * surfaces, all through the graphics device. Clear chooses between the device's own clear and
 * ClearWithShader, which draws a quad under temporary matrices and then restores them. A textured
 * quad takes two calls: FillScreenQuad writes four vertices into a streaming chunk, and
 * DrawScreenQuad later draws that same chunk. SetRenderTargets consumes the load actions stored on
 * the surfaces, so one bind changes what the next bind of the same surface sees.
 */
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"

#include <algorithm>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawingLimits.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Position and the first texture coordinate: the screen quad's vertices.
StaticMeshVertexFormat s_ScreenQuadFormat(kScreenQuadChannelMask);

// Three floats of position and two of texture coordinate make 12 + 8 = 20 bytes without padding.
// The field order has to agree with kScreenQuadChannelMask, from which s_ScreenQuadFormat
// describes the same bytes to the device.
struct ScreenQuadVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(ScreenQuadVertex) == kScreenQuadVertexStride, "screen-quad vertices are 20 bytes");

// The target size at a mip level: never below one pixel.
int32_t MipExtent(int32_t size, int32_t level) { return std::max(size >> level, 1); }
}

namespace GraphicsHelper
{
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A device clear that ignores the viewport would also wipe pixels outside it, so here it may
    // serve only a viewport that matches the whole target.
    if (!caps.clearHonoursViewport)
    {
        const RectInt viewport = device.GetViewport();
        // Shifting a 32-bit size by a negative count or by 32 and more is undefined, hence the
        // clamp. A width of 1024 at level 3 gives 128; a width of 5 gives 5 >> 3 = 0, which
        // MipExtent raises to 1.
        const int32_t level = std::clamp(device.GetRenderState().activeMipLevel, 0, 31);
        const RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(0);
        const int32_t width = MipExtent(surface.IsValid() ? surface.object->width : 0, level);
        const int32_t height = MipExtent(surface.IsValid() ? surface.object->height : 0, level);
        if (viewport.x != 0 || viewport.y != 0 || viewport.width != width || viewport.height != height)
        {
            ClearWithShader(clearFlags, color, passContext);
            return;
        }
    }
    if (caps.useShaderClear)
    {
        ClearWithShader(clearFlags, color, passContext);
        return;
    }
    device.Clear(clearFlags, color, depth, static_cast<uint32_t>(stencil));
}

void ClearWithShader(uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& passContext)
{
    Shader* shader = GetClearShader();
    Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    const Plexform::SubShader* subShader = runtime->GetSubShader(runtime->GetActiveSubShaderIndex());
    // The exact count keeps the pass index below in range. These checks come before any device
    // state is changed, so the early returns have nothing to undo.
    if (subShader->GetPassCount() != kClearShaderPassCount)
        return;

    GfxDevice& device = GetGfxDevice();
    GfxMatrixSnapshot matrices;
    GfxMatrixSnapshot::Capture(matrices, device);
    SetUnitOrthoProjection(device, kUnitOrthoNear, kUnitOrthoFar);
    // Colour and stencil, bits 0 and 2, give 1 + 4 = pass 5.
    const int32_t passIndex = static_cast<int32_t>(clearFlags & kGfxClearAll);
    const uint32_t channels = ApplyPass(*subShader->GetPass(passIndex), 0, runtime->GetDefaultProperties(), passContext, shader, passIndex, nullptr);
    // A pass that applied nothing has no program to draw the quad with.
    if (channels != kApplyPassNothingToDraw)
    {
        // The flag is changed only in this branch and so is put back inside it; the matrices were
        // replaced earlier and are restored after the branch in either case.
        const int32_t userState = device.GetUserStateFlag();
        device.SetUserStateFlag(0);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, kClearQuadDepth);
        device.ImmediateVertex(0.0f, 1.0f, kClearQuadDepth);
        device.ImmediateVertex(1.0f, 1.0f, kClearQuadDepth);
        device.ImmediateVertex(1.0f, 0.0f, kClearQuadDepth);
        device.ImmediateEnd();
        device.SetUserStateFlag(userState);
    }
    GfxMatrixSnapshot::Restore(matrices);
}

bool FillScreenQuad(GfxDevice& device, bool flipV, const Rectf& rect, DynamicVBOChunkHandle& outChunk)
{
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr || !vbo->GetChunk(kScreenQuadVertexStride, 4, 0, kPrimitiveQuads, outChunk))
        return false;
    // With y = 0.25 and height = 0.5, the two vertices at y 0 get 0.25 and the two at y 1 get
    // 0.75; flipV swaps these values and leaves the positions alone.
    const float vFirst = flipV ? rect.y + rect.height : rect.y;
    const float vSecond = flipV ? rect.y : rect.y + rect.height;
    const float uRight = rect.x + rect.width;
    ScreenQuadVertex* vertices = static_cast<ScreenQuadVertex*>(outChunk.vertexPointer);
    vertices[0] = ScreenQuadVertex{0.0f, 0.0f, kScreenQuadDepth, rect.x, vFirst};
    vertices[1] = ScreenQuadVertex{0.0f, 1.0f, kScreenQuadDepth, rect.x, vSecond};
    vertices[2] = ScreenQuadVertex{1.0f, 1.0f, kScreenQuadDepth, uRight, vSecond};
    vertices[3] = ScreenQuadVertex{1.0f, 0.0f, kScreenQuadDepth, uRight, vFirst};
    // The release states how much was written, four vertices and no indices, so it has to follow
    // the last write through vertexPointer.
    vbo->ReleaseChunk(outChunk, 4, 0);
    return true;
}

void DrawScreenQuad(GfxDevice& device, uint32_t channels, const DynamicVBOChunkHandle& chunk)
{
    DynamicVBO* vbo = device.GetDynamicVBO();
    MeshVertexFormat* format = s_ScreenQuadFormat.GetVertexFormat();
    if (vbo == nullptr || format == nullptr)
        return;
    vbo->DrawChunk(chunk, channels, format->GetChannelMask(), format->GetVertexDeclaration(channels, nullptr, 0), nullptr, 0);
}

void SetRenderTargets(GfxDevice& device, int32_t colorCount, const RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                      int32_t mipLevel, int32_t cubeFace, int32_t depthSlice, uint32_t flags)
{
    RenderTargetSetup setup = {};
    // A negative count becomes 0, and colorSurfaces is then not read at all.
    setup.colorCount = std::clamp(colorCount, 0, kMaxSupportedRenderTargets);
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface = colorSurfaces[i].object;
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // The pending action is used up by this bind, so a later bind keeps the contents instead
        // of repeating, say, a clear. The reset must follow the copy into the set-up; a surface
        // listed twice passes its pending action to the first slot only.
        surface->loadAction = kRenderBufferLoad;
    }
    setup.depth = depthSurface.object;
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction = setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
        setup.depth->loadAction = kRenderBufferLoad;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}

void PackStageParameters(dynamic_array<uint8_t>& buffer, GpuProgram* programsOut[kShaderTypeCount],
                         const GpuProgramParameters* parametersOut[kShaderTypeCount], const uint8_t* dataOut[kShaderTypeCount],
                         ShaderSubProgram* const stageVariants[kShaderTypeCount], const ShaderPropertySheet* materialSheet,
                         const ShaderPropertySheet* contextSheet)
{
    PackStageParameterValues(buffer, programsOut, parametersOut, dataOut, stageVariants, materialSheet, contextSheet);
}
}
