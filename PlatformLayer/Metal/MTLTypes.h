/*
 * Defines the constants, small records and pixel format queries that the simulated Metal layer
 * works with. Apart from the channel kind, the enumerations are unscoped with a 32-bit unsigned
 * base, so their values pass as plain integers and the compiler does not catch a value from the
 * wrong group. MTLPixelFormatInfo links a format number to its memory layout, which the texture
 * code uses to find, decode and copy pixels. The records are plain aggregates filled by position
 * in braces, so the order of their fields matters.
 */
#pragma once
#include <cstddef>
#include <cstdint>

// Values and small records of the Metal API, with the numbers the back end
// stores and compares.

using MTLPixelFormat = uint32_t;
// A format listed here also has to be known to GetMTLPixelFormatInfo. With bytesPerBlock 0,
// MTLTexturePixels::CopyRegion returns without copying.
enum : MTLPixelFormat
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatRG8Unorm = 30,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

// How a pixel format lays out its bytes: blocks of blockWidth x blockHeight
// pixels, bytesPerBlock each (1 x 1 for uncompressed formats); the channel
// kind says how clears, resolves and mipmaps read a pixel.
enum class MTLChannelKind : uint8_t
{
    None,   // no CPU arithmetic (packed and compressed formats): copies only
    Unorm8, // channelCount bytes
    // channelCount 16-bit floats, two bytes each.
    Half,
    // channelCount 32-bit floats, four bytes each.
    Float,
    Depth32Float,
    // One byte used as a whole number from 0 to 255, not scaled to 0 to 1.
    Stencil8,
};
struct MTLPixelFormatInfo
{
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t bytesPerBlock; // 0: not a format this layer knows
    MTLChannelKind kind;
    uint8_t channelCount;
    bool bgra;          // channels stored blue, green, red, alpha
    uint8_t minBlocks;  // a level holds at least this many blocks per side (PVRTC: 2)
};
MTLPixelFormatInfo GetMTLPixelFormatInfo(MTLPixelFormat format);
// Bytes of one width x height x depth image in the format.
size_t MTLImageBytes(MTLPixelFormat format, uint32_t width, uint32_t height, uint32_t depth);
// CopyRegion uses this as the row pitch inside an image sized by MTLImageBytes, so the two must
// agree on the size of a row.
size_t MTLRowBytes(MTLPixelFormat format, uint32_t width);

using MTLTextureType = uint32_t;
enum : MTLTextureType
{
    MTLTextureType1D = 0,
    MTLTextureType1DArray = 1,
    MTLTextureType2D = 2,
    MTLTextureType2DArray = 3,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureTypeCubeArray = 6,
    // For this type a render pass's slice number selects a depth plane: PlaneOf reads slice 0 and
    // steps into the volume.
    MTLTextureType3D = 7,
};

using MTLStorageMode = uint32_t;
enum : MTLStorageMode
{
    MTLStorageModeShared = 0,
    MTLStorageModeManaged = 1,
    MTLStorageModePrivate = 2,
    MTLStorageModeMemoryless = 3,
};

using MTLTextureUsage = uint32_t;
// Bits to be combined: 5 means a texture that shaders read and passes render into.
enum : MTLTextureUsage
{
    MTLTextureUsageShaderRead = 1,
    MTLTextureUsageShaderWrite = 2,
    MTLTextureUsageRenderTarget = 4,
    MTLTextureUsagePixelFormatView = 16,
};

using MTLLoadAction = uint32_t;
enum : MTLLoadAction
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};
using MTLStoreAction = uint32_t;
// Store and MultisampleResolve combine as 1 | 2 = 3, but Unknown is a value of its own, so compare
// the whole number.
enum : MTLStoreAction
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
    MTLStoreActionStoreAndMultisampleResolve = 3,
    MTLStoreActionUnknown = 4,
};

