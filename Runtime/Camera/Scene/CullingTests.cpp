/*
 * Decides which nodes a camera sees, which nodes cast shadows for a light, and which spheres touch
 * the culling planes. The CullNodes functions append passing indices from a range of nodes, while
 * the filters shrink an existing list through Compact, so several can be run in turn on one list.
 * The lists hold node indices, so the nodes and bounds passed in must be the arrays those indices
 * were made from.
 */
#include "Runtime/Camera/Scene/CullingTests.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/SimdPlanes.h"

namespace
{
// Keeps the entries of the list for which keep(index) holds.
template <class Predicate>
void Compact(IndexList& list, Predicate keep)
{
    // Compacts in place and in order: kept never runs ahead of i, so no unread entry is
    // overwritten. {2, 5, 7} with 5 rejected becomes {2, 7}.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

// The spherical test measures to the centre of the bounds and ignores their size. The planar one
// tests the whole box against a plane that takes only its normal from farPlane.
bool PassesDistance(const AABB& bounds, const Vector3f& position, const Plane& farPlane, float distance, bool spherical)
{
    if (spherical)
        return SqrMagnitude(position - bounds.m_Center) <= distance * distance;
    const Plane plane(farPlane.normal, distance);
    return IntersectAABBPlanes(bounds, &plane, 1);
}

bool IsVisibleShadowModeAny(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    return IsNodeVisible(node, parameters) && PassesLayerCullDistance(node, bounds, parameters);
}
}

void InitCullingParameters(CullingParameters& parameters, bool orthographic, const Vector3f& lodPosition, float lodFieldOfView, float orthographicSize,
                           int32_t cameraPixelHeight, uint32_t cullingMask, const Plane* planes, int32_t planeCount)
{
    parameters.orthographic = orthographic;
    parameters.lodPosition = lodPosition;
    parameters.lodFieldOfView = lodFieldOfView;
    parameters.orthographicSize = orthographicSize;
    parameters.cameraPixelHeight = cameraPixelHeight;
    // A count of 0 or less copies nothing, so planes is not read then. Position, cullingMatrix and
    // layerCullDistances are not written here and keep what the caller had in them.
    planeCount = planeCount < 0 ? 0 : (planeCount > kMaxCullingPlanes ? kMaxCullingPlanes : planeCount);
    for (int32_t i = 0; i < planeCount; ++i)
        parameters.cullingPlanes[i] = planes[i];
    parameters.cullingPlaneCount = planeCount;
    parameters.layerCullMode = 0;
    parameters.cullingMask = cullingMask;
    parameters.sceneMask = kDefaultSceneCullingMask;
}

bool IsNodeVisible(const SceneNode& node, const SceneCullingParameters& parameters)
{
    // A layer outside 0-31 names no bit of the mask: the node is never seen.
    if (node.layer >= static_cast<uint32_t>(kNumLayers) || ((parameters.cullingMask >> node.layer) & 1u) == 0)
        return false;
    if ((node.sceneMask & parameters.sceneMask) == 0 || node.renderer == nullptr || node.IsExcluded())
        return false;
    const uint32_t group = node.GetLODGroup();
    if (group == 0)
        return true;
    // A group or data set the camera's LOD data does not hold is inactive.
    if (node.lodDataIndex >= parameters.lodDataSetCount)
        return false;
    // One shared bit is enough: active mask 3, two levels during a fade, accepts a node whose
    // lodMask is 2. The group index is checked before activeMasks is read.
    const LODDataSet& set = parameters.lodDataSets[node.lodDataIndex];
    return group < set.groupCount && (set.activeMasks[group] & node.lodMask) != 0;
}

bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    if (node.layer >= static_cast<uint32_t>(kNumLayers))
        return true;
    const float distance = parameters.layerCullDistances[node.layer];
    if (parameters.layerCullMode == kLayerCullSpherical)
        return distance == 0.0f || PassesDistance(bounds, parameters.position, parameters.cullingPlanes[kFarCullingPlane], distance, true);
    // Zero gets no special case here: the planar value already includes the far plane's base
    // distance, so 0 is an ordinary plane position.
    if (parameters.layerCullMode == kLayerCullPlanar)
        return PassesDistance(bounds, parameters.position, parameters.cullingPlanes[kFarCullingPlane], distance, false);
    return true;
}

