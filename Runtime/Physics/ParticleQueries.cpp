/*
 * Collides whole batches of particle segments with physics shapes, narrowing in stages: one box
 * round the batch picks candidate shapes, box tests drop groups of four lanes and then lane and
 * shape pairs, and what is left gets a sphere sweep. BatchSweepParticles takes its candidates from
 * a scene overlap and appends collision records and, for bodies it may push, force records.
 * ApplyParticleForces hands those force records to the kit, so it has to follow the sweep.
 * BatchTestColliders runs the same narrowing over the caller's own list of colliders and gives
 * only a yes or no per lane. No state is kept here between calls.
 */
#include "Runtime/Physics/ParticleQueries.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxExtensions.h"
#include "PlatformLayer/PhysX/PxGeometryQuery.h"
#include "PlatformLayer/PhysX/PxRigidActor.h"
#include "PlatformLayer/PhysX/PxScene.h"
#include "PlatformLayer/PhysX/PxShape.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Physics/CastFilter.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
using physx::PxBounds3;
using physx::PxVec3;

// A lane shorter than this has no direction of its own.
constexpr float kShortLane = 1e-6f;
// Grows shape and batch boxes a little, so that rounding or a flat shape's box without thickness
// does not lose a touching pair.
constexpr float kBoundsSlack = 1e-5f;
// The swept sphere is this much of the particle's radius, and the sweep
// starts this much of the radius behind it: a particle resting on a surface
// still finds that surface.
constexpr float kSweepRadiusFactor = 0.849f;
constexpr float kSweepBackFactor = 0.151f;
constexpr float kSphereVolumeFactor = 4.1887903f;

// One particle's segment and radius, unpacked from the four-wide arrays of its group.
struct Lane
{
    PxVec3 start, end;
    float radius;
};

Lane LaneOf(const ParticleSegmentGroup& group, int lane)
{
    return {PxVec3(group.startX[lane], group.startY[lane], group.startZ[lane]), PxVec3(group.endX[lane], group.endY[lane], group.endZ[lane]),
            group.radius[lane]};
}

// Inverted, so that the first Include replaces both corners. Without any Include its centre would
// be infinity minus infinity, which is not a number; the entry points turn away empty batches
// before they get that far.
PxBounds3 Empty() { return PxBounds3(PxVec3(kFloatInfinity), PxVec3(-kFloatInfinity)); }

void Include(PxBounds3& bounds, const PxVec3& low, const PxVec3& high)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        bounds.minimum[axis] = std::min(bounds.minimum[axis], low[axis]);
        bounds.maximum[axis] = std::max(bounds.maximum[axis], high[axis]);
    }
}

PxBounds3 LaneBounds(const Lane& lane)
{
    PxBounds3 bounds = Empty();
    Include(bounds, lane.start, lane.start);
    Include(bounds, lane.end, lane.end);
    bounds.minimum -= PxVec3(lane.radius);
    bounds.maximum += PxVec3(lane.radius);
    return bounds;
}

PxBounds3 GroupBounds(const ParticleSegmentGroup& group)
{
    PxBounds3 bounds = Empty();
    for (int lane = 0; lane < 4; ++lane)
    {
        const PxBounds3 one = LaneBounds(LaneOf(group, lane));
        Include(bounds, one.minimum, one.maximum);
    }
    return bounds;
}

// Every start and end of the batch, grown by the largest radius and the slack.
template <class Group>
PxBounds3 BatchBounds(const Group* groups, size_t count)
{
    PxBounds3 bounds = Empty();
    float largest = 0.0f;
    for (size_t g = 0; g < count; ++g)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const Lane one = LaneOf(groups[g], lane);
            Include(bounds, one.start, one.start);
            Include(bounds, one.end, one.end);
            largest = std::max(largest, one.radius);
        }
    }
    // One radius serves all lanes: with radii 0.1 and 0.5 each side moves out by 0.5 plus the
    // slack. The box may be larger than needed but leaves no lane out.
    bounds.minimum -= PxVec3(largest + kBoundsSlack);
    bounds.maximum += PxVec3(largest + kBoundsSlack);
    return bounds;
}

// The shape must be attached to an actor, as the pose starts from it. The factor 1.0 keeps the kit
// from scaling the box, so the slack alone grows it. The box fits the pose at the time of the call
// and is stale once the actor moves.
PxBounds3 ShapeBounds(const physx::PxShape& shape)
{
    const physx::PxTransform pose = shape.getActor()->getGlobalPose() * shape.getLocalPose();
    PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(shape.getGeometry().any(), pose, 1.0f);
    bounds.minimum -= PxVec3(kBoundsSlack);
    bounds.maximum += PxVec3(kBoundsSlack);
    return bounds;
}

