/*
 * Turns the stored trail points of a particle buffer into one triangle strip of camera-facing
 * ribbons. The job entry point unpacks a request, computes particle colours if the module inherits
 * them, and hands everything to the generator. For each particle the generator gathers the head
 * and trail points, has BuildLineGeometry derive camera-space points, lengths and directions, then
 * writes two vertices per point. Scratch arrays are sized once for the longest possible ribbon and
 * reused from particle to particle.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/LineGeometry.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"

namespace
{
// Evaluate4 works on four samples at once, so the same time and random value fill all four lanes
// and the first result is returned.
ColorRGBA32 EvaluateGradient(const MinMaxGradient& gradient, float t, float r)
{
    const float ts[4] = {t, t, t, t}, rs[4] = {r, r, r, r};
    ColorRGBA32 out[4];
    gradient.Evaluate4(ts, rs, out);
    return out[0];
}

// Per 8-bit channel (a x (b + 1)) >> 8.
ColorRGBA32 MultiplyColors(ColorRGBA32 a, ColorRGBA32 b)
{
    // The + 1 makes 255 neutral: 128 x 256 >> 8 stays 128, while 128 x 129 >> 8 gives 64. A zero
    // in either colour gives 0.
    return ColorRGBA32(static_cast<uint8_t>((a.r * (b.r + 1u)) >> 8), static_cast<uint8_t>((a.g * (b.g + 1u)) >> 8),
                       static_cast<uint8_t>((a.b * (b.b + 1u)) >> 8), static_cast<uint8_t>((a.a * (b.a + 1u)) >> 8));
}

uint32_t PackColor(ColorRGBA32 color)
{
    uint32_t packed;
    std::memcpy(&packed, &color, 4);
    return packed;
}

// Shifts x and y only. The point is in camera space, so the ribbon's width lies across the view
// and its depth stays that of the centre line.
Vector3f Offset(const Vector4f& point, const Vector2f& direction, float h, float sign)
{
    return Vector3f(point.x + sign * h * direction.x, point.y + sign * h * direction.y, point.z);
}
} // namespace

uint32_t GetParticleTrailStride(const TrailModule& trail) { return trail.generateLightingData ? kParticleTrailLightingStride : kParticleTrailStride; }

size_t GenerateParticleTrailVertices(uint8_t* output, size_t reservedVertices, const ParticleTrailJobData& job, const TrailModule& trail,
                                     const ParticleBuffer& particles, const ColorRGBA32* colors)
{
    const ParticleTrails& trails = particles.trails;
    if (output == nullptr || !particles.trailsOn || !trails.HasStore())
        return 0;
    const size_t count = std::min(particles.Count(), trails.SlotCount());
    // A full ring of points plus the head.
    const size_t capacity = static_cast<size_t>(trails.RingSize()) + 1;
    dynamic_array<Vector3f> points(kMemTempAlloc);
    dynamic_array<Vector4f> viewPoints(kMemTempAlloc);
    dynamic_array<float> lengths(kMemTempAlloc);
    dynamic_array<Vector2f> sides(kMemTempAlloc), joins(kMemTempAlloc);
    points.resize_uninitialized(capacity);
    viewPoints.resize_uninitialized(capacity);
    lengths.resize_uninitialized(capacity);
    sides.resize_uninitialized(capacity);
    joins.resize_uninitialized(capacity);

    // Cube root of the volume scale, so an uneven scale becomes one factor: (2, 4, 1) gives 2. The
    // absolute value keeps mirrored systems positive.
    const float scale = std::pow(std::fabs(job.systemScale.x * job.systemScale.y * job.systemScale.z), 0.33333334f);
    const ParticleFloats* sizes = particles.currentSizeOn ? particles.currentSize : particles.size;
    const bool lighting = trail.generateLightingData;
    uint8_t* out = output;
    size_t written = 0;
    for (size_t p = 0; p < count; ++p)
    {
        const size_t n = static_cast<size_t>(trails.Count(p));
        if (n == 0)
            continue;
        // A ribbon of n points has n + 1 with its head, at two vertices each, plus the two
        // repeats: n = 3 takes 10. The first ribbon that does not fit ends the whole loop, so
        // later, shorter ones are not tried either.
        if (written + 2 * n + 4 > reservedVertices)
            break;
        Vector3f head(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
        // Brings the head into the space of the stored points, because pointMatrix is applied to
        // both alike.
        if (job.worldPoints)
            head = job.systemMatrix.MultiplyPoint3(head);
        for (size_t k = 0; k < n; ++k)
            points[k + 1] = trails.Point(p, k).xyz();
        // A dead particle's ribbon ends at its last point.
        points[0] = particles.age[p] > 100.0f ? points[1] : head;

        float width = 1.0f;
        if (trail.sizeAffectsWidth)
        {
            const float x = sizes[0][p];
            // One width from several sizes: (1, 4, 16) gives the cube root of 64, 4, in mesh mode
            // and otherwise the square root of 1 x 4, 2.
            width = !particles.size3D ? x
                    : job.meshMode    ? std::cbrt(x * sizes[1][p] * sizes[2][p])
                                      : std::sqrt(x * sizes[1][p]);
        }
        ColorRGBA32 color = trail.inheritParticleColor && colors != nullptr ? colors[p] : ColorRGBA32(255, 255, 255, 255);
        // The random values depend only on the particle's seed and a separate offset for each use,
        // so a trail keeps its width and colour choices from frame to frame.
        const uint32_t seed = particles.randomSeed[p];
        const float r1 = ParticleStreamRandom(seed + kTrailWidthStream);
        const float r2 = ParticleStreamRandom(seed + kTrailColorOverLifetimeStream);
        const float r3 = ParticleStreamRandom(seed + kTrailColorOverTrailStream);
        // Age is held in percent, hence the 0.01.
        color = MultiplyColors(color, EvaluateGradient(trail.colorOverLifetime, particles.age[p] * 0.01f, r2));

        LineBuildData line;
        line.points = viewPoints.data();
        line.lengths = lengths.data();
        line.sides = sides.data();
        line.joins = joins.data();
        line.count = n + 1;
        const float total = BuildLineGeometry(line, job.pointMatrix, points.data());

        float along = 0.0f;
        for (size_t j = 0; j <= n; ++j)
        {
            along += lengths[j];
            // Modes 2 and 3 space t evenly by point index, the others by distance travelled. With
            // n = 4, the point j = 1 has t = 0.25 by index, however long its segment is. Dividing
            // by n is fine because empty trails were skipped above.
            const bool byLength = trail.textureMode != 2 && trail.textureMode != 3;
            const float t = byLength ? along / total : static_cast<float>(j) / static_cast<float>(n);
            // Mode 1 turns t back into a distance, so the texture repeats by length; mode 3
            // advances u by one per point; the rest run from 0 to 1 over the ribbon.
            const float u = trail.textureMode == 1 ? t * total : trail.textureMode == 3 ? static_cast<float>(j) : t;
            // Only the curve and gradient lookups are clamped; u keeps the unclamped t.
            const float curveTime = std::clamp(t, 0.0f, 1.0f);
            const float h = 0.5f * scale * width * trail.widthOverTrail.Evaluate(curveTime, r1);
            const uint32_t packed = PackColor(MultiplyColors(EvaluateGradient(trail.colorOverTrail, curveTime, r3), color));
            // The ends have a single neighbouring segment and use its side direction; points
            // between use a join. With n = 3, j = 0 to 3 pick sides[1], joins[0], joins[1] and
            // sides[3].
            const bool end = j == 0 || j == n;
            const Vector2f& direction = end ? sides[std::min(j + 1, n)] : joins[j - 1];
            const Vector3f first = Offset(viewPoints[j], direction, h, end ? 1.0f : -1.0f);
            const Vector3f second = Offset(viewPoints[j], direction, h, end ? -1.0f : 1.0f);
            const float firstV = 1.0f, secondV = 0.0f;
            const auto put = [&](const Vector3f& position, float v) {
                out = lighting ? WriteLineVertexWithTangent(out, job.outputMatrix, position, packed, u, sides[j], v)
                               : WriteLineVertex(out, job.outputMatrix, position, packed, u, v);
            };
            // The doubled first and last vertices make zero-area triangles that link one ribbon to
            // the next without drawing between them. Each ribbon adds an even number of vertices,
            // so the strip's winding is the same for all.
            if (j == 0)
                put(first, firstV);
            put(first, firstV);
            put(second, secondV);
            if (j == n)
                put(second, secondV);
        }
        written += 2 * n + 4;
    }
    return written;
}

// Each entry of items points to the head of a ParticleTrailJobItem, and the cast back to the whole
// item relies on head staying its first member. A request without a vertex pointer, particles or
// modules writes nothing.
void ParticleTrailJob(void* items, uint32_t index)
{
    ParticleTrailJobItem& item = *reinterpret_cast<ParticleTrailJobItem*>(static_cast<GeometryJobChunkItem**>(items)[index]);
    if (item.head.vertexPointer == nullptr || item.particles == nullptr || item.modules == nullptr)
        return;
    const ParticleBuffer& particles = *item.particles;
    dynamic_array<ColorRGBA32> colors(kMemTempJobAlloc);
    if (item.modules->trail.inheritParticleColor && particles.Count() > 0)
    {
        // Rounds the size up to a multiple of four, so 5 particles get room for 8 colours.
        colors.resize_uninitialized((particles.Count() + 3) & ~size_t(3));
        RunParticleColorPass(*item.modules, particles, colors.data(), nullptr);
    }
    // An empty colour array is passed as null, which the generator treats as white.
    GenerateParticleTrailVertices(static_cast<uint8_t*>(item.head.vertexPointer), static_cast<size_t>(item.head.vertexCount), item.job,
                                  item.modules->trail, particles, colors.empty() ? nullptr : colors.data());
}
