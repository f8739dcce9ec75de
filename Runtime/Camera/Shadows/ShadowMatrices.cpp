/*
 * Turns one light and the header's render nodes into everything a shadow pass needs: casters with
 * their draws, the light's view and projection matrices, and a cascade mask per caster.
 * CalculateShadowMatricesJob runs CalculateShadowMatrices and drops the job's reference. The body
 * copies the light's values into the header, gathers casters, then branches on light type. That
 * order matters, because gathering reads the light type and the directional fit reads the caster
 * bounds and light direction. All results and shared state live in the header, where a cascade's
 * valid flag tells later steps whether its fit succeeded.
 */
#include "Runtime/Camera/Shadows/ShadowMatrices.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Core/Math/CubeFaceBasis.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/PolygonClipping.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
Matrix4x4f MultiplyShadowMatrices(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

// Clip space -1..1 to texture space 0..1 on all three axes.
Matrix4x4f ShadowClipToTexture()
{
    // Each axis is halved and then shifted by a half, so -1 lands on 0, 0 on 0.5 and 1 on 1.
    // Multiplied on the left of a clip matrix, it makes the result directly usable for sampling.
    Matrix4x4f m;
    m.SetIdentity();
    for (int axis = 0; axis < 3; ++axis)
    {
        m.Get(axis, axis) = 0.5f;
        m.Get(axis, 3) = 0.5f;
    }
    return m;
}

// Unit vector of v, or the fallback when v is too short to divide by. The comparison is also false
// for a NaN length, so that case takes the fallback too.
Vector3f NormalizedShadowAxis(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > 1e-7f ? v / length : fallback;
}

// The caster pass of one material slot: sub-shader and shader, or -1.
int32_t CasterSubShader(const CameraShadowCullInfo& info, Shader* materialShader, Shader*& drawShader)
{
    // A replacement shader overrides the material's own for the draw. This output is written even
    // when the function returns -1, so the caller may use it only with a non-negative result.
    drawShader = info.replacementShader != nullptr ? info.replacementShader : materialShader;
    if (drawShader == nullptr)
        return -1;
    // Without a replacement the material's active sub-shader is used. A replacement with tag 0
    // uses its first sub-shader; any other tag is matched against the material's shader, and a
    // negative match drops the slot.
    int32_t subShader;
    if (info.replacementShader == nullptr)
        subShader = materialShader->GetActiveSubShaderIndex();
    else if (info.replacementTag == 0)
        subShader = 0;
    else
        subShader = FindReplacementSubShader(materialShader, *info.replacementShader, info.replacementTag);
    if (subShader < 0)
        return -1;
    // Only the presence of a caster pass counts here; the pass index it reports is discarded.
    int32_t passIndex = 0;
    return drawShader->GetShadowCasterPass(subShader, passIndex) != nullptr ? subShader : -1;
}

} // namespace

