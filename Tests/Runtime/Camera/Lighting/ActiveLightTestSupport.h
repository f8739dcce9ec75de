#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Math/QuaternionMath.h"

// Active lights and render nodes built by hand, without lights or renderers
// behind them. The records are made for the list (one reference each, which
// clearing the list releases).

inline SharedLightData& NewLightRecord(int32_t type, const Vector3f& position, float range, float intensity = 1.0f,
                                       const Vector3f& forward = Vector3f(0.0f, 0.0f, 1.0f))
{
    SharedLightData* data = KESTU_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
    data->type = type;
    data->range = range;
    data->intensity = intensity;
    Quaternionf rotation = Quaternionf::identity;
    LookRotationToQuaternion(Normalize(forward), std::abs(forward.y) > 0.99f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f), rotation);
    data->lightToWorld.SetTR(position, rotation);
    Matrix4x4f::InvertAffine(data->lightToWorld, data->worldToLight);
    ComputeDerivedLightValues(*data, LightGraphicsFlags(), false);
    return *data;
}

// Appends an active light of the record (taking over its reference) in the
// order the lists expect; the caller appends in that order and sets counts.
inline ActiveLight& AppendActiveLight(ActiveLights& lights, SharedLightData& data, bool offscreen = false)
{
    ActiveLight& active = lights.lights.emplace_back();
    active.light = &data;
    active.type = data.type;
    active.renderMode = data.renderMode;
    active.cullingMask = data.cullingMask;
    active.lightmappingFlags = GetEffectiveLightmappingFlags(data.type, data.lightmappingFlags);
    active.lightmappingMode = GetLightmappingMode(data);
    active.position = data.GetPosition();
    active.range = data.range;
    active.brightness = LightBrightness(data);
    active.onscreen = !offscreen;
    active.offscreen = offscreen;
    active.fade = 1.0f;
    if (data.type == kLightDirectional)
    {
        active.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kFloatInfinity, kFloatInfinity, kFloatInfinity));
    }
    else
    {
        const float radius = data.range * (data.type == kLightSpot ? data.spotInverseCosine : 1.0f);
        active.boundingSphere = Vector4f(active.position, radius);
        active.bounds = AABB(active.position, Vector3f(radius, radius, radius));
    }
    return active;
}

// A cube node of half size extent at centre, on the layer, with the lightmap index.
inline int32_t AppendBoxNode(RenderNodeQueue& queue, const Vector3f& center, float extent, int32_t layer = 0, uint16_t lightmapIndex = 0xFFFF)
{
    const int32_t index = queue.AppendNodes(1);
    RenderNode& node = queue.GetNode(index);
    node.worldMatrix.SetTranslate(center);
    node.previousWorldMatrix = node.worldMatrix;
    node.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(extent, extent, extent));
    node.worldAABB = AABB(center, Vector3f(extent, extent, extent));
    node.layer = layer;
    node.lightmapIndex = lightmapIndex;
    node.lightmapIndexDynamic = 0xFFFF;
    return index;
}
