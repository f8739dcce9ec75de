#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCaps::GraphicsCaps()
    : usesClipDepthMinusOneToOne(false), usesReverseZ(false), usesTopUVOrigin(false), activeTier(kGraphicsTier1), contextLevel(0),
      threadableRendererMask(kThreadableRendererMask), maxRenderTextureSize(0), supportsRenderTextureFormat(), supportsRandomWriteFormat(),
      hasRandomWrite(false), npotRenderTextures(0), hasRenderToCubemap(false), hasCubemapArrayTexture(false), has2DArrayTexture(false),
      has3DTexture(false), hasRenderTo3D(false), hasMipmappedRenderTextures(false), lacksMipmapped3DRenderTextures(false),
      hasNativeDepthTexture(false), hasNativeShadowMap(false), hasDepthOfColorRenderTextureSampling(false), hasMultisampledRenderTextures(false),
      hasMultisampled2DArrayTextures(false), hasMultisampledTextureSampling(false), hasMultisampled2DArrayTextureSampling(false),
      hasMemorylessSurfaces(false), msaaSampleCountsLinear(), msaaSampleCountsSRGB(), msaaSampleCountsDepth(),
      hasNativeQuad(false), defaultStreamChannels(kDefaultVertexStreamChannels)
{
}

void GraphicsCaps::ClearDescriptions()
{
    for (core::string* text : {&rendererString, &vendorString, &driverVersionString, &fixedVersionString, &driverLibraryString})
    {
        text->clear();
        text->shrink_to_fit();
    }
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}