// Appends one caster per node that has at least one drawable slot, and the slots' draws as one
// contiguous run. It also builds usedCasterBounds, which must be invalid on entry for the fallback
// at the end to work.
void GatherShadowCasters(ShadowMapJobHeader& header)
{
    const bool directional = header.lightType == kLightDirectional;
    MinMaxAABB otherBounds;
    RenderNode* nodes = header.renderNodes.GetNodes();
    const int32_t count = header.renderNodes.GetNodeCount();
    for (int32_t n = 0; n < count; ++n)
    {
        const RenderNode& node = nodes[n];
        const bool inView = directional && IntersectAABBPlanes(node.worldAABB, header.cameraInfo.cameraPlanes, kMaxCullingPlanes);
        // The run is remembered as indices rather than pointers, because casterDraws may
        // reallocate while it grows.
        const int64_t firstDraw = static_cast<int64_t>(header.casterDraws.size());
        const int32_t staticFirst = node.staticBatchInfo.firstSubMesh;
        const int32_t staticCount = node.staticBatchInfo.subMeshCount;
        for (int32_t slot = 0; slot < node.materialCount && node.materials != nullptr; ++slot)
        {
            const SharedMaterialData* material = node.materials[slot].material;
            if (material == nullptr)
                continue;
            Shader* shader = nullptr;
            const int32_t subShader = CasterSubShader(header.cameraInfo, material->shader, shader);
            if (subShader < 0)
                continue;
            ShadowCasterDraw& draw = header.casterDraws.emplace_back();
            // Slots beyond a static batch's sub-meshes repeat the last one. With firstSubMesh 10
            // and subMeshCount 2, slots 0, 1 and 2 draw sub-meshes 10, 11 and 11; with a count of
            // 0 the slot is simply added to the first index.
            draw.subMeshIndex = staticFirst + (staticCount > 0 && slot >= staticCount ? staticCount - 1 : slot);
            draw.subShaderIndex = subShader;
            draw.shader = shader;
            draw.material = material;
        }
        const int64_t endDraw = static_cast<int64_t>(header.casterDraws.size());
        // Nothing was added for this node, so it gets no caster and does not widen the bounds.
        if (endDraw == firstDraw)
            continue;
        ShadowCaster& caster = header.casters.emplace_back();
        // The caster points into the header's node array, so the nodes must stay in place for as
        // long as the casters are used.
        caster.bounds = &node.worldAABB;
        caster.nodeIndex = n;
        // Bit 0 is the final mask for spot and point lights, and for a single cascade without
        // sphere projection, where the mask pass returns early.
        caster.cascadeMask = 1;
        caster.firstDraw = firstDraw;
        caster.endDraw = endDraw;
        MinMaxAABB& grow = inView ? header.usedCasterBounds : otherBounds;
        grow.Encapsulate(node.worldAABB.GetMin());
        grow.Encapsulate(node.worldAABB.GetMax());
    }
    // Spot and point lights use every caster; directional lights only those
    // in view, unless none is.
    if (!header.usedCasterBounds.IsValid())
        header.usedCasterBounds = otherBounds;
}