using MTLCommandBufferStatus = uint32_t;
// The numbers rise with progress, and Error lies above Completed, so a test for at least Completed
// also takes in failed buffers.
enum : MTLCommandBufferStatus
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusEnqueued = 1,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusScheduled = 3,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};

// Sampler values.
enum : uint32_t
{
    // Numbers are unique only within one kind of setting: 1 is Linear as a min/mag filter but
    // Nearest as a mip filter.
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge = 1,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeMirrorRepeat = 3,
};

// Pipeline and depth-stencil values.
enum : uint32_t
{
    // The values work as bits: 1 passes less, 2 equal, 4 greater. LessEqual is 1 + 2 = 3, NotEqual
    // is 1 + 4 = 5 and Always is 7.
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};
enum : uint32_t
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
    MTLBlendFactorSourceAlphaSaturated = 10,
};
enum : uint32_t
{
    // Subtract takes destination from source, and ReverseSubtract takes source from destination.
    // Min and Max ignore the blend factors.
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};
enum : uint32_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};
enum : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
};
// Vertex formats: the numbering of the Metal headers.
enum : uint32_t
{
    MTLVertexFormatInvalid = 0,
    // Names without a number count on from the one before, so inserting or moving one shifts all
    // that follow. Char2 is 4, Half2 is 25 and Float is 28.
    MTLVertexFormatUChar2 = 1, MTLVertexFormatUChar3, MTLVertexFormatUChar4,
    MTLVertexFormatChar2, MTLVertexFormatChar3, MTLVertexFormatChar4,
    MTLVertexFormatUChar2Normalized, MTLVertexFormatUChar3Normalized, MTLVertexFormatUChar4Normalized,
    MTLVertexFormatChar2Normalized, MTLVertexFormatChar3Normalized, MTLVertexFormatChar4Normalized,
    MTLVertexFormatUShort2, MTLVertexFormatUShort3, MTLVertexFormatUShort4,
    MTLVertexFormatShort2, MTLVertexFormatShort3, MTLVertexFormatShort4,
    MTLVertexFormatUShort2Normalized, MTLVertexFormatUShort3Normalized, MTLVertexFormatUShort4Normalized,
    MTLVertexFormatShort2Normalized, MTLVertexFormatShort3Normalized, MTLVertexFormatShort4Normalized,
    MTLVertexFormatHalf2, MTLVertexFormatHalf3, MTLVertexFormatHalf4,
    MTLVertexFormatFloat, MTLVertexFormatFloat2, MTLVertexFormatFloat3, MTLVertexFormatFloat4,
    MTLVertexFormatInt, MTLVertexFormatInt2, MTLVertexFormatInt3, MTLVertexFormatInt4,
    MTLVertexFormatUInt, MTLVertexFormatUInt2, MTLVertexFormatUInt3, MTLVertexFormatUInt4,
};
// Checks the count at two late points, so a name added or dropped earlier in the list stops the
// build.
static_assert(MTLVertexFormatFloat4 == 31 && MTLVertexFormatUInt4 == 39, "vertex formats keep the Metal numbers");

struct MTLOrigin
{
    uint32_t x, y, z;
};
struct MTLSize
{
    uint32_t width, height, depth;
};
// A box of texels: from origin, up to but not including origin + size on each axis.
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
// Depth is 1, not 0, since a flat region still covers one plane.
inline MTLRegion MTLRegionMake2D(uint32_t x, uint32_t y, uint32_t width, uint32_t height) { return {{x, y, 0}, {width, height, 1}}; }
inline MTLRegion MTLRegionMake3D(uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth)
{
    return {{x, y, z}, {width, height, depth}};
}

// Covers location up to location + length - 1: location 2 with length 3 means 2, 3 and 4.
struct NSRange
{
    uint32_t location, length;
};

// Held as doubles; MTLTexturePixels::FillColor narrows them to float.
struct MTLClearColor
{
    double red, green, blue, alpha;
};
