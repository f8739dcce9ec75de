#pragma once
#include <cstdint>

// Small values that cross the device interface. Light: included by every
// user of the device.

// A texture as the device names it; 0 is none. Never reused.
using TextureID = uint32_t;
// A compute buffer as the device names it; 0 is none. Never reused.
using ComputeBufferID = uint32_t;

// The renderer a device drives.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,         // no real renderer
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,  // the OpenGL ES back end on a desktop core context
};

// The rendering API the shell selects before graphics start.
enum RenderingAPI : int32_t
{
    kRenderingAPINone = 0,
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

// Flags of device creation.
enum GfxCreateDeviceFlags : uint32_t
{
    kGfxCreateThreaded = 0x1,          // the client records commands for a render thread
    kGfxCreateBackEndFlag = 0x2,       // handed to the back-end factory
    kGfxCreateDirect = 0x4,            // the back-end device itself, no client
    kGfxCreateClientOnly = 0x8,        // a client without a real device
    kGfxCreateNoWorkerThread = 0x10,   // with kGfxCreateThreaded: the worker does not run as a thread
    kGfxCreateSecondary = 0x20,        // not installed as the global device
};

// Requested and actual threading of the device.
enum GfxThreadingMode : int32_t
{
    kGfxThreadingDirect = 0,
    kGfxThreadingMultiThreaded = 1,
    kGfxThreadingSingleThreaded = 2,
    kGfxThreadingNotSpecified = 3,
};
enum GfxThreadingState : int32_t
{
    kGfxNoClient = 0,
    kGfxClientWithRenderThread = 1,
    kGfxClientWithoutRenderThread = 2,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Shader stages, the index of a stage in a program set.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
};

// Bits of Clear's flags.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

enum CullMode : int32_t
{
    kCullUnknown = -1, // no forced mode
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// The shader hardware tiers.
enum GraphicsTier : int32_t
{
    kGraphicsTier1 = 0,
    kGraphicsTier2 = 1,
    kGraphicsTier3 = 2,
};

// Texture dimensions of surfaces and texture slots.
enum TextureDimension : int32_t
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
};

// The sampling parameters SetTextureParams applies to one texture.
struct GfxTextureSamplingParams
{
    int32_t dimension;          // TextureDimension
    int32_t filter;             // 0 point, 1 bilinear, 2 trilinear
    int32_t wrapU, wrapV, wrapW; // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t anisoLevel;
    float mipBias;
    bool hasMips;
    int32_t colorSpace;         // 0 linear, 1 sRGB
    int32_t shadowSamplingMode; // 0 compare less-or-equal, 1 no comparison, 2 leave unchanged
};

// Kinds of GetDefaultChannelBuffer.
enum DefaultChannelBufferKind : int32_t
{
    kDefaultChannelColorAndCoords = 0, // opaque white, zero coordinates
    kDefaultChannelNormalTangent = 1,
    kDefaultChannelTangentFloats = 2,
};

// A rectangle of whole pixels.
struct RectInt
{
    int32_t x, y, width, height;

    constexpr bool operator==(const RectInt& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

struct Rectf;
// x and y rounded to the nearest pixel, width and height from the rounded far edges.
RectInt RoundRectToPixelRect(const Rectf& rect);

// The texture binding of one sampler of a shader stage.
struct GfxTextureParam
{
    int32_t textureIndex;
    int32_t samplerIndex;
    TextureID textureID;
};
static_assert(sizeof(GfxTextureParam) == 12, "texture bindings travel as 12-byte entries");