namespace
{
// Gives a cascade that could not be fitted a defined transform and projection. Clearing valid is
// what makes the mask and atlas steps pass over it.
void SetFallbackCascade(ShadowCascade& cascade)
{
    cascade.lightToWorld.SetIdentity();
    cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cascade.valid = 0;
}

// Light-space axes for the fit. ToLight uses plain dot products, so the axes must be unit length
// and perpendicular for distances to keep their world scale.
struct CascadeLightBasis
{
    Vector3f right, up, forward, origin;
    Vector3f ToLight(const Vector3f& p) const
    {
        const Vector3f d = p - origin;
        return Vector3f(Dot(d, right), Dot(d, up), Dot(d, forward));
    }
};

// One cascade of a directional light (the tile at idx); false leaves the
// fallback in place.
bool FitCascade(ShadowMapJobHeader& header, const SharedLightData& light, int32_t idx, ShadowCascade& cascade)
{
    const CameraShadowCullInfo& info = header.cameraInfo;
    if (!header.usedCasterBounds.IsValid())
        return false;
    bool sphereFit = false;
    float b = 1.0f;
    Vector3f corners[kFrustumCornerCount];
    if (header.shadowProjection == 1)
    {
        Matrix4x4f inverse;
        if (Matrix4x4f::InvertFull(header.fitProjection, inverse))
        {
            // The row sums are the inverse projection applied to (1, 1, 1, 1), a far corner of the
            // clip cube; dividing by w gives that corner in camera space. A w near zero abandons
            // the sphere fit.
            const Vector4f row3 = inverse.GetRow(3);
            const float w = row3.x + row3.y + row3.z + row3.w;
            if (std::abs(w) > 1e-7f)
            {
                const Vector4f r0 = inverse.GetRow(0), r1 = inverse.GetRow(1), r2 = inverse.GetRow(2);
                const Vector3f p = Vector3f(r0.x + r0.y + r0.z + r0.w, r1.x + r1.y + r1.z + r1.w, r2.x + r2.y + r2.z + r2.w) / w;
                // Picture a sphere centred h shadow distances along the view axis with radius 1 -
                // h, so it ends at the shadow distance. b is the fraction of that distance at
                // which the frustum's corner rays leave the sphere, the positive root of k*b*b -
                // 2*h*b + h*h = (1 - h)*(1 - h). A square 90 degree view has k = 3 and h = 0.2, so
                // b is about 0.52.
                const float ratio = Magnitude(p) / info.projectionFar;
                const float k = ratio * ratio;
                const float h = info.orthographic ? 0.4f : 0.4f * std::clamp(1.0f - info.fieldOfView / 180.0f, 0.0f, 1.0f);
                b = (h + std::sqrt(h * h + k * ((1.0f - h) * (1.0f - h) - h * h))) / k;
                GetFrustumCorners(inverse, corners);
                sphereFit = true;
            }
        }
    }
    if (!sphereFit)
    {
        b = 1.0f;
        GetFrustumCorners(info.cullClipToWorld, corners);
    }
    const float range = info.projectionFar - info.projectionNear;
    // t is where shadows end as a fraction of the camera's near-to-far range. With near 1, far
    // 101, shadow distance 51 and b = 1 it is 0.5; split fractions 0.25 and 0.5 then give a slice
    // from 13.5 to 26.
    const float t = range != 0.0f ? (info.shadowDistance * b - info.projectionNear) / range : 0.0f;
    // Written as a negated comparison so that a NaN also ends in the fallback, along with a shadow
    // distance at or before the near plane.
    if (!(t > 1e-5f))
        return false;
    const float fn = t * header.splitFractions[idx];
    const float ff = t * header.splitFractions[idx + 1];
    cascade.splitNear = info.projectionNear + range * fn;
    cascade.splitFar = info.projectionNear + range * ff;
    Vector3f slice[kFrustumCornerCount];
    LerpFrustumCorners(corners, fn, ff, slice);

    dynamic_array<Vector3f> points(kMemTempJobAlloc);
    // The box fit considers only what remains of the slice after clipping to fitBounds, which
    // keeps the map tight. The sphere fit skips this, since its size must depend on the slice
    // alone.
    if (!sphereFit)
    {
        ClipFrustumByBoundsAndExtrude(slice, header.lightDirection, header.fitBounds, points);
        if (points.empty())
            return false;
    }

    CascadeLightBasis basis;
    basis.right = NormalizedShadowAxis(light.lightToWorld.GetAxisX(), Vector3f(1.0f, 0.0f, 0.0f));
    basis.up = NormalizedShadowAxis(light.lightToWorld.GetAxisY(), Vector3f(0.0f, 1.0f, 0.0f));
    basis.forward = NormalizedShadowAxis(light.lightToWorld.GetAxisZ(), Vector3f(0.0f, 0.0f, 1.0f));
    // The origin sits 1.2 half diagonals up the light from the casters' centre. It is only a
    // working origin that keeps light-space coordinates small: P below adds it back, so it does
    // not decide where the map ends up.
    const float halfDiagonal = Magnitude(header.usedCasterBounds.m_Max - header.usedCasterBounds.m_Min) * 0.5f;
    basis.origin = header.usedCasterBounds.GetCenter() - basis.forward * (1.2f * halfDiagonal);

    MinMaxAABB box;
    if (sphereFit)
    {
        Vector3f center;
        float radius;
        MinimumSphereOfFrustumSlice(slice, center, radius);
        // The sphere reaches deeper than the slice it encloses, so the split's far end moves out
        // to the sphere's farthest depth, limited by the shadow distance.
        cascade.splitFar = std::min(info.shadowDistance, radius + std::abs(center.z));
        cascade.sphereCenter = header.fitCameraToWorld.MultiplyPoint3(center);
        cascade.sphereRadius = radius;
        const Vector3f c = basis.ToLight(cascade.sphereCenter);
        // The box is a cube of side 2 * radius whichever way the light or camera turns, so the
        // texel size stays constant under rotation.
        box = MinMaxAABB(c - Vector3f(radius, radius, radius), c + Vector3f(radius, radius, radius));
    }
    else
    {
        for (const Vector3f& p : points)
            box.Encapsulate(basis.ToLight(p));
    }

    float width = box.m_Max.x - box.m_Min.x;
    float height = box.m_Max.y - box.m_Min.y;
    const float depth = box.m_Max.z - box.m_Min.z;
    // A one-texel map split into two rows has a tile height of 0; the minimum of 1 keeps the
    // divisions below finite.
    const int32_t tileWidth = std::max(header.tileWidth, 1);
    const int32_t tileHeight = std::max(header.tileHeight, 1);
    if (header.cascadeCount > 1)
    {
        // Adds a border worth ten texels in total to each axis, so that sampling near a tile's
        // edge has room before the neighbouring cascade. A width of 100 on a 1024-texel tile
        // becomes about 100.98. The texel size is taken afterwards, because snapping must use the
        // final extent.
        width += 10.0f * width / static_cast<float>(tileWidth);
        height += 10.0f * height / static_cast<float>(tileHeight);
    }
    cascade.texelSizeX = width / static_cast<float>(tileWidth);
    cascade.texelSizeY = height / static_cast<float>(tileHeight);

    // Snapping to whole texels keeps the map still while the camera moves;
    // double precision because world positions are far larger than a texel.
    const Vector3f boxCenter = box.GetCenter();
    const Vector3f P = basis.origin + basis.right * boxCenter.x + basis.up * boxCenter.y + basis.forward * boxCenter.z;
    const double px = static_cast<double>(P.x), py = static_cast<double>(P.y), pz = static_cast<double>(P.z);
    const double alongRight = px * basis.right.x + py * basis.right.y + pz * basis.right.z;
    const double alongUp = px * basis.up.x + py * basis.up.y + pz * basis.up.z;
    // fmod leaves the part of the position beyond a whole texel, and subtracting it below lands on
    // a multiple. With a texel of 0.25, a position of 10.6 leaves 0.1 and becomes 10.5; a zero
    // texel size skips the snap, as fmod by zero gives NaN.
    const double ox = cascade.texelSizeX > 0.0f ? std::fmod(alongRight, static_cast<double>(cascade.texelSizeX)) : 0.0;
    const double oy = cascade.texelSizeY > 0.0f ? std::fmod(alongUp, static_cast<double>(cascade.texelSizeY)) : 0.0;
    const float half = depth * 0.5f;
    // The light's origin lies 1.2 half depths before the box centre, so the box spans 0.2 to 2.2
    // half depths from it. Planes at 0.1 and 2.3 leave a margin of 0.1 on both sides. Each unit of
    // nearPlaneOffset pulls the near plane 10 world units towards the light, possibly below zero,
    // which an orthographic projection allows.
    cascade.nearPlane = 0.1f * half - 10.0f * std::max(header.nearPlaneOffset, 0.0f);
    cascade.farPlane = 2.3f * half;
    const Vector3f origin = P - basis.right * static_cast<float>(ox) - basis.up * static_cast<float>(oy) - basis.forward * (1.2f * half);
    cascade.lightToWorld.SetBasis(basis.right, basis.up, basis.forward, origin);

    cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearPlane, cascade.farPlane);
    Matrix4x4f lookDown = cascade.lightToWorld;
    // Elements 8 to 10 are the third column, the forward axis. The view matrix looks down negative
    // z while the light looks along positive z, so the axis is flipped before inverting;
    // lightToWorld itself keeps the light's direction.
    for (int i = 8; i < 11; ++i)
        lookDown[i] = -lookDown[i];
    if (!Matrix4x4f::InvertAffine(lookDown, cascade.view))
        return false;
    // The stored projection stays unreversed; only the combined matrices take the reversal.
    const Matrix4x4f device = ApplyReversedDepth(header.reversedDepth, cascade.projection);
    cascade.worldToClip = MultiplyShadowMatrices(device, cascade.view);
    cascade.worldToShadow = MultiplyShadowMatrices(ShadowClipToTexture(), cascade.worldToClip);
    cascade.valid = 1;
    return true;
}

