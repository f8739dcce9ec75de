/*
 * Sorts the lights of one render node into a main light, additional lights, vertex lights and
 * spherical harmonics, and later turns that choice into shader parameters. BuildForwardLightsBlock
 * walks the node's light list in order and packs the result as a block into a shared byte buffer,
 * returning its offset. The setup functions then read such a block and write built-in shader
 * values, keywords and cookie textures. Blocks hold pointers into the camera's active light list,
 * so that list must stay unchanged while they are in use.
 */
#include "Runtime/Camera/Lighting/ForwardLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Indices of the light keywords in the built-in keyword set.
constexpr int32_t kKeywordSpot = 0;
constexpr int32_t kKeywordDirectional = 1;
constexpr int32_t kKeywordDirectionalCookie = 2;
constexpr int32_t kKeywordPoint = 3;
constexpr int32_t kKeywordPointCookie = 4;
constexpr int32_t kKeywordVertexLightOn = 20;
// One bit for each of the indices 0 to 4, so clearing it drops the light type keywords and leaves
// the vertex light keyword at 20 alone.
constexpr uint64_t kLightTypeKeywordBits = 0x1Fu;

// Pairs whose importances are this far apart do not cross-fade.
constexpr float kCrossFadeLimit = 1000.0f;

FastPropertyName LightTextureName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_LightTexture0");
    return name;
}

// Alpha is scaled along with the colour, unlike in SetupVertexLitLights, which writes an alpha of
// 1.
Vector4f ShaderColor(const LightDataFields& light, float scale)
{
    const ColorRGBAf& c = light.giLight.color;
    return Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

// Area lights keep their reach in a field of their own, so code that needs a falloff range should
// come through here.
float LocalRangeSquared(const LightDataFields& light)
{
    const float range = light.type == kLightArea ? light.areaRange : light.range;
    return range * range;
}

// Tells where entry m lies between its neighbours in a list of falling importance: 10, 4, 2 gives
// (4 - 2) / 8, about 0.25. The small addend prevents a division by zero when all three are equal.
// Both neighbours must exist, which CrossFades checks.
float BlendAt(const RenderNodeLightPair* list, int32_t m)
{
    const float span = list[m - 1].importance - list[m + 1].importance;
    return std::clamp((list[m].importance - list[m + 1].importance) / (span + 0.001f), 0.0f, 1.0f);
}

// The index tests come first and protect the reads of both neighbours, so callers may pass any m,
// even a negative one.
bool CrossFades(const RenderNodeLightPair* list, int32_t count, int32_t m)
{
    return m > 0 && m < count - 1 && list[m - 1].importance - list[m + 1].importance < kCrossFadeLimit;
}

// The occlusion of one light at the node: 1 without a baked channel.
float LightOcclusion(const ActiveLight& light, const ForwardLightSettings& settings, float bias)
{
    // A fixed probe's value is returned as it is, without bias or clamping. Otherwise the bias is
    // added and the sum kept within 0 to 1, so 0.9 with bias 0.2 gives 1.
    const int32_t channel = light.bakedOcclusionChannel;
    if (channel < 0 || channel > 3 || settings.nodeProbeOcclusion == nullptr)
        return 1.0f;
    const float value = settings.nodeProbeOcclusion[channel];
    if (settings.nodeUsesFixedProbe)
        return value;
    return std::clamp(value + bias, 0.0f, 1.0f);
}
} // namespace

