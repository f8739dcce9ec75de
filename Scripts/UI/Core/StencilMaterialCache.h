#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"

// KestuEngine.UI.StencilMaterialCache: the stencil-testing and
// stencil-writing variants of base materials, shared by every holder with
// the same settings and counted, so a variant goes when its last holder
// releases it. The settings are the graphics device's stencil enumerations,
// set on the variant as the integer properties of UIMaterialProperties.h.
// Main thread.
namespace KestuEngine::UI
{
// Nesting levels of stencil masks: each owns one bit of the 8-bit stencil value.
inline constexpr int32_t kMaxStencilMaskDepth = 8;

enum StencilOperation : int32_t
{
    kStencilKeep = 0,
    kStencilZero = 1,
    kStencilReplace = 2,
};
enum StencilComparison : int32_t
{
    kStencilEqual = 3,
    kStencilAlways = 8,
};
inline constexpr int32_t kColorWriteAll = 15;
inline constexpr int32_t kColorWriteNone = 0;

struct StencilCacheEntry_t : VurdelObject
{
    vurdel::Ref<Material_t> baseMaterial;
    vurdel::Ref<Material_t> variant;
    int32_t count;
    int32_t stencilRef;
    int32_t operation;
    int32_t comparison;
    int32_t readMask;
    int32_t writeMask;
    bool alphaClip;
    int32_t colorMask;
};

struct StencilMaterialCache_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<VurdelList> s_Entries;  // List<StencilCacheEntry>, in the order made
    };
};

// The base itself for none, or for reference 0 or less with every colour
// channel written; the base with a warning when it lacks one of the
// properties; otherwise the shared variant, counted once more.
Material_t* StencilMaterialCache_Acquire(Material_t* baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison, int32_t colorMask,
                                         int32_t readMask, int32_t writeMask);
// Read and write masks 255.
Material_t* StencilMaterialCache_AcquireAllBits(Material_t* baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison,
                                                int32_t colorMask);
// One holder fewer; the last one destroys the variant. A material the
// cache does not hold is ignored.
void StencilMaterialCache_Release(Material_t* variant);
void StencilMaterialCache_ReleaseAll();
// The entry holding the variant, or null.
StencilCacheEntry_t* StencilMaterialCache_EntryOf(Material_t* variant);
}