void CalculateDirectionalMatrices(ShadowMapJobHeader& header, const SharedLightData& light)
{
    // Four cascades form a 2 by 2 grid and two sit side by side; other counts get a single tile. A
    // 2048 by 1024 map with two cascades therefore has two tiles of 1024 by 1024.
    header.cascadeColumns = header.cascadeCount == 4 || header.cascadeCount == 2 ? 2 : 1;
    header.cascadeRows = header.cascadeCount == 4 ? 2 : 1;
    header.tileWidth = header.width / header.cascadeColumns;
    header.tileHeight = header.height / header.cascadeRows;
    for (int32_t row = 0; row < header.cascadeRows; ++row)
    {
        for (int32_t column = 0; column < header.cascadeColumns; ++column)
        {
            // The index continues from cascadesComputed, which is not reset here, so it must be 0
            // on entry.
            const int32_t idx = header.cascadesComputed;
            ShadowCascade& cascade = header.cascades[idx];
            cascade.worldToShadow.SetIdentity();
            cascade.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
            cascade.sphereRadius = -1e9f;
            if (!FitCascade(header, light, idx, cascade))
            {
                SetFallbackCascade(cascade);
                cascade.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
                cascade.sphereRadius = -1e9f;
            }
            // The w component carries the squared radius, so a radius of 5 is stored as 25 and can
            // be compared with a squared distance.
            header.splitSpheres[idx] =
                Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z, cascade.sphereRadius * cascade.sphereRadius);
            header.cascadesComputed += 1;
        }
    }
    // Runs after the loop because the masks need the split distances and spheres of all cascades.
    CalculateCasterCascadeMasks(header.casters.data(), static_cast<int32_t>(header.casters.size()), header.cascades, header.cascadeCount,
                                light.worldToLight, header.lightDirection, header.cameraInfo, header.shadowProjection);
    for (int32_t row = 0; row < header.cascadeRows; ++row)
    {
        for (int32_t column = 0; column < header.cascadeColumns; ++column)
        {
            const int32_t idx = row * header.cascadeColumns + column;
            if (header.cascades[idx].valid == 0)
                continue;
            // Squeezes the cascade's 0..1 range into its tile. For cascade 3 of 4, column and row
            // are both 1, so scale and offset are 0.5 and an x of 0.2 becomes 0.6. The cascade's
            // own worldToShadow stays relative to its tile.
            Matrix4x4f atlas;
            atlas.SetIdentity();
            atlas.Get(0, 0) = 1.0f / static_cast<float>(header.cascadeColumns);
            atlas.Get(1, 1) = 1.0f / static_cast<float>(header.cascadeRows);
            atlas.Get(0, 3) = static_cast<float>(column) / static_cast<float>(header.cascadeColumns);
            atlas.Get(1, 3) = static_cast<float>(row) / static_cast<float>(header.cascadeRows);
            header.worldToShadow[idx] = MultiplyShadowMatrices(atlas, header.cascades[idx].worldToShadow);
        }
    }
}

