#pragma once
#include <cstdint>

// The description of a render texture that the temporary pool and scripts
// pass: eleven 32-bit values in this order, each with the meaning of the
// render texture's field of the same name. Scripts copy it whole.
struct RenderTextureDescriptor
{
    int32_t width = 256;
    int32_t height = 256;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t colorFormat = 0;
    int32_t depthFormat = 2;
    int32_t dimension = 2;
    int32_t shadowSamplingMode = 2;
    int32_t vrUsage = 0;
    uint32_t flags = 0x82;
    int32_t memorylessMode = 0;
};
static_assert(sizeof(RenderTextureDescriptor) == 44, "scripts pass the descriptor as eleven 32-bit values");

// Bits of the render texture's flag word (and of a descriptor's flags).
enum RenderTextureFlags : uint32_t
{
    kRTFlagMipMap = 1u << 0,
    kRTFlagGenerateMips = 1u << 1,
    kRTFlagSRGB = 1u << 2,
    kRTFlagNoAniso = 1u << 3,        // m_Aniso forced to 0; in stereo the camera's own viewport
    kRTFlagRandomWrite = 1u << 4,
    kRTFlagCreateLazily = 1u << 5,   // the pool leaves the surfaces for the first use
    kRTFlagDepthSurfaceFlag = 1u << 6, // passed on to the depth surface's creation flags
    kRTFlagFlipWhenActive = 1u << 7,
    kRTFlagNoResolve = 1u << 8,      // an anti-aliased colour surface is neither resolved nor given a resolved surface
};

// Bits of the memoryless mode.
enum RenderTextureMemoryless : int32_t
{
    kRTMemorylessColor = 1 << 0,
    kRTMemorylessDepth = 1 << 1,
    kRTMemorylessMSAA = 1 << 2,
};

// Render-texture formats with a meaning of their own here.
enum : uint32_t
{
    kRTFormatDepth = 1,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
};

// Depth-buffer formats.
enum : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};
