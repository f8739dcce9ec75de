#include "Runtime/Graphics/Geometry/BatchFaceCulling.h"

#include <cstring>

#include "Runtime/GfxDevice/WorldTriangleCulling.h"

namespace
{
// A triangle is dropped when the sine of the angle between its plane and
// the ray from the camera exceeds this: its screen height is then at least
// a hundredth of its extent, far more than snapping its corners to the
// rasteriser's sub-pixel grid can move them.
constexpr float kMinCulledSine = 1e-2f;

float Det3(float a0, float a1, float a2, float b0, float b1, float b2, float c0, float c1, float c2)
{
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

void Position(const uint8_t* vertex, float (&p)[3]) { std::memcpy(p, vertex, sizeof(p)); }
} // namespace

BatchFaceCulling MakeBatchFaceCulling(const WorldTriangleCulling& culling)
{
    // eye[k] is the determinant of the clip x, y and w rows of the matrix
    // with the unit vector k below them: the point all three rows send to 0.
    // For a triangle with normal n = cross(b - a, c - a), the determinant of
    // its corners' clip x, y and w (whose sign is the sign of its area on
    // the screen, counter-clockwise positive) is -dot(n, eye.xyz - eye.w * a).
    const Matrix4x4f& m = culling.worldToClip;
    const float rows[3][4] = {{m.Get(0, 0), m.Get(0, 1), m.Get(0, 2), m.Get(0, 3)},
                              {m.Get(1, 0), m.Get(1, 1), m.Get(1, 2), m.Get(1, 3)},
                              {m.Get(3, 0), m.Get(3, 1), m.Get(3, 2), m.Get(3, 3)}};
    BatchFaceCulling out;
    for (int k = 0; k < 4; ++k)
    {
        // The other three columns, in order; the unit row's entry sits at
        // column k of the fourth row, so its cofactor sign is (-1)^(3 + k).
        int c[3];
        for (int j = 0, n = 0; j < 4; ++j)
        {
            if (j != k)
                c[n++] = j;
        }
        const float minor = Det3(rows[0][c[0]], rows[0][c[1]], rows[0][c[2]], rows[1][c[0]], rows[1][c[1]], rows[1][c[2]], rows[2][c[0]],
                                 rows[2][c[1]], rows[2][c[2]]);
        out.eye[k] = (k % 2 == 0) ? -minor : minor;
    }
    // Screen area sign = -sign(dot): culling counter-clockwise (sign +1)
    // drops triangles whose dot product is negative.
    out.droppedSign = culling.culledAreaSign > 0.0f ? -1.0f : 1.0f;
    return out;
}

uint32_t DropCulledBatchTriangles(const BatchFaceCulling& culling, const uint8_t* positions, uint32_t stride, uint32_t baseVertex,
                                  uint32_t vertexCount, uint16_t* indices, uint32_t indexCount)
{
    if (positions == nullptr || indices == nullptr || vertexCount == 0)
        return 0;
    const float ex = culling.eye[0], ey = culling.eye[1], ez = culling.eye[2], ew = culling.eye[3];
    const float sign = culling.droppedSign;
    const float minSineSquared = kMinCulledSine * kMinCulledSine;
    uint32_t dropped = 0;
    for (uint32_t t = 0; t + 3 <= indexCount; t += 3)
    {
        uint16_t* triangle = indices + t;
        const uint32_t ia = static_cast<uint32_t>(triangle[0]) - baseVertex;
        const uint32_t ib = static_cast<uint32_t>(triangle[1]) - baseVertex;
        const uint32_t ic = static_cast<uint32_t>(triangle[2]) - baseVertex;
        // Below baseVertex wraps to a large number.
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount)
            continue;
        float a[3], b[3], c[3];
        Position(positions + static_cast<size_t>(ia) * stride, a);
        Position(positions + static_cast<size_t>(ib) * stride, b);
        Position(positions + static_cast<size_t>(ic) * stride, c);
        const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const float vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float dx = ex - ew * a[0], dy = ey - ew * a[1], dz = ez - ew * a[2];
        const float facing = sign * (nx * dx + ny * dy + nz * dz);
        // Clearly turned the culled way: facing > sine * |n| * |d|.
        if (!(facing > 0.0f) || facing * facing <= minSineSquared * (nx * nx + ny * ny + nz * nz) * (dx * dx + dy * dy + dz * dz))
            continue;
        triangle[1] = triangle[0];
        triangle[2] = triangle[0];
        ++dropped;
    }
    return dropped;
}
