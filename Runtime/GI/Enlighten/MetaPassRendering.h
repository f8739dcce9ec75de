#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/InstanceID.h"

class GfxDevice;
struct ChartMap;

// Albedo and emission of a GI system drawn with its renderers' "META"
// passes into the system's own texture space, read back as RGBA8. Main
// thread (the thread that records draws).

// One renderer of a system, in the system's renderer order.
struct MetaPassEntry
{
    InstanceID renderer;
    Vector4f scaleOffset;        // the renderer's block in the system's texture space
    Vector4f terrainScaleOffset; // (1, 1, 0, 0) for anything but a terrain chunk
};
static_assert(sizeof(MetaPassEntry) == 36, "a meta-pass entry is 36 bytes");

enum MetaPassMode : int32_t
{
    kMetaPassModeAlbedo = 0,
    kMetaPassModeEmission = 1,
};

// The global properties the meta-pass shaders read.
const char* const kMetaVertexControlName = "kestu_MetaVertexControl";
const char* const kMetaFragmentControlName = "kestu_MetaFragmentControl";

// Destroys the fallback material made on "Standard" (made again when next
// needed). Module shut-down.
void ReleaseMetaPassMaterials();

// kestu_LightmapST and kestu_DynamicLightmapST of the next draws, both the
// scale-offset.
void SetLightmapScaleOffsetBuiltins(GfxDevice& device, const Vector4f& scaleOffset);

// Draws the entries into the active target with the current matrices:
// every MeshRenderer's material slots with their meta pass (the fallback
// material's when a slot's shader has none); other renderers draw nothing.
// Both control vectors are (0, 0, 0, 0) afterwards.
void DrawMetaPassEntries(const MetaPassEntry* entries, size_t count, uint32_t renderFlags, MetaPassMode mode);

// The entries drawn solid and then in wireframe (so charts thinner than a
// texel still cover one) over [0, 1] x [0, 1] into a width x height RGBA8
// image. False when no target or read-back was had.
bool RenderMetaPassImage(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint32_t renderFlags, MetaPassMode mode,
                         uint8_t* image);

// The image rendered and, with post-processing, dilated and halved into
// output ((width >> downsampleSteps) x (height >> downsampleSteps) texels;
// width x height without). Albedo needs a real graphics device (reported
// otherwise).
bool RenderAlbedo(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint8_t* output, int32_t downsampleSteps,
                  int32_t dilationPasses, uint32_t renderFlags, bool postProcess, const ChartMap* chartMap);
bool RenderEmission(int32_t width, int32_t height, const MetaPassEntry* entries, size_t count, uint8_t* output, int32_t downsampleSteps,
                    int32_t dilationPasses, uint32_t renderFlags, bool postProcess, const ChartMap* chartMap);
