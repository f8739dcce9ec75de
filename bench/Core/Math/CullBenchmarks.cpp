/*
 * Compares two ways of testing boxes against a view frustum: one plane at a time, and through
 * planes repacked into rows for SIMD. Both benchmarks walk the same lazily built scene, whose
 * planes come from a perspective matrix and whose boxes come from a fixed seed. Each publishes its
 * visible count as a counter, so the two results can be checked against each other as well as
 * timed.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/SimdPlanes.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Random.h"

namespace
{
constexpr int kBoxCount = 100000;

float RandomRange(Rand& random, float low, float high)
{
    // 16777216 is 2 to the 24th, and float holds every integer up to it exactly, so a 32-bit draw
    // shifted right by 8 converts without rounding and the fraction stays below 1.
    return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f;
}

// The six planes of a view-projection matrix (rows 3 +- 0, 1, 2), normalised.
void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[kFrustumPlaneCount])
{
    const Vector4f w = m.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f r = m.GetRow(axis);
        // A point is inside when -w <= r <= w in clip space, which gives w + r >= 0 and w - r >=
        // 0, so both normals point into the frustum.
        const Vector4f sides[2] = {Vector4f(w.x + r.x, w.y + r.y, w.z + r.z, w.w + r.w),
                                   Vector4f(w.x - r.x, w.y - r.y, w.z - r.z, w.w - r.w)};
        for (int side = 0; side < 2; ++side)
        {
            const float length = Magnitude(sides[side].xyz());
            // The distance term is divided by the length of the normal too; scaling only the
            // normal would move the plane.
            planes[axis * 2 + side] = Plane(sides[side].xyz() / length, sides[side].w / length);
        }
    }
}

// A camera at the origin looking down -z and seeded boxes scattered around
// it, inside, outside and across the planes, so both answers are common and
// the branches cannot be learnt.
struct CullScene
{
    Plane planes[kFrustumPlaneCount];
    dynamic_array<AABB> boxes;

    CullScene()
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 500.0f);
        ExtractFrustumPlanes(projection, planes);
        Rand random(12345);
        boxes.reserve(kBoxCount);
        for (int i = 0; i < kBoxCount; ++i)
        {
            const Vector3f center(RandomRange(random, -400, 400), RandomRange(random, -200, 200), RandomRange(random, -600, 100));
            const Vector3f extent(RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5));
            boxes.push_back(AABB(center, extent));
        }
    }
};

const CullScene& GetScene()
{
    static const CullScene scene;
    return scene;
}

void Cull_Frustum_Scalar(benchmark::State& state)
{
    const CullScene& scene = GetScene();
    int visible = 0;
    for (auto _ : state)
    {
        // Reset per pass, so the counter reports the hits of one pass and not a sum that grows
        // with the iteration count.
        visible = 0;
        for (const AABB& box : scene.boxes)
            visible += IntersectAABBFrustum(box, scene.planes) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
    state.counters["visible"] = visible;
}

void Cull_Frustum_SIMDPlanes(benchmark::State& state)
{
    const CullScene& scene = GetScene();
    int visible = 0;
    for (auto _ : state)
    {
        // Repacking sits inside the timed loop, so its cost is spread over the 100000 boxes of
        // each pass. The array is sized by the rounded-up plane count, while the loop tests just
        // the rowCount rows returned.
        Vector4f rows[RoundUpSIMDPlaneCount(kFrustumPlaneCount)];
        const int rowCount = PrepareSIMDPlanes(scene.planes, kFrustumPlaneCount, rows);
        visible = 0;
        for (const AABB& box : scene.boxes)
            visible += IntersectAABBSIMDPlanes(box, rows, rowCount) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
    state.counters["visible"] = visible;
}

BENCHMARK(Cull_Frustum_Scalar)->Name("Cull/Frustum/Scalar");
BENCHMARK(Cull_Frustum_SIMDPlanes)->Name("Cull/Frustum/SIMDPlanes");
} // namespace
