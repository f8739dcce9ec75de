/*
 * Tests boxes and spheres against a set of planes, four planes at a time. PrepareSIMDPlanes first
 * turns the planes into groups of four rows, and the tests then read those rows with the row count
 * it returned. With SSE2 a group is computed in one pass over registers; otherwise the same entry
 * points forward to the scalar forms. A volume fails as soon as one plane has it wholly behind, so
 * a true answer does not prove that it touches the region the planes enclose.
 */
#include "Runtime/Core/Math/Geometry/SimdPlanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int PrepareSIMDPlanes(const Plane* planes, int count, Vector4f* out)
{
    // No planes give no rows, and with a row count of 0 the tests below skip their loops and
    // answer true.
    if (count <= 0)
        return 0;
    const int rounded = RoundUpSIMDPlaneCount(count);
    for (int group = 0; group * 4 < rounded; ++group)
    {
        Vector4f* rows = out + group * 4;
        for (int lane = 0; lane < 4; ++lane)
        {
            // Six planes round up to eight rows: the second group reads planes 4, 5, 5, 5, never
            // past the end of the input.
            const int index = Min(group * 4 + lane, count - 1);
            const Plane& plane = planes[index];
            rows[0][lane] = plane.normal.x;
            rows[1][lane] = plane.normal.y;
            rows[2][lane] = plane.normal.z;
            rows[3][lane] = plane.distance;
        }
    }
    return rounded;
}

bool IntersectAABBSIMDPlanesScalar(const AABB& box, const Vector4f* rows, int rowCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int group = 0; group * 4 < rowCount; ++group)
    {
        const Vector4f* r = rows + group * 4;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float nx = r[0][lane], ny = r[1][lane], nz = r[2][lane];
            const float distance = (nx * c.x + ny * c.y + nz * c.z) + r[3][lane];
            // The reach of the box along the normal. For normal (0.6, -0.8, 0) and extent (1, 2,
            // 1) it is 0.6 + 1.6 = 2.2, so a centre at distance -2 still passes and one at -3
            // fails.
            const float radius = Abs(nx) * e.x + Abs(ny) * e.y + Abs(nz) * e.z;
            if (distance + radius < 0.0f)
                return false;
        }
    }
    return true;
}

bool IntersectSphereSIMDPlanesScalar(const Sphere& sphere, const Vector4f* rows, int rowCount)
{
    const Vector3f& c = sphere.center;
    for (int group = 0; group * 4 < rowCount; ++group)
    {
        const Vector4f* r = rows + group * 4;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float distance = (r[0][lane] * c.x + r[1][lane] * c.y + r[2][lane] * c.z) + r[3][lane];
            // The comparison is strict, so a sphere that just touches the plane from behind
            // passes: radius 2 at distance -2 is kept.
            if (distance < -sphere.radius)
                return false;
        }
    }
    return true;
}

#if defined(__SSE2__)

namespace
{
struct PlaneGroup
{
    __m128 nx, ny, nz;
    __m128 distance; // n . c + d, summed x, y, z, then d, as the portable form does
};

inline PlaneGroup LoadPlaneGroup(const Vector4f* rows, __m128 cx, __m128 cy, __m128 cz)
{
    // The four rows are read as 16 consecutive floats, which relies on Vector4f being tightly
    // packed. The loads are unaligned, so the row array needs no 16-byte alignment.
    const float* r = rows->GetPtr();
    PlaneGroup group;
    group.nx = _mm_loadu_ps(r);
    group.ny = _mm_loadu_ps(r + 4);
    group.nz = _mm_loadu_ps(r + 8);
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(group.nx, cx), _mm_mul_ps(group.ny, cy)), _mm_mul_ps(group.nz, cz));
    group.distance = _mm_add_ps(dot, _mm_loadu_ps(r + 12));
    return group;
}
} // namespace

bool IntersectAABBSIMDPlanes(const AABB& box, const Vector4f* rows, int rowCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    // Clearing the sign bit of a float gives its absolute value.
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 zero = _mm_setzero_ps();
    // The lanes that are behind are gathered over all groups and tested once:
    // an early exit per group costs more in mispredicted branches than the
    // second group of a frustum costs to compute.
    __m128 behind = _mm_setzero_ps();
    for (int group = 0; group * 4 < rowCount; ++group)
    {
        const PlaneGroup g = LoadPlaneGroup(rows + group * 4, cx, cy, cz);
        const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_and_ps(g.nx, absMask), ex), _mm_mul_ps(_mm_and_ps(g.ny, absMask), ey)),
                                         _mm_mul_ps(_mm_and_ps(g.nz, absMask), ez));
        // As with the scalar comparison, a NaN lane compares false and does not reject the box.
        behind = _mm_or_ps(behind, _mm_cmplt_ps(_mm_add_ps(g.distance, radius), zero));
    }
    return _mm_movemask_ps(behind) == 0;
}

bool IntersectSphereSIMDPlanes(const Sphere& sphere, const Vector4f* rows, int rowCount)
{
    const __m128 cx = _mm_set1_ps(sphere.center.x), cy = _mm_set1_ps(sphere.center.y), cz = _mm_set1_ps(sphere.center.z);
    const __m128 negativeRadius = _mm_set1_ps(-sphere.radius);
    __m128 behind = _mm_setzero_ps();
    for (int group = 0; group * 4 < rowCount; ++group)
    {
        const PlaneGroup g = LoadPlaneGroup(rows + group * 4, cx, cy, cz);
        behind = _mm_or_ps(behind, _mm_cmplt_ps(g.distance, negativeRadius));
    }
    // A lane that compared true has all its bits set, so the mask of sign bits is zero only if no
    // plane rejected the sphere.
    return _mm_movemask_ps(behind) == 0;
}

#else

bool IntersectAABBSIMDPlanes(const AABB& box, const Vector4f* rows, int rowCount)
{
    return IntersectAABBSIMDPlanesScalar(box, rows, rowCount);
}

bool IntersectSphereSIMDPlanes(const Sphere& sphere, const Vector4f* rows, int rowCount)
{
    return IntersectSphereSIMDPlanesScalar(sphere, rows, rowCount);
}

#endif
