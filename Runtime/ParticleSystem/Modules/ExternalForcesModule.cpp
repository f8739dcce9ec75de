/*
 * Pushes particles by the scene's wind zones in two stages. CaptureWindZones copies the zones,
 * with their strengths at one common time, into the update data; Update then reads only those
 * copies, brings each zone into the simulation space and adds its push to the velocities. The
 * capture has to finish before the update starts, as it frees and replaces the array the update
 * reads.
 */
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/WindZones.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constexpr float kWindTinySquare = 1e-30f;

float SquaredDistanceToBounds(const Vector3f& point, const float (&bounds)[6])
{
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        // Bounds hold the minimum in 0 .. 2 and the maximum in 3 .. 5. For an axis from 0 to 1 and
        // a point at 3 the differences are -3 and 2, which adds 4 to the sum; a point between the
        // two adds 0.
        const float below = bounds[a] - point[a], above = point[a] - bounds[a + 3];
        const float outside = std::max({below, above, 0.0f});
        sum += outside * outside;
    }
    return sum;
}
} // namespace

void ExternalForcesModule::CaptureWindZones(ParticleUpdateData& data)
{
    DeleteWithLabel(data.forceFields, kMemTempJobAlloc);
    data.forceFields = nullptr;
    int64_t count = 0;
    // The list is walked twice, once to size the array and once to fill it, so it must not change
    // in between.
    for (const WindZone* zone = FirstWindZone(); zone != nullptr; zone = NextWindZone(*zone))
        ++count;
    const TimeManager* time = GetTimeManagerPtr();
    data.forceFieldTime = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    data.forceFieldCount = count;
    WindSnapshot* snapshots =
        static_cast<WindSnapshot*>(KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, static_cast<size_t>(count) * sizeof(WindSnapshot), alignof(WindSnapshot)));
    data.forceFields = snapshots;
    int64_t i = 0;
    for (const WindZone* zone = FirstWindZone(); zone != nullptr; zone = NextWindZone(*zone), ++i)
    {
        WindSnapshot& s = snapshots[i];
        const Matrix4x4f m = zone->transform != nullptr ? zone->transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        s.position = m.GetPosition();
        // Third matrix column, the zone's z axis. It isn't normalised, so the transform's scale
        // carries into the push.
        s.direction = Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
        s.mode = zone->mode;
        s.radius = zone->radius;
        s.strength = PulsedWindStrength(*zone, data.forceFieldTime);
    }
}

void ExternalForcesModule::Update(const ParticleUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end, float dt, const float* dts) const
{
    const WindSnapshot* snapshots = static_cast<const WindSnapshot*>(data.forceFields);
    if (snapshots == nullptr || data.forceFieldCount == 0)
        return;
    const ParticleRuntimeState& state = *data.runtimeState;
    const bool world = data.mainSettings->moveWithTransform == kParticleSpaceWorld;
    const Matrix4x4f& toSimulation = world ? Matrix4x4f::identity : state.inverseEmitterMatrix;
    for (int64_t z = 0; z < data.forceFieldCount; ++z)
    {
        const WindSnapshot& s = snapshots[z];
        const Vector3f p = toSimulation.MultiplyPoint3(s.position);
        const Vector3f d = toSimulation.MultiplyVector3(s.direction);
        const float push = s.strength * multiplier;
        if (s.mode == 0)
        {
            for (size_t i = first; i < end; ++i)
            {
                // dts starts at particle first, not at particle 0.
                const float q = (dts != nullptr ? dts[i - first] : dt) * push;
                for (int a = 0; a < 3; ++a)
                    buffer.velocity[a][i] += d[a] * q;
            }
            continue;
        }
        // A sphere that misses the system's bounds misses every particle.
        if (s.mode != 1 || !(SquaredDistanceToBounds(p, state.localBounds) < s.radius * s.radius))
            continue;
        // A radius of 0 cannot get here, as no squared distance is below 0, so this does not
        // divide by zero.
        const float inverseRadius = 1.0f / s.radius;
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f toCentre(p.x - buffer.position[0][i], p.y - buffer.position[1][i], p.z - buffer.position[2][i]);
            const float squared = toCentre.x * toCentre.x + toCentre.y * toCentre.y + toCentre.z * toCentre.z;
            // At the centre there is no direction to pull in, and 1 / sqrt would blow up.
            if (!(squared > kWindTinySquare))
                continue;
            const float r = 1.0f / std::sqrt(squared);
            // squared * r is the distance, so t is its share of the radius: at 5 of 10, t is 0.5
            // and the push is 0.75 of full. Beyond the radius t stays 1 and the push is 0.
            const float t = std::clamp(squared * r * inverseRadius, 0.0f, 1.0f);
            const float k = (dts != nullptr ? dts[i - first] : dt) * push * (1.0f - t * t);
            for (int a = 0; a < 3; ++a)
                buffer.velocity[a][i] += toCentre[a] * r * k;
        }
    }
}
