#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/Formats/FormatLimits.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/GraphicsCapsMetal.h"

// Vertex formats of the per-format dimension masks.
constexpr int kGraphicsCapsVertexFormatCount = 13;

// Shader capability bits of GraphicsCaps::shaderCaps that callers check.
constexpr uint32_t kShaderCapsInstancing = 0x800;
constexpr uint32_t kShaderCapsCompute = 0x4000;

// The capabilities of the active device: one process-wide record, filled by
// the back end when it makes its device and read everywhere else. Back ends
// append records of their own kind. Written on the main thread during device
// creation only.

struct GraphicsCaps
{
    GraphicsCaps();

    // Descriptions of the device; DestroyGfxDevice clears them. On OpenGL ES:
    // the renderer and vendor texts, the driver's version text
    // (driverLibraryString), the same beginning with "OpenGL"
    // (fixedVersionString) and the driver's own version ("n/a" when the text
    // names none, driverVersionString).
    core::string rendererString;
    core::string vendorString;
    core::string driverVersionString;
    core::string fixedVersionString;
    core::string driverLibraryString;

    // Projections and texture coordinates.
    bool usesClipDepthMinusOneToOne; // clip depth runs from -1 to 1: projections stay as given
    bool usesReverseZ;               // depth runs 1 (near) to 0 (far)
    bool usesTopUVOrigin;            // texture coordinate (0, 0) is the top left

    GraphicsTier activeTier;
    // The context level the back end runs at (0 where it has none).
    int32_t contextLevel;
    // Renderers that may run behind a device client, one bit per type − 1.
    uint32_t threadableRendererMask;

