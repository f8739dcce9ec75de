#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GfxDevice/Formats/FormatLimits.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The capabilities of the active device: one process-wide record, filled by
// the back end when it makes its device and read everywhere else. Back ends
// append records of their own kind. Written on the main thread during device
// creation only.
struct GraphicsCaps
{
    GraphicsCaps();

    // Descriptions of the device; DestroyGfxDevice clears them.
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

    // Multisampling: bit n of a mask set when n samples are supported.
    bool hasMultisampledRenderTextures;
    bool hasMultisampled2DArrayTextures;
    bool hasMultisampledTextureSampling;
    bool hasMultisampled2DArrayTextureSampling;
    bool hasMemorylessSurfaces;
    uint64_t msaaSampleCountsLinear[kRenderTextureFormatCount];
    uint64_t msaaSampleCountsSRGB[kRenderTextureFormatCount];
    uint64_t msaaSampleCountsDepth[kDepthFormatCount];

    // Geometry.
    bool hasNativeQuad;             // quads are drawn as they are, not split into triangles
    uint32_t defaultStreamChannels; // channels a draw gets a default stream for when the geometry lacks them

    // Empties the five description texts.
    void ClearDescriptions();
};

GraphicsCaps& GetGraphicsCaps();