// Approximates any light as a directional one seen from the centre of the object's bounds. The
// weight lets a cross-fade hand over just part of a light.
void AddLightToSH(const AABB& objectBounds, const LightDataFields& light, SphericalHarmonicsL2& sh, float weight)
{
    Vector3f direction;
    ColorRGBAf color = light.linearColor;
    if (light.type == kLightDirectional)
    {
        direction = -light.GetForward();
    }
    else
    {
        const Vector3f toLight = light.GetPosition() - objectBounds.GetCenter();
        const float distanceSquared = SqrMagnitude(toLight);
        // A light at the very centre has no direction; the zero vector avoids dividing by zero.
        direction = distanceSquared > 1e-30f ? toLight / std::sqrt(distanceSquared) : Vector3f(0.0f, 0.0f, 0.0f);
        const float extentSquared = SqrMagnitude(objectBounds.GetExtent());
        const float rangeSquared = light.range * light.range;
        // The distance is taken as at least the box's extent, so a light inside a large object
        // does not count as if it touched the whole of it. At a distance equal to the range the
        // result is 1 / (kLightFalloffFactor + 1).
        float attenuation = 1.0f / (kLightFalloffFactor / rangeSquared * std::max(distanceSquared, extentSquared) + 1.0f);
        // A light smaller than the object reaches only part of it and is dimmed further: range 1
        // against an extent length of 2 leaves a quarter.
        if (rangeSquared < extentSquared)
            attenuation *= rangeSquared / extentSquared;
        for (int c = 0; c < 4; ++c)
            color[c] *= attenuation;
    }
    for (int c = 0; c < 4; ++c)
        color[c] *= weight;
    sh.AddDirectionalLight(direction, color);
}

namespace
{
// The block, padded so the next one stays 8-byte aligned: the header, the
// lights (additional ones, then vertex ones), then their occlusions.
size_t WriteForwardLightsBlock(dynamic_array<uint8_t>& buffer, const ForwardLightsBlock& header, const dynamic_array<const ActiveLight*>& additionalLights,
                               const ActiveLight* const* vertex, const dynamic_array<float>& occlusion)
{
    const int32_t total = header.additionalLightCount + header.vertexLightCount;
    // Rounds up to a multiple of 8, so the pointers in the block are aligned: a buffer of 13 bytes
    // puts the block at 16.
    const size_t offset = (buffer.size() + 7u) & ~size_t(7);
    const size_t size = sizeof(ForwardLightsBlock) + sizeof(const ActiveLight*) * static_cast<size_t>(total) + sizeof(float) * static_cast<size_t>(total);
    // Zeroed in one go: a byte-at-a-time fill of every block was most of
    // the block's cost with thousands of objects.
    const size_t previous = buffer.size();
    const size_t end = offset + ((size + 7u) & ~size_t(7));
    // Growing may move the storage, so addresses into the buffer are taken after this line, and
    // callers get an offset instead of a pointer.
    buffer.resize_uninitialized(end);
    std::memset(buffer.data() + previous, 0, end - previous);
    uint8_t* at = buffer.data() + offset;
    std::memcpy(at, &header, sizeof(header));
    // The layout written from here on has to match what the block's accessors read, GetVertexLight
    // and GetLightOcclusion among them.
    const ActiveLight** pointers = reinterpret_cast<const ActiveLight**>(at + sizeof(ForwardLightsBlock));
    for (int32_t i = 0; i < header.additionalLightCount; ++i)
        pointers[i] = additionalLights[static_cast<size_t>(i)];
    for (int32_t i = 0; i < header.vertexLightCount; ++i)
        pointers[header.additionalLightCount + i] = vertex[i];
    // With no lights the occlusion array is empty and its data pointer may be null, so the copy is
    // skipped.
    if (total > 0)
        std::memcpy(pointers + total, occlusion.data(), sizeof(float) * static_cast<size_t>(total));
    return offset;
}
} // namespace