    // Render textures.
    int32_t maxRenderTextureSize;
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kRenderTextureFormatCount];
    bool hasRandomWrite;
    int32_t npotRenderTextures; // 0 none, 2 full
    bool hasRenderToCubemap;
    bool hasCubemapArrayTexture;
    bool has2DArrayTexture;
    bool has3DTexture;
    bool hasRenderTo3D;
    bool hasMipmappedRenderTextures;
    bool lacksMipmapped3DRenderTextures;
    bool hasNativeDepthTexture;
    bool hasNativeShadowMap;
    bool hasDepthOfColorRenderTextureSampling;
    bool hasRenderToTexture = false;

    // Shadows.
    bool hasShadows = false;               // shadow maps can be rendered and sampled
    bool hasSoftShadowsUnsupported = false;// soft shadows are too costly: draw them hard
    bool hasSoftShadowSampling = false;    // the device filters soft shadows itself
    bool shadowMapsAlwaysFiltered = false; // depth-compare maps are always bilinear
    bool usesDoubleDepthBias = false;      // shadow depth bias counts twice
    bool usesLimitedGLES = false;          // an early OpenGL ES context (levels 1 to 4)

    // Multisampling: bit n of a mask set when n samples are supported.
    bool hasMultisampledRenderTextures;
    bool hasMultisampled2DArrayTextures;
    bool hasMultisampledTextureSampling;
    bool hasMultisampled2DArrayTextureSampling;
    bool hasMemorylessSurfaces;
    uint64_t msaaSampleCountsLinear[kRenderTextureFormatCount];
    uint64_t msaaSampleCountsSRGB[kRenderTextureFormatCount];
    uint64_t msaaSampleCountsDepth[kDepthFormatCount];

    // ---- filled by the back end's capability set-up ----------------------
    // Shader capability bits: 0x10 four render targets, 0x400 2D array
    // textures, 0x800 instancing, 0x1000 geometry shaders, 0x2000 cube-map
    // arrays, 0x4000 compute, 0x8000 random-write targets, 0x30000
    // tessellation, 0x200000 eight render targets.
    uint32_t shaderCaps = 0x1;
    int32_t graphicsTierIndex = 2;
    // Channels a draw gets a default vertex stream for when the geometry
    // lacks them, one bit per channel (both back ends set Normal, Color and
    // Tangent: kDefaultVertexStreamChannels).
    uint32_t defaultStreamChannels = 4;
    bool hasNativeQuad = false;          // quads are drawn as they are, not split into triangles
    // The device's own clear stays inside the viewport; without it a clear of
    // less than the whole target is drawn with the clear shader.
    bool clearHonoursViewport = false;
    bool useShaderClear = false;         // every clear is drawn with the clear shader
    bool needsFullClears = false;        // a camera drawing a skybox still clears colour
    // Drivers whose render targets must be cleared before anything is drawn
    // into them (neither device here needs it).
    bool clearRenderTargetsBeforeDrawing = false;
    bool clearRenderTargetsOnFirstUse = false;
    float videoMemoryMB = 16.0f;
    // Scales the 1e-6 margin that keeps infinitely far geometry (the skybox) inside the depth range.
    float depthEpsilonFactor = 1.0f;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 8;             // at most 32
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxTextureArraySlices = 1;
    int32_t maxMRTs = 1;                 // simultaneous render targets
    int32_t maxRandomWrites = 0;         // random-write targets
    int32_t npotTextures = 0;            // 0 none, 1 restricted, 2 full
    bool compressedTexturesNeedPowerOfTwo = false; // with npotTextures below 2: compressed sizes are powers of two
    uint32_t copyTextureSupport = 0;     // kinds of GPU texture copy, 31 all
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = true;
    bool hasMipMaxLevel = false;         // the mip range of a texture can be limited
    bool hasMultiSampleAutoResolve = false; // multisampled render-to-texture with an implicit resolve
    bool hasMultiviewAutoResolve = false;   // the same for multiview targets
    bool hasStereoRendering = false;
    bool hasSeparateMRTBlend = false;
    bool hasBlendMinMax = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasTimerQuery = false;
    bool hasMirrorOnce = false;
    bool hasHalfFloatFilter = false;     // linear filtering of half-float textures
    bool hasFloatFilter = false;         // linear filtering of float textures
    bool hasDepthFilter = false;         // linear filtering of depth textures
    bool hasSRGBTextures = false;
    bool hasSRGBFramebuffers = false;
    bool hasLinearRendering = false;     // linear colour space: sRGB textures and framebuffers
    bool hasDepthStencilTexture = false;
    bool hasSparseTextures = false;
    bool hasGPUSkinning = false;
    bool usesOpenGLES20 = false;
    // The glyph atlas writes its texture's CPU image and applies it, for
    // devices without sub-image uploads.
    bool glyphAtlasUsesCPUImage = false;
    // Written by ComputeDeferredSupport.
    // Vertex-lit lightmaps may be RGBM-encoded; the Metal device clears it.
    bool hasRGBMLightmaps = true;
    bool hasDeferredLighting = false;
    bool hasDeferredShading = false;
    bool deferredSuppliesDepthTexture = false; // the deferred paths make the camera's depth texture themselves
    // Component counts d allowed per vertex format, bit d - 1.
    uint8_t vertexFormatDimensionMask[kGraphicsCapsVertexFormatCount] = {};
    // Per texture format: the device samples its linear graphics format.
    bool supportsTextureFormat[kTextureFormatCount] = {};
    // Per graphics format: bit 1 sample, bit 2 random write, bits 3 to 6 usages 0 to 3.
    uint32_t formatUsage[kGraphicsFormatCount] = {};
    // The OpenGL ES back end's own part.
    GraphicsCapsGLES gles = {};
    // The Metal back end's own part.
    GraphicsCapsMetal metal = {};

    // Empties the five description texts and returns their storage.
    void ClearDescriptions();

    // The deferred paths the device can afford (physical memory 0 means
    // unknown), then the capability-updated callbacks.
    void ComputeDeferredSupport(int32_t physicalMemoryMB);
    // The first format along the fallback chain whose usage word has the bit, or 0.
    GraphicsFormat GetCompatibleFormat(GraphicsFormat format, uint32_t usageBit) const;
    GraphicsFormat GetSampleCompatibleFormat(GraphicsFormat format) const { return GetCompatibleFormat(format, kFormatUsageSampleBit); }
    // Mode 0: the format itself only; mode 1: any format along its fallback chain.
    bool IsFormatSampleSupported(GraphicsFormat format, int32_t mode) const;
    bool IsFormatRandomWriteSupported(GraphicsFormat format, int32_t mode) const;
    bool IsFormatUsageSupported(GraphicsFormat format, uint32_t usage, int32_t mode) const;
    // One of 20, 25, 30, 35, 40, 45, 46, 50, from the shader capability bits.
    int32_t GetShaderLevel() const;

    static constexpr uint32_t kFormatUsageSampleBit = 1;
    static constexpr uint32_t kFormatUsageRandomWriteBit = 2;
};

// The holder of the process-wide record: the shader unit's runtime
// initialisation creates it (once) and its clean-up destroys it.
struct GraphicsCapsInstance
{
    std::atomic<GraphicsCaps*> object; // atomic: a first use off the main thread is safe
    MemoryLabel label;
    uint32_t alignment;
    char className[32]; // the last byte always 0
    char variableName[32];

    // Creates the record when there is none. Any thread; the first caller wins.
    GraphicsCaps& Create();
    // Destroys the record; the next Create makes a fresh one. Main thread.
    void Destroy();
    // The record, null before runtime initialisation and after clean-up.
    GraphicsCaps* Get() const { return object.load(std::memory_order_acquire); }
};
extern GraphicsCapsInstance gGraphicsCaps;

// The record of the active device. Engine code runs after runtime
// initialisation; code that runs without it (tools, tests of one unit) gets
// the record created here on first use, through the same holder.
inline GraphicsCaps& GetGraphicsCaps()
{
    GraphicsCaps* caps = gGraphicsCaps.Get();
    return caps != nullptr ? *caps : gGraphicsCaps.Create();
}