void CalculatePointMatrices(ShadowMapJobHeader& header, const SharedLightData& light)
{
    // The near plane is 1% of the range but at most 0.1, and the light's own setting can only
    // raise it. A range of 5 gives 0.05 and a range of 50 gives 0.1.
    const float nearPlane = std::max(light.shadowNearPlane, std::min(0.1f, header.range * 0.01f));
    const float farPlane = header.range * 1.01f;
    for (int f = 0; f < kShadowCubeFaceCount; ++f)
    {
        ShadowCubeFace& face = header.pointFaces[f];
        Matrix4x4f rotation;
        const CubeFaceBasis& basis = GetCubeFaceBasis(f);
        // The faces follow the world axes; the light's rotation plays no part, only its position.
        // Translation is applied first, then rotation.
        rotation.SetBasisTransposed(basis.right, basis.up, basis.back);
        Matrix4x4f translation;
        translation.SetTranslate(-header.lightPosition);
        face.view = MultiplyShadowMatrices(rotation, translation);
        face.direction = -basis.back;
        face.projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
    }
}

void CalculateSpotMatrices(ShadowMapJobHeader& header, const SharedLightData& light)
{
    // A spot light looks along its positive z, the projection along negative z, hence the flip.
    // Area lights reach this function too, through the final branch of CalculateLightMatrices.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    header.spotView = MultiplyShadowMatrices(flip, light.worldToLight);
    const float nearPlane = std::max(light.shadowNearPlane, std::min(header.range * 0.01f, 0.1f));
    header.spotProjection.SetPerspective(light.spotAngle, 1.0f, nearPlane, header.range);
    const Matrix4x4f device = ApplyReversedDepth(header.reversedDepth, header.spotProjection);
    header.worldToShadow[0] = MultiplyShadowMatrices(ShadowClipToTexture(), MultiplyShadowMatrices(device, header.spotView));
}
} // namespace

