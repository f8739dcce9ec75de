#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Matrix4x4f;
class ShaderPropertySheet;
class SharedLightmapSettingsData;
struct LightDataFields;
struct RenderNode;
struct ShaderPassContext;
struct Vector4f;

// What the render loops set per drawn object or per pass: the object's
// lightmaps and shadow mask on the device's built-in textures with their
// keywords, the shadow-mask channel of the light being drawn, and the
// object's matrix. They write the global device's built-in parameters, so
// they run where that device is used: the main thread or the thread a
// render job draws on.

// Baked (staticIndex) and real-time (dynamicIndex) lightmaps; 0xFFFE and
// above mean none. Indices past the snapshot's entries bind texture 0.
void SetupObjectLightmaps(const SharedLightmapSettingsData& lightmaps, uint16_t staticIndex, uint16_t dynamicIndex, ShaderPassContext& context);
// The baked entry's shadow mask, or white when the mask is off or missing.
void SetupObjectShadowMask(bool shadowMaskEnabled, const SharedLightmapSettingsData& lightmaps, uint16_t staticIndex, ShaderPassContext& context);
// The light's occlusion channel and the shadow-mixing keywords.
void SetupLightShadowMaskChannel(bool mixing, const LightDataFields& light, ShaderPassContext& context);
// Both of the above, the mask on when the light is baked with a shadow mask.
void SetupLightAndShadowMask(bool mixing, const LightDataFields& light, const SharedLightmapSettingsData& lightmaps, uint16_t staticIndex,
                             ShaderPassContext& context);
// "kestu_Lightmap_HDR" and "kestu_DynamicLightmap_HDR" on the sheet.
void SetLightmapDecodeValues(const Vector4f& lightmapDecode, const Vector4f& dynamicLightmapDecode, ShaderPropertySheet& sheet);
// The world matrix, and the face winding from the transform-type bits.
void SetObjectMatrixOnDevice(const Matrix4x4f& matrix, uint32_t transformType);
// The node has no lightmap at all and takes its light from probes: blended
// probes in mode 1, or its own probe values when flag is set.
bool RenderNodeUsesProbeLighting(const RenderNode& node, int32_t mode, bool flag);
// softVegetation of the quality level in force; false without quality settings.
bool GetSoftVegetation();