struct Candidate
{
    const physx::PxRigidActor* actor;
    const physx::PxShape* shape;
    PxBounds3 bounds;
};

// Gathers the shapes the batch may meet, height fields apart so that they
// win the last places when the caller's array fills up. Keeps nothing in
// the kit's buffer.
class CollectBroadphaseTerrain : public CastFilter
{
public:
    // Each of the two lists is capped at the capacity on its own; Finish merges them. The caller's
    // array is held by reference and must outlive the collector.
    CollectBroadphaseTerrain(uint32_t layerMask, size_t capacity, dynamic_array<Candidate>& others)
        : CastFilter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, QueriesHitTriggers(kQueryTriggerUseGlobal)), m_Capacity(capacity), m_Others(others)
    {
        m_HeightFields.reserve(capacity);
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& data, const physx::PxShape* shape, const physx::PxRigidActor* actor,
                                          physx::PxHitFlags& flags) override
    {
        if (CastFilter::preFilter(data, shape, actor, flags) == physx::PxQueryHitType::eNONE)
            return physx::PxQueryHitType::eNONE;
        dynamic_array<Candidate>& into = shape->getGeometryType() == physx::PxGeometryType::eHEIGHTFIELD ? m_HeightFields : m_Others;
        // The box is left unset here and computed after Finish, so shapes that lose their place
        // cost nothing more.
        if (into.size() < m_Capacity)
            into.push_back(Candidate{actor, shape, PxBounds3()});
        // Accepted shapes get eNONE as well: the kit then records no hit and the search goes on,
        // while the two arrays hold the outcome.
        return physx::PxQueryHitType::eNONE;
    }
    // Others first; height fields over the last places, the first one last.
    void Finish()
    {
        // With a capacity of 4, three others and two height fields, count is 4: the first height
        // field lands at index 3 and the second at index 2, replacing the third of the others.
        const size_t count = std::min(m_Others.size() + m_HeightFields.size(), m_Capacity);
        m_Others.resize_initialized(count, Candidate{nullptr, nullptr, PxBounds3()});
        for (size_t i = 0; i < m_HeightFields.size() && i < count; ++i)
            m_Others[count - 1 - i] = m_HeightFields[i];
    }

private:
    size_t m_Capacity;
    dynamic_array<Candidate>& m_Others;
    dynamic_array<Candidate> m_HeightFields{kMemTempAlloc};
};

// To be read only when SweepLane returned true; after false the record may be partly filled.
struct LaneHit
{
    const Collider* collider = nullptr;
    ParticleCollisionRecord record{};
};

InstanceID BodyOrColliderID(const Collider& collider)
{
    const Rigidbody* body = collider.GetAttachedRigidbody();
    return body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}

// Goes through the candidates in list order, not by distance, so a closer hit overwrites the
// record of a farther one. A lane that starts inside a collider is settled at once by the first
// such candidate, and the rest are not looked at.
bool SweepLane(int32_t particleIndex, const Lane& lane, const PxVec3& direction, float length, const dynamic_array<Candidate>& candidates,
               LaneHit& answer)
{
    const float back = kSweepBackFactor * lane.radius;
    // The kit needs a radius above zero, so a particle without size gets a tiny one.
    const physx::PxSphereGeometry sphere(std::max(kSweepRadiusFactor * lane.radius, 1e-6f));
    const PxBounds3 laneBounds = LaneBounds(lane);
    float best = kFloatInfinity;
    bool found = false;
    for (const Candidate& candidate : candidates)
    {
        if (!candidate.bounds.intersects(laneBounds))
            continue;
        const physx::PxTransform pose = candidate.actor->getGlobalPose() * candidate.shape->getLocalPose();
        physx::PxSweepHit hit;
        // With eMTD the kit reports a start inside a shape as a distance of zero or less, its size
        // being the depth, and gives the way out as the normal. The push-out below depends on
        // both.
        if (!physx::PxGeometryQuery::sweep(direction, length + back, sphere, physx::PxTransform(lane.start), candidate.shape->getGeometry().any(), pose,
                                           hit, physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eMTD))
            continue;
        const Collider* collider = static_cast<const Collider*>(candidate.shape->userData);
        // Triggers can pass the collector, depending on the global query setting, and are dropped
        // here. Writing the comparison negated also rejects a distance that is not a number.
        if (!(hit.distance - back < best) || collider == nullptr || collider->GetIsTrigger())
            continue;
        ParticleCollisionRecord& record = answer.record;
        record.particleIndex = particleIndex;
        record.start = FromKit(lane.start);
        record.direction = FromKit(direction);
        record.normal = FromKit(hit.normal);
        record.colliderID = collider->GetInstanceID();
        record.bodyOrColliderID = BodyOrColliderID(*collider);
        // An ordinary hit does not end the loop, since a later candidate may be nearer.
        if (hit.distance > 0.0f)
        {
            best = hit.distance - back;
            record.point = FromKit(lane.start + direction * best);
            answer.collider = collider;
            found = true;
            continue;
        }
        // Started inside: pushed out along the separating direction, which
        // the record gives reversed. Touching at the start gives nothing.
        if (hit.distance == 0.0f)
            return false;
        // With a depth of 0.2 and a radius of 1, distance is -0.2 and back is 0.151, so the point
        // lies 0.351 from the start along the separating direction.
        record.point = FromKit(lane.start - hit.normal * (hit.distance - back));
        record.normal = FromKit(-hit.normal);
        answer.collider = collider;
        return true;
    }
    return found;
}