void CalculateShadowMatrices(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    header.lightPosition = light.GetPosition();
    header.lightDirection = NormalizedShadowAxis(light.GetForward(), Vector3f(0.0f, 0.0f, 1.0f));
    // Area lights keep their reach in a separate field; the near and far planes are derived from
    // the value chosen here.
    header.range = light.type == kLightArea ? light.areaRange : light.range;
    header.shadowType = light.shadowType;
    header.bias = light.shadowBias;
    header.normalBias = light.shadowNormalBias;
    header.lightType = light.type;

    GatherShadowCasters(header);
    CalculateLightMatrices(header);
}

// Clears all matrix slots first, because several paths leave some untouched: no casters, a cascade
// without a fit, and point lights, which fill pointFaces instead.
void CalculateLightMatrices(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    for (int i = 0; i < kMaxShadowCascades; ++i)
    {
        header.worldToShadow[i].SetZero();
        // Reversed depth: the zeroed matrices put every point at depth 1, the near plane, so nothing reads as shadowed.
        if (header.reversedDepth)
            header.worldToShadow[i][14] = 1.0f;
    }
    if (header.casters.empty())
        return;
    if (header.lightType == kLightDirectional)
        CalculateDirectionalMatrices(header, light);
    else if (header.lightType == kLightPoint)
        CalculatePointMatrices(header, light);
    else
        CalculateSpotMatrices(header, light);
}

void CalculateShadowMatricesJob(void* header)
{
    ShadowMapJobHeader& job = *static_cast<ShadowMapJobHeader*>(header);
    CalculateShadowMatrices(job);
    // Must stay the last use of the header, since this may be the final reference.
    job.Release();
}

float SpotShadowBias(float bias, bool doubleDepthBias, bool reversedDepth)
{
    // With both flags set, a bias of 0.05 becomes -0.1.
    return (doubleDepthBias ? bias * 2.0f : bias) * (reversedDepth ? -1.0f : 1.0f);
}

