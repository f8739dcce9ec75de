#pragma once
// The matrix job of a shadow-map header: casters and their draws, cascade
// fitting for directional lights, cube faces for point lights, one
// perspective view for spot lights, and each caster's cascade mask. Runs on
// a job worker and writes only its own header.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class ShadowMapJobHeader;
struct AABB;
struct CameraShadowCullInfo;
struct Plane;
struct ShadowCascade;
struct ShadowCaster;

// Job function: userData is the header; releases the job's reference.
void CalculateShadowMatricesJob(void* header);
// The body, without touching the reference count.
void CalculateShadowMatrices(ShadowMapJobHeader& header);
// Its two halves: the casters and draws of the header's render nodes, then
// (with the light values copied) the light's matrices and cascade masks.
void GatherShadowCasters(ShadowMapJobHeader& header);
void CalculateLightMatrices(ShadowMapJobHeader& header);

void CalculateCasterCascadeMasks(ShadowCaster* casters, int32_t casterCount, const ShadowCascade* cascades, int32_t cascadeCount,
                                 const Matrix4x4f& lightMatrix, const Vector3f& lightDirection, const CameraShadowCullInfo& info,
                                 int32_t shadowProjection);
// How far along the light a caster's shadow reaches before it leaves the
// planes: the exit distance of its centre plus the part its radius adds.
float CalculateCasterExtrusion(const Vector3f& lightDirection, const AABB& bounds, const Plane planes[6], float radius);
bool IsCapsuleInsideSphere(const Vector3f& start, const Vector3f& end, float capsuleRadius, const Vector3f& sphereCenter, float sphereRadius);
// The projection with its third row negated when reversed.
Matrix4x4f ApplyReversedDepth(bool reversedDepth, const Matrix4x4f& projection);
// The depth bias of a spot light's pass: doubled where the device counts it
// half, negated with reversed depth.
float SpotShadowBias(float bias, bool doubleDepthBias, bool reversedDepth);
