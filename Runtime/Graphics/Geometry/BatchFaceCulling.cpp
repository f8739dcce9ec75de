#include "Runtime/Graphics/Geometry/BatchFaceCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/WorldTriangleCulling.h"

namespace
{
// Screen positions of this many vertices are worked out once each; the
// vertices of a larger mesh are projected for every triangle.
constexpr uint32_t kProjectedVertices = 512;
// A triangle is dropped when its height over its longest edge, in
// normalised device coordinates, exceeds this: about a twentieth of a pixel
// across a 1,136-pixel target, several times what snapping the vertices to
// the rasteriser's sub-pixel grid can move it, so the rasteriser's own
// facing test could not come out the other way.
constexpr float kMinCulledHeight = 1e-4f;

// Normalised device x and y; false for a vertex on or behind the camera
// plane, whose triangle the rasteriser clips first.
bool Project(const Matrix4x4f& m, const uint8_t* vertex, float& x, float& y)
{
    float p[3];
    std::memcpy(p, vertex, sizeof(p));
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    if (!(w > 0.0f))
        return false;
    const float inverse = 1.0f / w;
    x = (m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]) * inverse;
    y = (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]) * inverse;
    return std::isfinite(x) && std::isfinite(y);
}

bool IsCulled(float sign, const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], aby = b[1] - a[1];
    const float acx = c[0] - a[0], acy = c[1] - a[1];
    const float bcx = c[0] - b[0], bcy = c[1] - b[1];
    const float doubleArea = abx * acy - aby * acx;
    const float longest = std::sqrt(std::max({abx * abx + aby * aby, acx * acx + acy * acy, bcx * bcx + bcy * bcy}));
    // Twice the area over the longest edge is the height on it.
    return sign * doubleArea > kMinCulledHeight * longest;
}
} // namespace

uint32_t DropCulledBatchTriangles(const WorldTriangleCulling& culling, const uint8_t* positions, uint32_t stride, uint32_t baseVertex,
                                  uint32_t vertexCount, uint16_t* indices, uint32_t indexCount)
{
    if (positions == nullptr || indices == nullptr || vertexCount == 0)
        return 0;
    const Matrix4x4f& m = culling.worldToClip;
    const float sign = culling.culledAreaSign;
    // x, y, and 1 for a usable vertex (0 for one behind the camera).
    float projected[kProjectedVertices][3];
    const bool cached = vertexCount <= kProjectedVertices;
    if (cached)
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
            projected[v][2] = Project(m, positions + static_cast<size_t>(v) * stride, projected[v][0], projected[v][1]) ? 1.0f : 0.0f;
    }
    uint32_t dropped = 0;
    for (uint32_t t = 0; t + 3 <= indexCount; t += 3)
    {
        uint16_t* triangle = indices + t;
        float corners[3][3];
        const float* corner[3] = {};
        bool usable = true;
        for (int k = 0; k < 3 && usable; ++k)
        {
            const uint32_t local = static_cast<uint32_t>(triangle[k]) - baseVertex;
            if (triangle[k] < baseVertex || local >= vertexCount)
                usable = false;
            else if (cached)
            {
                corner[k] = projected[local];
                usable = projected[local][2] != 0.0f;
            }
            else
            {
                corner[k] = corners[k];
                usable = Project(m, positions + static_cast<size_t>(local) * stride, corners[k][0], corners[k][1]);
            }
        }
        if (!usable || !IsCulled(sign, corner[0], corner[1], corner[2]))
            continue;
        triangle[1] = triangle[0];
        triangle[2] = triangle[0];
        ++dropped;
    }
    return dropped;
}
