#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"

struct Sphere;

// The node tests of camera and shadow-caster culling. Pure functions of
// their inputs: any thread. The Cull* forms append the passing indices of
// [first, end) to the list (which has room for them); the Filter* forms
// compact the list in place, keeping its order.

bool IsNodeVisible(const SceneNode& node, const SceneCullingParameters& parameters);
bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
bool IsShadowCaster(const ShadowCullParameters& parameters, const SceneNode& node, const AABB& bounds);

void CullNodesByLayerAndLOD(const SceneCullingParameters& parameters, const SceneNode* nodes, int first, int end, IndexList& list);
void CullNodesByFrustum(const SceneCullingParameters& parameters, const AABB* bounds, int first, int end, IndexList& list);
void FilterNodesByFrustum(const SceneCullingParameters& parameters, const AABB* bounds, IndexList& list);
// Hands the list to the culling module when one is registered; none is, so
// the list stays as it is.
void FilterNodesByOcclusion(const SceneCullingParameters& parameters, const SceneNode* nodes, IndexList& list, const Plane* planes);
void FilterNodesByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
// Visible, within the layer's distance and not shadows-only.
void FilterVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
// The same without the shadow-mode condition, for shadow-caster lists.
void FilterVisibleShadowCasterNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);

void FilterShadowCasters(const ShadowCullParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
void FilterShadowCastersInSphere(const ShadowCullParameters& parameters, const SceneNode* nodes, const AABB* bounds, const Sphere& light, IndexList& list);
// Bounds in the light frustum's planes, then the precise test: the planes of
// lightFrustum x the renderer's world matrix against its local bounds.
void FilterShadowCastersInFrustum(const ShadowCullParameters& parameters, const SceneNode* nodes, const AABB* bounds, const Plane* planes,
                                  int planeCount, const Matrix4x4f& lightFrustum, IndexList& list);

// For each sphere of [first, end) (x, y, z, radius) inside all culling
// planes the state byte gets the bit; otherwise the bit is cleared when
// clearHidden is set.
void CullSpheresByPlanes(const SceneCullingParameters& parameters, const float* spheres, int first, int end, uint8_t* states, uint8_t bit,
                         bool clearHidden);

// The box around the listed bounds; an empty list gives min +inf, max -inf.
MinMaxAABB UnionNodeBounds(const AABB* bounds, const IndexList& list);

// One scene's entry in the occlusion data's scene table.
struct OcclusionScene
{
    int32_t firstIndex;
    int32_t count;
    uint32_t reserved[2];
    uint32_t guid[4];
};
static_assert(sizeof(OcclusionScene) == 32, "the occlusion data's 32-byte scene entries");

// The entry with that GUID, or null.
const OcclusionScene* FindOcclusionScene(const OcclusionScene* table, int32_t tableSize, const uint32_t guid[4]);
// The sum of the entries' counts (negative counts add nothing).
int64_t CountOcclusionNodes(const OcclusionScene* table, int32_t tableSize);

// The six normalised planes (left, right, bottom, top, near, far) of a
// projection or view-projection matrix.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[kMaxCullingPlanes]);
