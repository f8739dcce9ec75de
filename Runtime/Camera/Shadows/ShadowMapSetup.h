#pragma once
// Per shadowed light during rendering: the light's shadow-map job header
// (size, formats, cascades and splits, the camera values) and the matrix job
// that fills it. Main thread.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

class ShadowMapJobHeader;
struct ActiveLight;
struct CameraShadowCullInfo;
struct CullResults;
struct MinMaxAABB;
struct ShadowCullData;

// Null when the casters' bounds are empty, no caster node is prepared or the
// device lacks what the light's map needs; the light then draws unshadowed.
// Otherwise the header with two references (one is the matrix job's).
// receiverBounds, when given, is what the cascades are fitted around.
ShadowMapJobHeader* RenderShadowMaps(CullResults& cullResults, const ActiveLight& light, const MinMaxAABB& casterBounds,
                                     const MinMaxAABB* receiverBounds = nullptr);

// Texels of the square map (before the two-cascade halving of the height).
// screenSize: the light's rectangle as fractions of the viewport.
int32_t CalculateShadowMapSize(const CameraShadowCullInfo& info, int32_t lightType, const Vector2f& screenSize, int32_t resolutionShift,
                               int32_t explicitResolution);

// The cascade split distances and fractions of a header: count, the camera's
// near clip and the shadow distance; entries past the count grow by 1.01.
void CalculateShadowCascadeSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float cascade2Split, const float cascade4Split[3],
                                  float splitDistances[5], float splitFractions[5]);

// The parts of RenderShadowMaps that need no culling: the light's
// resolution, the cascades and splits and the copied settings; then the
// depth buffer, size and formats, false when the device has no format for
// the light's map.
void ConfigureShadowMapLight(ShadowMapJobHeader& header, const ActiveLight& light, const ShadowCullData& data);
bool ConfigureShadowMapFormats(ShadowMapJobHeader& header, const ActiveLight& light);

// The forward loop's hooks: a header for a light (through its caster cull
// record), and its release.
void* RenderShadowMapsForLight(CullResults& cullResults, const ActiveLight& light, const MinMaxAABB* receiverBounds = nullptr);
void ReleaseShadowMapJob(void* job);