bool IsShadowCaster(const ShadowCullParameters& parameters, const SceneNode& node, const AABB& bounds)
{
    if (node.GetShadowCastingMode() == kShadowCastingOff)
        return false;
    if (parameters.excludeLightmapped != 0 && node.renderer != nullptr && node.renderer->HasBakedLightmap())
        return false;
    // Besides applying the light's mask, this keeps the layer within range for the
    // layerCullDistances read below.
    if (node.layer >= static_cast<uint32_t>(kNumLayers) || ((parameters.lightCullingMask >> node.layer) & 1u) == 0)
        return false;
    const CameraShadowCullInfo* info = parameters.cameraInfo;
    // Without camera data there is no distance limit, and the tests above decide alone.
    if (info == nullptr)
        return true;
    const float distance = info->layerCullDistances[node.layer];
    if (distance == 0.0f)
        return true;
    if (info->layerCullSpherical)
        return PassesDistance(bounds, info->position, info->shadowFarPlane, distance, true);
    // These layer distances are raw, unlike the planar ones in CullingParameters, so the base is
    // added here: base 10 and layer distance 50 give a plane distance of 60.
    return PassesDistance(bounds, info->position, info->shadowFarPlane, info->farPlaneBaseDistance + distance, false);
}

// Appends without checking reservedSize, so the storage needs room for up to end - first more
// entries.
void CullNodesByLayerAndLOD(const SceneCullingParameters& parameters, const SceneNode* nodes, int first, int end, IndexList& list)
{
    for (int i = first; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (IsNodeVisible(node, parameters) && node.GetShadowCastingMode() != kShadowCastingShadowsOnly)
            list.indices[list.size++] = i;
    }
}

// Looks at bounds alone; layer, LOD and shadow mode are left to a filter such as
// FilterVisibleNodes.
void CullNodesByFrustum(const SceneCullingParameters& parameters, const AABB* bounds, int first, int end, IndexList& list)
{
    Vector4f rows[RoundUpSIMDPlaneCount(kMaxCullingPlanes)];
    const int rowCount = PrepareSIMDPlanes(parameters.cullingPlanes, parameters.cullingPlaneCount, rows);
    for (int i = first; i < end; ++i)
    {
        if (IntersectAABBSIMDPlanes(bounds[i], rows, rowCount))
            list.indices[list.size++] = i;
    }
}

void FilterNodesByFrustum(const SceneCullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    Vector4f rows[RoundUpSIMDPlaneCount(kMaxCullingPlanes)];
    const int rowCount = PrepareSIMDPlanes(parameters.cullingPlanes, parameters.cullingPlaneCount, rows);
    Compact(list, [&](int32_t i) { return IntersectAABBSIMDPlanes(bounds[i], rows, rowCount); });
}

void FilterNodesByOcclusion(const SceneCullingParameters&, const SceneNode*, IndexList&, const Plane*)
{
    // No culling module is ever registered: nothing filters the list.
}

void FilterNodesByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    Compact(list, [&](int32_t i) { return PassesLayerCullDistance(nodes[i], bounds[i], parameters); });
}

void FilterVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    Compact(list, [&](int32_t i) {
        return nodes[i].GetShadowCastingMode() != kShadowCastingShadowsOnly && IsVisibleShadowModeAny(nodes[i], bounds[i], parameters);
    });
}

void FilterVisibleShadowCasterNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    // The shadow casting mode is not looked at, so shadows-only nodes, which FilterVisibleNodes
    // drops, stay in the list.
    Compact(list, [&](int32_t i) { return IsVisibleShadowModeAny(nodes[i], bounds[i], parameters); });
}

void FilterShadowCasters(const ShadowCullParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    Compact(list, [&](int32_t i) { return IsShadowCaster(parameters, nodes[i], bounds[i]); });
}

void FilterShadowCastersInSphere(const ShadowCullParameters& parameters, const SceneNode* nodes, const AABB* bounds, const Sphere& light, IndexList& list)
{
    Compact(list, [&](int32_t i) { return IsShadowCaster(parameters, nodes[i], bounds[i]) && IntersectAABBSphere(bounds[i], light); });
}

