/*
 * Stands in for the physics queries in particle tests, so that collisions can be scripted and the
 * calls inspected. A test fills inside and hits, runs the particle code, then reads the recorded
 * groups, settings and counters. Groups and forces pile up over calls, while lastStep,
 * lastSettings and colliders keep the latest call only.
 */
#pragma once
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"

namespace particle_test
{
// A physics query service that keeps every call and answers from a script:
// the particle indices inside the tested colliders, and a hit per swept
// particle index. Registered as the raycast interface while it lives.
class RecordingRaycast : public IRaycast
{
public:
    // Instances may nest if they are destroyed in reverse order, as each puts back the one it
    // found.
    RecordingRaycast() : m_Previous(GetIRaycast()) { SetIRaycast(this); }
    ~RecordingRaycast() override { SetIRaycast(m_Previous); }
    // A copy would restore m_Previous a second time, while the registered pointer still named the
    // first object.
    RecordingRaycast(const RecordingRaycast&) = delete;
    RecordingRaycast& operator=(const RecordingRaycast&) = delete;

    void BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                             const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                             dynamic_array<ParticleForceRecord>&) override
    {
        ++sweeps;
        lastStep = step.deltaTime;
        lastSettings = settings;
        for (const ParticleSegmentGroup& group : groups)
        {
            sweptGroups.push_back(group);
            for (int lane = 0; lane < 4; ++lane)
            {
                const auto hit = hits.find(group.particleIndex[lane]);
                // A lane whose index is not below particleCount yields no record, even if hits has
                // an entry for it.
                if (group.particleIndex[lane] < particleCount && hit != hits.end())
                    collisions.push_back(hit->second);
            }
        }
    }
    void ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces) override { applied.insert(applied.end(), forces.begin(), forces.end()); }
    void BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const*, int32_t colliderCount) override
    {
        colliders = colliderCount;
        for (int32_t g = 0; g < groupCount; ++g)
        {
            // Copied before the results are written, so testedGroups shows each group as the
            // caller passed it.
            testedGroups.push_back(groups[g]);
            for (int lane = 0; lane < 4; ++lane)
                groups[g].result[lane] = inside.count(groups[g].particleIndex[lane]) != 0 ? 1 : 0;
        }
    }
    // The remaining queries find nothing.
    bool RaycastClosest(const Ray&, uint32_t, int32_t, RaycastHit&, float) override { return false; }
    void RaycastAllInto(const Ray&, uint32_t, int32_t, dynamic_array<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    std::set<int32_t> inside;
    std::map<int32_t, ParticleCollisionRecord> hits;
    std::vector<ParticleTestGroup> testedGroups;
    std::vector<ParticleSegmentGroup> sweptGroups;
    std::vector<ParticleForceRecord> applied;
    ParticleQuerySettings lastSettings{};
    float lastStep = 0.0f;
    int32_t colliders = 0;
    int sweeps = 0;

private:
    IRaycast* m_Previous;
};
} // namespace particle_test
