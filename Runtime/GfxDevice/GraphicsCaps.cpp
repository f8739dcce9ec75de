/*
 * Sets the starting values of the capability record and manages its single process-wide instance.
 * Create publishes the record through an atomic pointer, so racing first callers end up with the
 * same object, and Destroy takes it out again before freeing it.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <new>

#include "Runtime/Core/Memory/Allocation.h"

// Members not listed take the initialisers of their declarations. The values are modest defaults
// that hold until a back end fills the record.
GraphicsCaps::GraphicsCaps()
    : usesClipDepthMinusOneToOne(false), usesReverseZ(false), usesTopUVOrigin(false), activeTier(kGraphicsTier1), contextLevel(0),
      threadableRendererMask(kThreadableRendererMask), maxRenderTextureSize(128), supportsRenderTextureFormat(), supportsRandomWriteFormat(),
      hasRandomWrite(false), npotRenderTextures(0), hasRenderToCubemap(false), hasCubemapArrayTexture(false), has2DArrayTexture(false),
      has3DTexture(false), hasRenderTo3D(false), hasMipmappedRenderTextures(false), lacksMipmapped3DRenderTextures(false),
      hasNativeDepthTexture(false), hasNativeShadowMap(false), hasDepthOfColorRenderTextureSampling(false), hasMultisampledRenderTextures(false),
      hasMultisampled2DArrayTextures(false), hasMultisampledTextureSampling(false), hasMultisampled2DArrayTextureSampling(false),
      hasMemorylessSurfaces(false), msaaSampleCountsLinear(), msaaSampleCountsSRGB(), msaaSampleCountsDepth()
{
}

void GraphicsCaps::ClearDescriptions()
{
    for (core::string* text : {&rendererString, &vendorString, &driverVersionString, &fixedVersionString, &driverLibraryString})
    {
        // Clearing alone may keep the capacity; shrink_to_fit asks for the storage to be released.
        text->clear();
        text->shrink_to_fit();
    }
}

// Constant initialisation makes the holder usable even from constructors of other static objects.
constinit GraphicsCapsInstance gGraphicsCaps = {nullptr, kMemGfxDevice, 16, "GraphicsCaps", "gGraphicsCaps"};
static_assert(alignof(GraphicsCaps) <= 16, "the holder allocates with alignment 16");

GraphicsCaps& GraphicsCapsInstance::Create()
{
    if (GraphicsCaps* existing = object.load(std::memory_order_acquire))
        return *existing;
    void* block = AllocateWithLabel(sizeof(GraphicsCaps), alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
    GraphicsCaps* created = new (block) GraphicsCaps();
    GraphicsCaps* expected = nullptr;
    if (object.compare_exchange_strong(expected, created, std::memory_order_acq_rel, std::memory_order_acquire))
        return *created;
    // Another thread published first: this record is discarded, and the failed exchange has left
    // the winner's pointer in expected.
    created->~GraphicsCaps();
    FreeWithLabel(block, label);
    return *expected;
}

// References obtained earlier from GetGraphicsCaps dangle after this.
void GraphicsCapsInstance::Destroy()
{
    GraphicsCaps* caps = object.exchange(nullptr, std::memory_order_acq_rel);
    if (caps == nullptr)
        return;
    caps->~GraphicsCaps();
    FreeWithLabel(caps, label);
}