void FilterShadowCastersInFrustum(const ShadowCullParameters& parameters, const SceneNode* nodes, const AABB* bounds, const Plane* planes,
                                  int planeCount, const Matrix4x4f& lightFrustum, IndexList& list)
{
    Compact(list, [&](int32_t i) {
        if (!IsShadowCaster(parameters, nodes[i], bounds[i]) || !IntersectAABBPlanes(bounds[i], planes, planeCount))
            return false;
        const BaseRenderer* renderer = nodes[i].renderer;
        // Without a renderer there is no local box to test, so the world-space result stands.
        if (renderer == nullptr)
            return true;
        // A second, tighter test in the renderer's own space. A 10 by 1 box turned 45 degrees
        // fills a world box about 7.8 by 7.8, which can reach into the light's volume when the
        // object does not. Combining the light matrix with the world matrix gives planes in local
        // space, to match localAABB.
        const RendererTransformInfo& info = renderer->GetTransformInfo();
        Matrix4x4f toLocal = lightFrustum;
        toLocal.MultiplyInPlace(info.worldMatrix);
        Plane localPlanes[kMaxCullingPlanes];
        ExtractProjectionPlanes(toLocal, localPlanes);
        return IntersectAABBPlanes(info.localAABB, localPlanes, kMaxCullingPlanes);
    });
}

// Changes only the given bit, so the distance band that CullPieces wrote into the same byte
// survives. With clearHidden false a sphere outside the planes keeps its old bit, so calls with
// several plane sets add up to a union.
void CullSpheresByPlanes(const SceneCullingParameters& parameters, const float* spheres, int first, int end, uint8_t* states, uint8_t bit, bool clearHidden)
{
    Vector4f rows[RoundUpSIMDPlaneCount(kMaxCullingPlanes)];
    const int rowCount = PrepareSIMDPlanes(parameters.cullingPlanes, parameters.cullingPlaneCount, rows);
    for (int i = first; i < end; ++i)
    {
        const float* s = spheres + static_cast<size_t>(i) * 4;
        const Sphere sphere(Vector3f(s[0], s[1], s[2]), s[3]);
        if (IntersectSphereSIMDPlanes(sphere, rows, rowCount))
            states[i] = static_cast<uint8_t>(states[i] | bit);
        else if (clearHidden)
            states[i] = static_cast<uint8_t>(states[i] & ~bit);
    }
}

MinMaxAABB UnionNodeBounds(const AABB* bounds, const IndexList& list)
{
    // An empty list returns this box exactly as default-constructed, so the result describes real
    // bounds only when the list has entries.
    MinMaxAABB result;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const AABB& box = bounds[list.indices[i]];
        result.Encapsulate(box.GetMin());
        result.Encapsulate(box.GetMax());
    }
    return result;
}

// All four guid words must match and the first match wins; null means none. The result points into
// table, so it lasts only as long as the table does.
const OcclusionScene* FindOcclusionScene(const OcclusionScene* table, int32_t tableSize, const uint32_t guid[4])
{
    for (int32_t i = 0; i < tableSize; ++i)
    {
        const OcclusionScene& scene = table[i];
        if (scene.guid[0] == guid[0] && scene.guid[1] == guid[1] && scene.guid[2] == guid[2] && scene.guid[3] == guid[3])
            return &scene;
    }
    return nullptr;
}

int64_t CountOcclusionNodes(const OcclusionScene* table, int32_t tableSize)
{
    int64_t total = 0;
    // A negative count adds nothing: 5, -1 and 3 total 8.
    for (int32_t i = 0; i < tableSize; ++i)
        total += table[i].count > 0 ? table[i].count : 0;
    return total;
}

// A point is inside when -w <= r <= w on each axis, so w + r >= 0 and w - r >= 0 give that axis
// its two planes: x at 0 and 1, y at 2 and 3, z at 4 and 5. With x row (0.1, 0, 0, 0) and w row
// (0, 0, 0, 1), the first side is (0.1, 0, 0, 1); divided by 0.1 it has normal (1, 0, 0) and
// distance 10, meaning x >= -10.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[kMaxCullingPlanes])
{
    const Vector4f w = m.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f r = m.GetRow(axis);
        const Vector4f sides[2] = {Vector4f(w.x + r.x, w.y + r.y, w.z + r.z, w.w + r.w), Vector4f(w.x - r.x, w.y - r.y, w.z - r.z, w.w - r.w)};
        for (int side = 0; side < 2; ++side)
        {
            // Normal and distance are divided by the same length, which keeps the plane where it
            // was. A zero-length normal becomes an all-zero plane instead of a division by zero.
            const float length = Magnitude(sides[side].xyz());
            planes[axis * 2 + side] = length > 0.0f ? Plane(sides[side].xyz() / length, sides[side].w / length) : Plane(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        }
    }
}