void CalculateCasterCascadeMasks(ShadowCaster* casters, int32_t casterCount, const ShadowCascade* cascades, int32_t cascadeCount,
                                 const Matrix4x4f& lightMatrix, const Vector3f& lightDirection, const CameraShadowCullInfo& info,
                                 int32_t shadowProjection)
{
    // A lone cascade without sphere projection takes all casters, so the masks set while gathering
    // stand.
    if (cascadeCount == 1 && shadowProjection == 0)
        return;
    cascadeCount = std::clamp(cascadeCount, 1, kMaxShadowCascades);
    Vector4f lightSpheres[kMaxShadowCascades];
    Plane planes[kMaxShadowCascades][kMaxShadowCasterCullingPlanes];
    int32_t planeCounts[kMaxShadowCascades] = {};
    for (int32_t i = 0; i < cascadeCount; ++i)
    {
        const ShadowCascade& cascade = cascades[i];
        if (cascade.valid == 0)
            continue;
        // Radii are used unchanged next to these light-space centres, so lightMatrix must not
        // scale.
        const Vector3f c = lightMatrix.MultiplyPoint3(cascade.sphereCenter);
        lightSpheres[i] = Vector4f(c.x, c.y, c.z, cascade.sphereRadius);
        if (cascadeCount == 1)
            continue;
        Plane slice[kMaxCullingPlanes];
        for (int p = 0; p < kMaxCullingPlanes; ++p)
            slice[p] = info.shadowPlanes[p];
        // The near plane moves out to the split's near distance, the far plane in to its far one.
        slice[4].distance -= cascade.splitNear - info.nearClip;
        slice[5].distance += cascade.splitFar - info.shadowDistance;
        // The side planes are flagged for skipping, as are the first cascade's near plane and the
        // last one's far plane; what remains are the boundaries between neighbouring cascades.
        const bool skip[6] = {true, true, true, true, i == 0, i == cascadeCount - 1};
        const float nearScale = info.projectionNear != 0.0f ? cascade.splitNear / info.projectionNear : 1.0f;
        const float farScale = info.projectionFar != 0.0f ? cascade.splitFar / info.projectionFar : 1.0f;
        planeCounts[i] = CalculateShadowCasterCullingPlanes(info.orthographic, slice, info.cullClipToWorld, info.position, kLightDirectional,
                                                            lightDirection, planes[i], skip, nearScale, farScale);
    }
    const uint32_t allBits = (1u << cascadeCount) - 1u;
    for (int32_t j = 0; j < casterCount; ++j)
    {
        ShadowCaster& caster = casters[j];
        const AABB& bounds = *caster.bounds;
        uint32_t mask = allBits;
        if (shadowProjection == 1)
        {
            const float r = Magnitude(bounds.GetExtent());
            // The extrusion is measured against the planes of the whole shadow range, not of one
            // split, so the swept capsule covers the shadow across all cascades.
            const float e = CalculateCasterExtrusion(lightDirection, bounds, info.shadowPlanes, r);
            const Vector3f start = bounds.GetCenter();
            const Vector3f end = start + lightDirection * e;
            const Vector3f c = lightMatrix.MultiplyPoint3(start);
            mask = 0;
            for (int32_t i = 0; i < cascadeCount; ++i)
            {
                if (cascades[i].valid == 0)
                    continue;
                const Vector4f& s = lightSpheres[i];
                const float reach = r + s.w;
                const float dx = c.x - s.x;
                const float dy = c.y - s.y;
                const float lateral = dx * dx + dy * dy;
                // Light travels along positive z here, so a caster matters if it overlaps the
                // sphere sideways and is not past its far side; any distance up the light is
                // accepted. With a reach of 6 and a sideways offset of 3.6, it may lie up to 4.8
                // beyond the sphere's centre.
                if (lateral <= reach * reach && c.z <= s.z + std::sqrt(reach * reach - lateral))
                {
                    mask |= 1u << i;
                    // Once a cascade's sphere holds the caster and its swept shadow, the later
                    // cascades are left out. This relies on the cascades being ordered from near
                    // to far.
                    if (IsCapsuleInsideSphere(start, end, r, cascades[i].sphereCenter, cascades[i].sphereRadius))
                        break;
                }
            }
        }
        if (cascadeCount > 1)
        {
            // The plane test only removes bits, narrowing whatever the sphere test or the full
            // mask allowed.
            for (int32_t i = 0; i < cascadeCount; ++i)
            {
                if (cascades[i].valid != 0 && !IntersectAABBPlanes(bounds, planes[i], planeCounts[i]))
                    mask &= ~(1u << i);
            }
        }
        caster.cascadeMask = mask;
    }
}

float CalculateCasterExtrusion(const Vector3f& lightDirection, const AABB& bounds, const Plane planes[6], float radius)
{
    int hit = -1;
    const float a = RaycastPlanes(Ray(bounds.GetCenter(), lightDirection), planes, kMaxCullingPlanes, hit);
    if (hit < 0)
        return 0.0f;
    const float c = std::abs(planes[hit].GetDistanceToPoint(bounds.GetCenter())) / (a + 0.0001f);
    // c is the sine of the angle between the ray and the plane: at 1 or more
    // (rounding, or a centre behind the plane) the ray leaves straight
    // through it and the radius adds nothing along it.
    if (!(c < 1.0f))
        return a;
    // Adds the radius times the cotangent of the angle. At 45 degrees with an exit distance of 10
    // and a radius of 2 the result is about 12; the small constant bounds the term when the ray
    // almost grazes the plane.
    return a + radius / (c / std::sqrt(1.0f - c * c) + 0.0001f);
}

bool IsCapsuleInsideSphere(const Vector3f& start, const Vector3f& end, float capsuleRadius, const Vector3f& sphereCenter, float sphereRadius)
{
    const float r2 = capsuleRadius * capsuleRadius;
    const float R2 = sphereRadius * sphereRadius;
    return R2 > r2 + SqrMagnitude(start - sphereCenter) && R2 > r2 + SqrMagnitude(end - sphereCenter);
}

Matrix4x4f ApplyReversedDepth(bool reversedDepth, const Matrix4x4f& projection)
{
    Matrix4x4f result = projection;
    if (reversedDepth)
    {
        // These four elements are the third row in column-major storage. Clip depth -1 at the near
        // plane becomes 1, which ShadowClipToTexture then maps to 1, with the far plane at 0.
        for (int index : {2, 6, 10, 14})
            result[index] = -result[index];
    }
    return result;
}