// Needs a deltaTime above zero. With all three multipliers on, a force setting of 2, a head-on
// hit, a segment of 0.5 in 0.1 seconds and a radius of 0.5, the magnitude is 2 * 1 * 5 * 0.524,
// about 5.24. It acts along the particle's motion, not along the normal.
void AddForceRecord(const Lane& lane, const ParticleCollisionRecord& record, Rigidbody& body, float deltaTime, const ParticleQuerySettings& settings,
                    dynamic_array<ParticleForceRecord>& forces)
{
    const PxVec3 velocity = (lane.end - lane.start) * (1.0f / deltaTime);
    const float speed = velocity.magnitude();
    // A particle that did not move has no direction, so its force comes out as zero and
    // ApplyParticleForces skips it.
    const PxVec3 direction = speed > 0.0f ? velocity * (1.0f / speed) : PxVec3(0.0f);
    float magnitude = settings.colliderForce;
    if (settings.multiplyByCollisionAngle != 0)
        magnitude *= std::max(-direction.dot(ToKit(record.normal)), 0.0f);
    if (settings.multiplyByParticleSpeed != 0)
        magnitude *= speed;
    if (settings.multiplyByParticleSize != 0)
        magnitude *= kSphereVolumeFactor * lane.radius * lane.radius * lane.radius;
    forces.push_back(ParticleForceRecord{FromKit(direction * magnitude), record.point, &body});
}

// The unit direction of a lane; straight up for one too short to have one.
PxVec3 LaneDirection(const Lane& lane, float& length)
{
    // The caller gets the true length even when the direction is the fallback. The kit's sweeps
    // require a unit vector, which dividing by a length near zero could not give.
    const PxVec3 segment = lane.end - lane.start;
    length = segment.magnitude();
    return length > kShortLane ? segment * (1.0f / length) : PxVec3(0.0f, 1.0f, 0.0f);
}
}

// Appends to both output arrays without clearing them, so records from earlier calls stay in
// front.
void BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                         const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                         dynamic_array<ParticleForceRecord>& forces)
{
    physx::PxScene* scene = GetPhysicsScene();
    // While the scene is simulating the batch is skipped altogether and yields no records.
    if (settings.candidateCapacity < 1 || groups.empty() || scene == nullptr || scene->isSimulating())
        return;
    const PxBounds3 batch = BatchBounds(groups.data(), groups.size());
    dynamic_array<Candidate> candidates(kMemTempAlloc);
    candidates.reserve(static_cast<size_t>(settings.candidateCapacity));
    CollectBroadphaseTerrain collector(settings.layerMask, static_cast<size_t>(settings.candidateCapacity), candidates);
    // Without ePREFILTER the kit would not call the collector's preFilter, and no candidate would
    // be gathered.
    const physx::PxQueryFlags flags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::ePREFILTER |
                                      (settings.includeDynamicColliders != 0 ? physx::PxQueryFlag::eDYNAMIC : 0);
    physx::PxOverlapBuffer none;
    scene->overlap(physx::PxBoxGeometry(batch.getExtents()), physx::PxTransform(batch.getCenter()), none, physx::PxQueryFilterData(flags), &collector);
    collector.Finish();
    // Has to come after Finish, which moves entries about, and before the group loop, which reads
    // the boxes.
    for (Candidate& candidate : candidates)
        candidate.bounds = ShapeBounds(*candidate.shape);
    const bool playing = IsWorldPlaying();
    for (const ParticleSegmentGroup& group : groups)
    {
        const PxBounds3 bounds = GroupBounds(group);
        if (std::none_of(candidates.begin(), candidates.end(), [&bounds](const Candidate& c) { return c.bounds.intersects(bounds); }))
            continue;
        for (int laneIndex = 0; laneIndex < 4; ++laneIndex)
        {
            // Lanes that carry no particle are told by their index: with a particleCount of 6,
            // index 5 is swept and index 6 is skipped.
            if (group.particleIndex[laneIndex] >= particleCount)
                continue;
            const Lane lane = LaneOf(group, laneIndex);
            float length = 0.0f;
            const PxVec3 direction = LaneDirection(lane, length);
            LaneHit hit;
            if (!SweepLane(group.particleIndex[laneIndex], lane, direction, length, candidates, hit))
                continue;
            collisions.push_back(hit.record);
            Rigidbody* body = hit.collider->GetAttachedRigidbody();
            // The collision record is kept in any case; only the force depends on these tests. The
            // one on deltaTime guards the division in AddForceRecord.
            if (playing && body != nullptr && !body->m_IsKinematic && settings.colliderForce > 0.0f && step.deltaTime > 0.0f)
                AddForceRecord(lane, hit.record, *body, step.deltaTime, settings, forces);
        }
    }
}

void ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces)
{
    for (const ParticleForceRecord& record : forces)
    {
        // The body is tested again because it may have left the scene or lost its actor since the
        // sweep.
        if (record.body == nullptr || !record.body->IsInScene() || record.body->GetActor() == nullptr)
            continue;
        // The call below wakes the body, so a zero force would keep a resting one awake for
        // nothing.
        if (record.force.x == 0.0f && record.force.y == 0.0f && record.force.z == 0.0f)
            continue;
        physx::PxRigidDynamic& actor = *record.body->GetActor();
        // Asks the actor itself, since the kit does not accept forces on a kinematic one.
        if ((actor.getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0)
            continue;
        physx::PxRigidBodyExt::addForceAtPos(actor, ToKit(record.force), ToKit(record.point), physx::PxForceMode::eFORCE, true);
    }
}

// Results are written only for groups that pass the box test. After an early return, or for a
// culled group, result keeps what it held, so the caller should set it beforehand.
void BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const* colliders, int32_t colliderCount)
{
    if (groups == nullptr || groupCount <= 0 || colliders == nullptr || colliderCount <= 0)
        return;
    const PxBounds3 batch = BatchBounds(groups, static_cast<size_t>(groupCount));
    dynamic_array<Candidate> kept(kMemTempAlloc);
    for (int32_t i = 0; i < colliderCount; ++i)
    {
        const Collider* collider = colliders[i];
        // ShapeBounds reads the shape's actor, so colliders without a shape or an actor have to go
        // first. Triggers are not filtered out here.
        if (collider == nullptr || !collider->IsActive() || collider->GetShape() == nullptr || collider->GetShape()->getActor() == nullptr)
            continue;
        const Candidate candidate{collider->GetShape()->getActor(), collider->GetShape(), ShapeBounds(*collider->GetShape())};
        if (candidate.bounds.intersects(batch))
            kept.push_back(candidate);
    }
    for (int32_t g = 0; g < groupCount; ++g)
    {
        ParticleTestGroup& group = groups[g];
        const PxBounds3 bounds = GroupBounds(group);
        if (std::none_of(kept.begin(), kept.end(), [&bounds](const Candidate& c) { return c.bounds.intersects(bounds); }))
            continue;
        for (int laneIndex = 0; laneIndex < 4; ++laneIndex)
        {
            const Lane lane = LaneOf(group, laneIndex);
            float length = 0.0f;
            const PxVec3 direction = LaneDirection(lane, length);
            // Uses the full radius, unlike the reduced one in SweepLane.
            const physx::PxSphereGeometry sphere(std::max(lane.radius, 1e-6f));
            const PxBounds3 laneBounds = LaneBounds(lane);
            group.result[laneIndex] = 0;
            for (const Candidate& candidate : kept)
            {
                if (!candidate.bounds.intersects(laneBounds))
                    continue;
                physx::PxSweepHit hit;
                const physx::PxTransform pose = candidate.actor->getGlobalPose() * candidate.shape->getLocalPose();
                // No hit details are asked for, as only the yes or no counts. A lane that starts
                // inside the shape counts as a touch too.
                if (physx::PxGeometryQuery::sweep(direction, length, sphere, physx::PxTransform(lane.start), candidate.shape->getGeometry().any(), pose, hit, 0))
                {
                    group.result[laneIndex] = 1;
                    break;
                }
            }
        }
    }
}
