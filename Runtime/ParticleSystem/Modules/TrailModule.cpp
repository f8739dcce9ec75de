/*
 * Records and expires the points of particle trails and keeps the module's settings in range. Each
 * recording pass advances a clock held in the module, and points carry that clock's value as their
 * fourth component, so a point's age is the difference between the two. Whether a particle has a
 * trail follows from its seed, so the answer stays the same from pass to pass while the ratio
 * does.
 */
#include "Runtime/ParticleSystem/Modules/TrailModule.h"

#include <algorithm>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

void TrailModule::CheckConsistency()
{
    // Also NaN reads 0: it compares false both ways.
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    const float life = lifetime.GetScalar();
    lifetime.SetScalar(life > 0.0f ? std::min(life, 1.0f) : 0.0f);
    lifetime.RebuildReady();
    if (minVertexDistance < 0.0f)
        minVertexDistance = 0.0f;
    if (widthOverTrail.GetScalar() < 0.0f)
        widthOverTrail.SetScalar(0.0f);
    widthOverTrail.RebuildReady();
}

bool TrailModule::HasTrail(uint32_t randomSeed) const
{
    // The zero test is needed because a random of exactly 0 would pass `<=` with a ratio of 0.
    return ratio != 0.0f && ParticleRandom01(randomSeed, kTrailRatioStream, 1) <= ratio;
}

void TrailModule::ClearTrails(ParticleBuffer& buffer) { buffer.trails.Clear(); }

void TrailModule::RecordPoints(const Matrix4x4f& emitterMatrix, bool worldSimulation, ParticleBuffer& buffer, size_t from, float dt)
{
    ParticleTrails& trails = buffer.trails;
    if (!buffer.trailsOn)
        buffer.EnableTrails();
    if (resetTrails)
    {
        trails.Clear();
        resetTrails = false;
    }
    // Advances once per call whatever `from` is, so dt must be the time since the previous pass.
    trailClock += dt;
    const ParticleFloats* sizes = buffer.currentSizeOn ? buffer.currentSize : buffer.size;
    const bool toWorld = worldSpace && !worldSimulation;
    const float minimumSquared = minVertexDistance * minVertexDistance;
    for (size_t p = from; p < buffer.Count(); ++p)
    {
        // Stored age is a percentage of the lifetime: 50 becomes 0.5.
        const float age = buffer.age[p] * 0.01f;
        float life = lifetime.Evaluate(std::min(age, 1.0f), ParticleRandom01(buffer.randomSeed[p], kTrailLifetimeStream, 1));
        if (sizeAffectsLifetime)
            life *= buffer.size3D ? std::max(sizes[0][p], std::max(sizes[1][p], sizes[2][p])) : sizes[0][p];
        // Turns a share of the particle's lifetime into seconds: a life of 0.5 with an inverse
        // lifetime of 0.2 keeps points for 2.5 seconds.
        const float pointLife = buffer.inverseLifetime[p] > 0.0f ? life / buffer.inverseLifetime[p] : 0.0f;
        // Runs before the test below, so particles past their life or without a trail still lose
        // their expired points.
        while (trails.Count(p) > 0 && trailClock > trails.Oldest(p).w + pointLife)
            trails.DropOldest(p);

        if (!HasTrail(buffer.randomSeed[p]) || age >= 1.0f)
            continue;
        Vector3f position(buffer.position[0][p], buffer.position[1][p], buffer.position[2][p]);
        if (toWorld)
            position = emitterMatrix.MultiplyPoint3(position);
        if (trails.Count(p) > 0)
        {
            const Vector4f& newest = trails.Point(p, 0);
            const float dx = position.x - newest.x, dy = position.y - newest.y, dz = position.z - newest.z;
            // With a minimum of 0, `<=` still keeps a resting particle from adding the same point
            // again. A particle without points skips this test and takes its first one at once.
            if (dx * dx + dy * dy + dz * dz <= minimumSquared)
                continue;
        }
        // A full ring is doubled for the whole store rather than overwriting points that have not
        // expired.
        if (trails.Count(p) == trails.RingSize())
            trails.Reserve(std::max(buffer.Capacity(), buffer.Count()), trails.RingSize() * 2);
        trails.Push(p, Vector4f(position, trailClock));
    }
}
