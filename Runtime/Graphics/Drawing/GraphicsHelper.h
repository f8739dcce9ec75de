#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceLimits.h"

class GfxDevice;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class ShaderSubProgram;
struct ColorRGBAf;
struct DynamicVBOChunkHandle;
struct Rectf;
struct RenderSurfaceHandle;
struct ShaderPassContext;
template <typename T>
class dynamic_array;

// Rendering steps the render loops, camera effects, texture code and video
// share, over the graphics device's interface: clearing the active target
// (drawn with the clear shader where the device's own clear cannot serve),
// the textured full-viewport quad of image effects, one set of render
// targets from surfaces, and a pass's stage values packed for devices that
// take them packed. Main thread.
namespace GraphicsHelper
{
// Clear flags as the device's (bit 0 colour, 1 depth, 2 stencil). The
// device clear serves when the viewport covers the whole active target at
// its mip level (or the device keeps its clears inside the viewport) and the
// device does not ask for shader clears.
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil, ShaderPassContext& passContext);
// A unit quad in the colour with the clear shader's pass for the flags, the
// matrices and the device's user state flag put back afterwards. Nothing
// without the clear shader or when its active sub-shader lacks the eight
// passes.
void ClearWithShader(uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& passContext);

// One quad of 20-byte vertices (position, texture coordinate) over the unit
// square into the device's streaming buffer, its texture coordinates the
// rectangle (flipped vertically with flipV); false when no chunk is given.
bool FillScreenQuad(GfxDevice& device, bool flipV, const Rectf& rect, DynamicVBOChunkHandle& outChunk);
// Draws a filled quad with the channels the applied pass reads.
void DrawScreenQuad(GfxDevice& device, uint32_t channels, const DynamicVBOChunkHandle& chunk);

// Up to eight colour surfaces and a depth surface (either may be null) as
// the active targets; each surface's pending load and store actions go into
// the set-up and its load action is reset.
void SetRenderTargets(GfxDevice& device, int32_t colorCount, const RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                      int32_t mipLevel, int32_t cubeFace, int32_t depthSlice, uint32_t flags);

// The six stages' values of a pass packed into buffer for a device that takes
// packed parameters.
void PackStageParameters(dynamic_array<uint8_t>& buffer, GpuProgram* programsOut[kShaderTypeCount],
                         const GpuProgramParameters* parametersOut[kShaderTypeCount], const uint8_t* dataOut[kShaderTypeCount],
                         ShaderSubProgram* const stageVariants[kShaderTypeCount], const ShaderPropertySheet* materialSheet,
                         const ShaderPropertySheet* contextSheet);
}
