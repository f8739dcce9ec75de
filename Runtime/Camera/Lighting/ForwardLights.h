#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

struct ActiveLight;
struct ActiveLights;
struct AABB;
struct LightDataFields;
struct LightTextureInfo;
struct RenderNode;
struct RenderNodeLightPair;
struct ShaderPassContext;

// Flags of the forward light settings, set per object by the render loop.
enum ForwardLightFlags : uint8_t
{
    kForwardLightsLightmapped = 1u << 0,     // no vertex or SH lights: they are dropped
    kForwardLightsVertexLit = 1u << 1,       // up to eight vertex lights, nothing else
    kForwardLightsProbes = 1u << 2,          // SH from the node's probes, per-light occlusion
    kForwardLightsNoAdditional = 1u << 3,    // no additional per-pixel lights
    kForwardLightsMainLightOnly = 1u << 4,   // the light list is ignored
};

// What the render loop hands the block builder for one object. The probe
// values are the render loop's own samples for the node (null without).
struct ForwardLightSettings
{
    uint8_t flags = 0;
    int32_t pixelLightCount = 4;
    const SphericalHarmonicsL2* ambientSH = nullptr;  // null: zero
    const SphericalHarmonicsL2* nodeProbeSH = nullptr;
    const float* nodeProbeOcclusion = nullptr;        // four channels
    bool nodeUsesFixedProbe = false;                   // bit 13 of the node's probe bits
};

// One object's forward lights, appended to a byte buffer: this header, then
// the light pointers (additional lights first, then vertex lights), then one
// occlusion per light. The pointers refer to the camera's active lights.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight;
    float mainLightOcclusion;
    int32_t additionalLightCount;
    int32_t vertexLightCount;
    float lastAdditionalLightBlend;
    float lastVertexLightBlend;

    int32_t GetLightCount() const { return additionalLightCount + vertexLightCount; }
    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const float* GetLightOcclusion() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
    const ActiveLight* GetAdditionalLight(int32_t i) const { return GetLights()[i]; }
    const ActiveLight* GetVertexLight(int32_t i) const { return GetLights()[additionalLightCount + i]; }
};

// Appends the object's block (8-byte aligned) and answers its offset in
// the buffer. hasOffscreenLights: bit 31 of the node's light offset. Writes
// only into the buffer: blocks for different buffers build in parallel.
size_t BuildForwardLightsBlock(dynamic_array<uint8_t>& buffer, const RenderNodeLightPair* lightList, int32_t lightCount, const ActiveLights& lights,
                               const RenderNode& node, bool hasOffscreenLights, const ForwardLightSettings& settings, float occlusionBias);
inline const ForwardLightsBlock& GetForwardLightsBlock(const dynamic_array<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data() + offset);
}

// Adds the light to the SH as a directional light towards it, weighted.
void AddLightToSH(const AABB& objectBounds, const LightDataFields& light, SphericalHarmonicsL2& sh, float weight);

// ---- the light shader parameters: into the device's built-in values (marked
// changed), keywords and _LightTexture0 into the pass context. The thread
// that records the draws.

// The four vertex lights and the main light of a base pass.
void SetupBaseLightParameters(const ForwardLightsBlock& block, ShaderPassContext& context, const LightTextureInfo* defaultSpotCookie,
                              const LightTextureInfo* defaultPointFalloff);
// One additional per-pixel light of an add pass, its colour times multiplier.
void SetupAdditionalLightParameters(const LightDataFields& light, ShaderPassContext& context, const LightTextureInfo& cookie,
                                    const LightTextureInfo* defaultSpotCookie, const LightTextureInfo* defaultPointFalloff, float multiplier);
// Clears the five light-type keywords and sets the light's.
void SetLightTypeKeywords(const LightDataFields& light, ShaderPassContext& context);
void SetLightColorAndCookie(const LightDataFields& light, ShaderPassContext& context, const LightTextureInfo& cookie,
                            const LightTextureInfo* defaultSpotCookie, const LightTextureInfo* defaultPointFalloff, float multiplier);
// False (nothing written) for area lights and directional lights without a cookie.
bool ComputeWorldToLightMatrix(const LightDataFields& light, Matrix4x4f& out);
// Up to eight vertex lights of the vertex-lit path, in view space.
void SetupVertexLitLights(const ForwardLightsBlock& block, ShaderPassContext& context);