// Expects lightList in falling importance, with indices into lights.lights. Vertex-lit mode takes
// the first lights as they come; otherwise each light lands in the best class that still has room.
// The order of additional, then vertex lights is kept for both pointers and occlusions.
size_t BuildForwardLightsBlock(dynamic_array<uint8_t>& buffer, const RenderNodeLightPair* lightList, int32_t lightCount, const ActiveLights& lights,
                               const RenderNode& node, bool hasOffscreenLights, const ForwardLightSettings& settings, float occlusionBias)
{
    const bool vertexLit = (settings.flags & kForwardLightsVertexLit) != 0;
    const bool noVertexOrSH = (settings.flags & kForwardLightsLightmapped) != 0;
    const bool probes = (settings.flags & kForwardLightsProbes) != 0;
    const ActiveLight* all = lights.lights.data();

    // 1. Outside vertex-lit mode offscreen lights never enter a block.
    dynamic_array<RenderNodeLightPair> filtered(kMemTempAlloc);
    if (hasOffscreenLights && !vertexLit)
    {
        for (int32_t i = 0; i < lightCount; ++i)
        {
            if (!all[lightList[i].lightIndex].offscreen)
                filtered.push_back(lightList[i]);
        }
        // From here on positions refer to the filtered list, which is declared at function level
        // so that it lives as long as this pointer is used.
        lightList = filtered.data();
        lightCount = static_cast<int32_t>(filtered.size());
    }

    // 2. The header.
    ForwardLightsBlock header;
    header.sh.SetZero();
    header.mainLight = nullptr;
    header.mainLightOcclusion = 1.0f;
    header.additionalLightCount = 0;
    header.vertexLightCount = 0;
    // A blend of 1 means no fading.
    header.lastAdditionalLightBlend = 1.0f;
    header.lastVertexLightBlend = 1.0f;
    dynamic_array<const ActiveLight*> additionalLights(kMemTempAlloc);
    const ActiveLight* vertex[kMaxVertexLitLights] = {};

    // The mask keeps the shift within 0 to 31, as shifting a 32-bit value further is undefined.
    const uint32_t layerBit = 1u << (static_cast<uint32_t>(node.layer) & 31u);
    if (vertexLit)
    {
        // 3. The first eight lights in order, as vertex lights.
        const int32_t n = std::min(lightCount, kMaxVertexLitLights);
        header.vertexLightCount = n;
        for (int32_t i = 0; i < n; ++i)
            vertex[i] = &all[lightList[i].lightIndex];
    }
    else
    {
        // 4. The camera's main light, when it lights the layer and has no cookie.
        if (const ActiveLight* main = lights.GetMainLight(); main != nullptr && (main->cullingMask & layerBit) != 0 && !main->hasCookie)
            header.mainLight = main;
        // With probes the ambient term stays out, and step 7 adds the node's own probe lighting
        // instead.
        if (!probes && settings.ambientSH != nullptr)
            header.sh = *settings.ambientSH;
        const bool mainLightOnly = (settings.flags & kForwardLightsMainLightOnly) != 0;
        const bool additionalAllowed = (settings.flags & kForwardLightsNoAdditional) == 0;
        int32_t fadePosition = -1;
        if (!mainLightOnly)
        {
            // 5. Main, additional, vertex or SH, in list order.
            for (int32_t k = 0; k < lightCount; ++k)
            {
                const ActiveLight& light = all[lightList[k].lightIndex];
                // The camera's main light is entry 0 of the active lights. It already is the
                // header's main light, so taking it again would light the node twice.
                if (header.mainLight != nullptr && lightList[k].lightIndex == 0 && lights.hasMainLight)
                    continue;
                // When the camera's main light does not serve this node, the first directional
                // light in the list that is not marked unimportant and has no cookie takes its
                // place.
                if (header.mainLight == nullptr && light.renderMode != kLightRenderModeNotImportant && light.type == kLightDirectional && !light.hasCookie)
                {
                    header.mainLight = &light;
                    continue;
                }
                const int32_t added = static_cast<int32_t>(additionalLights.size());
                // Important lights get in even past the pixel light count, but they use it up too.
                // With a count of 2 and the order auto, important, auto, the first two become
                // additional lights and the third moves on to vertex or SH.
                if (additionalAllowed && (light.renderMode == kLightRenderModeImportant ||
                                          (light.renderMode != kLightRenderModeNotImportant && added < settings.pixelLightCount)))
                {
                    additionalLights.push_back(&light);
                    // Only an ordinary light that exactly fills the count can fade. The size grows
                    // by one at a time, so this position is set once at most.
                    if (static_cast<int32_t>(additionalLights.size()) == settings.pixelLightCount && light.renderMode != kLightRenderModeImportant)
                        fadePosition = k;
                    continue;
                }
                // A lightmapped node drops the remaining lights here instead of adding them to
                // vertex lights or SH.
                if (noVertexOrSH)
                    continue;
                // Directional lights go to SH at once, since a vertex slot stores a position.
                // Local lights follow when the vertex slots are full.
                if (light.type == kLightDirectional || header.vertexLightCount >= kMaxForwardVertexLights)
                    AddLightToSH(node.worldAABB, *light.light, header.sh, 1.0f);
                else
                    vertex[header.vertexLightCount++] = &light;
            }

            // 6a. The last additional light fades into the fainter set.
            const int32_t vertexBeforeInsertion = header.vertexLightCount;
            bool droppedOne = false;
            if (fadePosition >= 0 && CrossFades(lightList, lightCount, fadePosition))
            {
                // The additional light keeps share t and the fainter set gets 1 - t, so a light
                // changes class without a jump. Importances 10, 4, 2 give about 0.25 and 0.75.
                const float t = BlendAt(lightList, fadePosition);
                header.lastAdditionalLightBlend = t;
                if (!noVertexOrSH)
                {
                    const ActiveLight& faded = all[lightList[fadePosition].lightIndex];
                    if (faded.type == kLightDirectional)
                    {
                        AddLightToSH(node.worldAABB, *faded.light, header.sh, 1.0f - t);
                    }
                    else
                    {
                        droppedOne = header.vertexLightCount == kMaxForwardVertexLights;
                        // Shifts the vertex lights up by one to free slot 0. Starting at the last
                        // slot at most keeps the writes in bounds; when all slots are taken, the
                        // last light falls out.
                        for (int32_t i = std::min(header.vertexLightCount, kMaxForwardVertexLights - 1); i > 0; --i)
                            vertex[i] = vertex[i - 1];
                        vertex[0] = additionalLights.back();
                        header.vertexLightCount = std::min(header.vertexLightCount + 1, kMaxForwardVertexLights);
                    }
                }
            }
            // 6b. The last vertex light fades out towards the next.
            if (header.vertexLightCount > 0)
            {
                header.lastVertexLightBlend = 1.0f;
                // Counts additional and vertex lights as places in the list: 2 and 4 give index 2
                // + 4 - 1 = 5, or 4 when the insertion pushed one out. CrossFades turns down an
                // index without neighbours.
                const int32_t n = static_cast<int32_t>(additionalLights.size()) + vertexBeforeInsertion - (droppedOne ? 2 : 1);
                if (CrossFades(lightList, lightCount, n))
                    header.lastVertexLightBlend = BlendAt(lightList, n);
            }
        }
        header.additionalLightCount = static_cast<int32_t>(additionalLights.size());
    }

    // 7. Probe lighting and per-light occlusion.
    const int32_t total = header.additionalLightCount + header.vertexLightCount;
    dynamic_array<float> occlusion(kMemTempAlloc);
    // Starts at 1, no occlusion, which stays in force for nodes that do not blend probes.
    occlusion.resize_initialized(static_cast<size_t>(total), 1.0f);
    const bool blendProbes = ((node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift) == kLightProbeUsageBlendProbes;
    if (probes && blendProbes)
    {
        // Vertex-lit blocks keep zero SH, as they take no ambient term either.
        if (settings.nodeProbeSH != nullptr && !vertexLit)
            header.sh.Add(*settings.nodeProbeSH);
        if (header.mainLight != nullptr)
            header.mainLightOcclusion = LightOcclusion(*header.mainLight, settings, occlusionBias);
        for (int32_t i = 0; i < total; ++i)
        {
            const ActiveLight* light = i < header.additionalLightCount ? additionalLights[static_cast<size_t>(i)] : vertex[i - header.additionalLightCount];
            occlusion[static_cast<size_t>(i)] = LightOcclusion(*light, settings, occlusionBias);
        }
    }

    return WriteForwardLightsBlock(buffer, header, additionalLights, vertex, occlusion);
}

// Clears the group first, so at most one of these keywords is on afterwards. Spots have no cookie
// variant because a default cookie can stand in for a missing one, and types not listed end with
// none set.
void SetLightTypeKeywords(const LightDataFields& light, ShaderPassContext& context)
{
    context.keywords.words[0] &= ~kLightTypeKeywordBits;
    switch (light.type)
    {
    case kLightSpot:
        context.keywords.Set(kKeywordSpot, true);
        break;
    case kLightDirectional:
        context.keywords.Set(light.hasCookie ? kKeywordDirectionalCookie : kKeywordDirectional, true);
        break;
    case kLightPoint:
        context.keywords.Set(light.hasCookie ? kKeywordPointCookie : kKeywordPoint, true);
        break;
    default:
        break;
    }
}

void SetLightColorAndCookie(const LightDataFields& light, ShaderPassContext& context, const LightTextureInfo& cookie,
                            const LightTextureInfo* defaultSpotCookie, const LightTextureInfo* defaultPointFalloff, float multiplier)
{
    // The colour needs the built-in values but the texture does not, so the cookie is still bound
    // when there are none.
    if (BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr())
    {
        builtins->Vector(kShaderVecMainLightColor) = ShaderColor(light, multiplier);
        builtins->dirty = true;
    }
    // Stays null for a directional light without a cookie, for other types and for a missing
    // default; the texture bound earlier is then left in place.
    const LightTextureInfo* texture = nullptr;
    if (light.type == kLightPoint)
        texture = light.hasCookie ? &cookie : defaultPointFalloff;
    else if (light.type == kLightSpot)
        texture = light.hasCookie ? &cookie : defaultSpotCookie;
    else if (light.type == kLightDirectional && light.hasCookie)
        texture = &cookie;
    if (texture != nullptr && context.properties != nullptr)
        context.properties->SetTextureFromID(LightTextureName(), texture->textureID, texture->dimension, texture->extraValue);
}

// Builds the map from world space to the light's cookie or falloff space. On false, out is left
// untouched, so callers must check the result before using it.
bool ComputeWorldToLightMatrix(const LightDataFields& light, Matrix4x4f& out)
{
    Matrix4x4f m;
    switch (light.type)
    {
    case kLightPoint:
        // Dividing by the range puts the edge of the light at length 1.
        m.SetScale(Vector3f(1.0f / light.range, 1.0f / light.range, 1.0f / light.range));
        break;
    case kLightDirectional:
    {
        if (!light.hasCookie)
            return false;
        // The scale is multiplied in on the right and so acts first: with cookie size 10, x = -5
        // becomes -0.5 and then 0, and x = 5 becomes 1. Depth is flattened to 0, as the cookie
        // does not change along the light.
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float scale = 1.0f / light.cookieSize;
        Matrix4x4f s;
        s.SetScale(Vector3f(scale, scale, 0.0f));
        m.MultiplyInPlace(s);
        break;
    }
    case kLightSpot:
    {
        m.SetIdentity();
        // Makes w grow with depth, so dividing by w projects the cone. With cotangent 1, a point
        // on the edge at x = 4, z = 4 has w = 8 and x / w = 0.5. The range scale below cancels out
        // in that ratio.
        m.Get(3, 2) = 2.0f / light.spotCotangent;
        m.Get(3, 3) = 0.0f;
        Matrix4x4f s;
        s.SetScale(Vector3f(1.0f / light.range, 1.0f / light.range, 1.0f / light.range));
        m.MultiplyInPlace(s);
        break;
    }
    default:
        return false;
    }
    out = m;
    // The light's own transform acts first and the scaling or projection after it, so the order of
    // this product matters.
    out.MultiplyInPlace(light.worldToLight);
    return true;
}

namespace
{
// The main light's or an additional light's position, matrix, keywords,
// colour and cookie.
void SetupPixelLight(const LightDataFields& light, ShaderPassContext& context, const LightTextureInfo& cookie, const LightTextureInfo* defaultSpotCookie,
                     const LightTextureInfo* defaultPointFalloff, float multiplier, bool positional)
{
    if (BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr())
    {
        const Vector3f forward = light.GetForward();
        // The fourth component tells the two meanings apart: 1 for a position, 0 for a direction
        // towards the light.
        builtins->Vector(kShaderVecWorldSpaceLightPos0) =
            positional && light.type != kLightDirectional ? Vector4f(light.GetPosition(), 1.0f) : Vector4f(-forward, 0.0f);
        Matrix4x4f worldToLight;
        if (ComputeWorldToLightMatrix(light, worldToLight))
            builtins->Matrix(kShaderMatWorldToLight) = worldToLight;
        builtins->dirty = true;
    }
    SetLightTypeKeywords(light, context);
    SetLightColorAndCookie(light, context, cookie, defaultSpotCookie, defaultPointFalloff, multiplier);
}
} // namespace

// Writes the values for a node's base pass: the vertex lights first, then the main light. The
// values are shared state, so what an earlier draw left behind has to be overwritten or switched
// off here.
void SetupBaseLightParameters(const ForwardLightsBlock& block, ShaderPassContext& context, const LightTextureInfo* defaultSpotCookie,
                              const LightTextureInfo* defaultPointFalloff)
{
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    const int32_t vertexCount = std::min(block.vertexLightCount, kMaxForwardVertexLights);
    if (vertexCount > 0 && builtins != nullptr)
    {
        Vector4f posX(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f posY(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f posZ(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f atten(1.0f, 1.0f, 1.0f, 1.0f);
        // The occlusions follow the block's light order, so those of the additional lights are
        // skipped.
        const float* occlusion = block.GetLightOcclusion() + block.additionalLightCount;
        // Runs over all slots, not just the used ones, so that unused slots turn black instead of
        // keeping a previous node's colour.
        for (int32_t i = 0; i < kMaxForwardVertexLights; ++i)
        {
            Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
            if (i < vertexCount)
            {
                const LightDataFields& light = *block.GetVertexLight(i)->light;
                const Vector3f position = light.GetPosition();
                posX[i] = position.x;
                posY[i] = position.y;
                posZ[i] = position.z;
                atten[i] = kLightFalloffFactor / LocalRangeSquared(light);
                float fade = 1.0f;
                // When the last additional light is fading, slot 0 gets the remaining share: a
                // blend of 0.25 gives 0.75 here. This branch comes first, so it also decides when
                // slot 0 is the last slot as well.
                if (i == 0 && block.lastAdditionalLightBlend != 1.0f)
                    fade = 1.0f - block.lastAdditionalLightBlend;
                else if (i == vertexCount - 1)
                    fade = block.lastVertexLightBlend;
                color = ShaderColor(light, fade * occlusion[i]);
            }
            // Relies on the colour parameters having consecutive enum values.
            builtins->Vector(static_cast<BuiltinShaderVectorParam>(kShaderVecLightColor0 + i)) = color;
        }
        builtins->Vector(kShaderVec4LightPosX0) = posX;
        builtins->Vector(kShaderVec4LightPosY0) = posY;
        builtins->Vector(kShaderVec4LightPosZ0) = posZ;
        builtins->Vector(kShaderVec4LightAtten0) = atten;
        builtins->dirty = true;
    }
    // Also switched off when there are no vertex lights; the vectors above are then left
    // unwritten, and the keyword alone keeps them out of use.
    context.keywords.Set(kKeywordVertexLightOn, vertexCount > 0);

    if (block.mainLight != nullptr)
    {
        const ActiveLight& main = *block.mainLight;
        SetupPixelLight(*main.light, context, main.cookieInfo, defaultSpotCookie, defaultPointFalloff, block.mainLightOcclusion, false);
    }
    else if (builtins != nullptr)
    {
        // Black colour and a zero vector stop the main light of an earlier node from carrying
        // over.
        builtins->Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        builtins->Vector(kShaderVecMainLightColor) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        builtins->dirty = true;
    }
}

// Differs from the main light's setup in passing true for positional, so a local light is given by
// its position and not by its direction.
void SetupAdditionalLightParameters(const LightDataFields& light, ShaderPassContext& context, const LightTextureInfo& cookie,
                                    const LightTextureInfo* defaultSpotCookie, const LightTextureInfo* defaultPointFalloff, float multiplier)
{
    SetupPixelLight(light, context, cookie, defaultSpotCookie, defaultPointFalloff, multiplier, true);
}

// Fills the fixed set of vertex-lit slots in view space, then picks one keyword for the whole set.
// The view matrix must already hold the current camera's value.
void SetupVertexLitLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    BuiltinShaderParamValues* builtins = GetBuiltinParamValuesPtr();
    const int32_t n = std::min(block.vertexLightCount, kMaxVertexLitLights);
    bool anySpot = false;
    bool anyLocal = false;
    if (builtins != nullptr)
    {
        const Matrix4x4f& view = builtins->Matrix(kShaderMatMatrixV);
        const float* occlusion = block.GetLightOcclusion() + block.additionalLightCount;
        for (int32_t i = 0; i < kMaxVertexLitLights; ++i)
        {
            const auto index = [i](int32_t first) { return static_cast<BuiltinShaderVectorParam>(first + i); };
            if (i >= n)
            {
                // An unused slot gets no colour and a valid direction, so it adds nothing and
                // still holds usable numbers.
                builtins->Vector(index(kShaderVecLightColor0)) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
                builtins->Vector(index(kShaderVecLightPosition0)) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
                continue;
            }
            const ActiveLight& active = *block.GetVertexLight(i);
            const LightDataFields& light = *active.light;
            const GILightInput& gi = light.giLight;
            // Offscreen lights are allowed in this mode, so the fade from the cull applies here:
            // fade 0.6 with occlusion 0.5 leaves 0.3.
            const float scale = active.fade * occlusion[i];
            builtins->Vector(index(kShaderVecLightColor0)) = Vector4f(gi.color.r * scale, gi.color.g * scale, gi.color.b * scale, 1.0f);
            const float rangeSquared = LocalRangeSquared(light);
            if (light.type == kLightDirectional)
            {
                builtins->Vector(index(kShaderVecLightPosition0)) = Vector4f(-view.MultiplyVector3(light.GetForward()), 0.0f);
            }
            else
            {
                builtins->Vector(index(kShaderVecLightPosition0)) = Vector4f(view.MultiplyPoint3(light.GetPosition()), 1.0f);
                anyLocal = true;
            }
            if (light.type == kLightSpot && light.spotAngle > 0.0f)
            {
                anySpot = true;
                const float radians = light.spotAngle * kDeg2Rad;
                const float cosHalf = std::cos(radians * 0.5f);
                // The pair forms a ramp: (c - cosHalf) * scale runs from 0 at the cone's edge to 1
                // at half that angle. For 60 degrees the cosines are 0.866 and 0.966, and the
                // scale is about 10. Tiny angles can make both cosines equal, hence the fallback
                // to 1 below.
                const float cosQuarter = std::cos(radians * 0.25f);
                builtins->Vector(index(kShaderVecSpotDirection0)) = Vector4f(-view.MultiplyVector3(light.GetForward()), 0.0f);
                builtins->Vector(index(kShaderVecLightAtten0)) =
                    Vector4f(cosHalf, cosQuarter != cosHalf ? 1.0f / (cosQuarter - cosHalf) : 1.0f, kLightFalloffFactor / rangeSquared, rangeSquared);
            }
            else
            {
                builtins->Vector(index(kShaderVecSpotDirection0)) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
                // -1 is the lowest cosine there is, so no direction falls outside the cone and the
                // light shines all round.
                builtins->Vector(index(kShaderVecLightAtten0)) = Vector4f(-1.0f, 1.0f, kLightFalloffFactor / rangeSquared, rangeSquared);
            }
        }
        builtins->Vector(kShaderVecVertexLightParams) = Vector4f(static_cast<float>(n), 0.0f, 1.0f, 0.0f);
        builtins->dirty = true;
    }
    else
    {
        // Without built-in values there is nothing to write, but the keywords still depend on the
        // light types.
        for (int32_t i = 0; i < n; ++i)
        {
            anySpot = anySpot || block.GetVertexLight(i)->type == kLightSpot;
            anyLocal = anyLocal || block.GetVertexLight(i)->type != kLightDirectional;
        }
    }
    context.keywords.words[0] &= ~kLightTypeKeywordBits;
    // A spot anywhere in the set outranks point lights, and a set of directional lights alone
    // leaves the whole group off.
    if (anySpot)
        context.keywords.Set(kKeywordSpot, true);
    else if (anyLocal)
        context.keywords.Set(kKeywordPoint, true);
}
