/*
 * Keeps the circular list of wind zones and works out the wind they give a box. The root is a
 * placeholder and not a zone to sample: the walking functions stop at it and return null. A zone
 * with null links is unlisted, which is how adding and removing recognise a repeated call.
 * SampleWindZones walks the list and sums what EvaluateWindZone gives for the mode asked for.
 */
#include "Runtime/ParticleSystem/Modules/WindZones.h"

#include <cmath>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// The circular list's root, made at runtime initialisation: its own links
// close the circle when the list is empty.
WindZone* s_Root = nullptr;

const RegisterRuntimeInitializeAndCleanup s_WindZoneListLifetime([](void*) { InitializeWindZoneList(); }, [](void*) { CleanupWindZoneList(); }, 0);

// An axis counts only by the distance beyond the box's half size, so a point inside gives 0. For a
// box at the origin with extents 1, the point (3, 0.5, 2) gives 4 + 0 + 1 = 5.
float SquaredDistanceToBox(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        const float outside = std::fabs(point[a] - box.m_Center[a]) - box.m_Extent[a];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}
} // namespace

WindZone::~WindZone()
{
    // The empty root links to itself and has nothing to leave.
    if (next != this)
        RemoveWindZone(*this);
}

void InitializeWindZoneList()
{
    if (s_Root != nullptr)
        return;
    s_Root = KESTU_NEW(WindZone, kMemParticles)();
    s_Root->previous = s_Root->next = s_Root;
}

void CleanupWindZoneList()
{
    if (s_Root == nullptr)
        return;
    for (WindZone* zone = s_Root->next; zone != s_Root;)
    {
        // Read before the links are cleared. The null links let a zone that outlives the list be
        // destroyed without touching the deleted root.
        WindZone* following = zone->next;
        zone->previous = zone->next = nullptr;
        zone = following;
    }
    // With null links the root's destructor calls RemoveWindZone, which returns at once.
    s_Root->previous = s_Root->next = nullptr;
    KESTU_DELETE(s_Root, kMemParticles);
    s_Root = nullptr;
}

WindZone* GetWindZoneList() { return s_Root; }

void AddWindZone(WindZone& zone)
{
    if (zone.next != nullptr || s_Root == nullptr)
        return;
    // Linking just before the root puts the zone at the end, which keeps the order of adding.
    zone.previous = s_Root->previous;
    zone.next = s_Root;
    s_Root->previous->next = &zone;
    s_Root->previous = &zone;
}

void RemoveWindZone(WindZone& zone)
{
    if (zone.next == nullptr)
        return;
    zone.previous->next = zone.next;
    zone.next->previous = zone.previous;
    zone.previous = zone.next = nullptr;
}

WindZone* FirstWindZone() { return s_Root != nullptr && s_Root->next != s_Root ? s_Root->next : nullptr; }

// An unlisted zone has a null link and gives null too, so unlinking the current zone during a walk
// ends the walk.
WindZone* NextWindZone(const WindZone& zone) { return zone.next != s_Root ? zone.next : nullptr; }

float PulsedWindStrength(const WindZone& zone, float time)
{
    // At time 0 the three cosines are 1 and the pulse is 0.999: main strength 2 with magnitude 0.5
    // gives about 3.
    const float angle = time * 3.1415927f * zone.windPulseFrequency;
    const float pulse = (std::cos(angle) + std::cos(angle * 0.375f) + std::cos(angle * 0.05f)) * 0.333f;
    return zone.windMain * (zone.windPulseMagnitude * pulse + 1.0f);
}

bool EvaluateWindZone(const WindZone& zone, const AABB& box, Vector3f& direction, float& weight)
{
    if (zone.transform == nullptr)
        return false;
    // The weight is the plain main strength; neither distance nor pulse changes it here.
    weight = zone.windMain;
    if (zone.mode == 0)
    {
        direction = Normalize(zone.transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
        return true;
    }
    const Vector3f position = zone.transform->GetPosition();
    // The negated test also turns NaN away, as from 0 / 0 with radius 0 and the zone inside the
    // box. Radius 5 at squared distance 16 leaves 0.36 and acts.
    if (!(1.0f - SquaredDistanceToBox(position, box) / (zone.radius * zone.radius) > 0.0f))
        return false;
    const Vector3f target = box.m_Center + Vector3f(0.0f, box.m_Extent.y * 0.5f, 0.0f);
    direction = Normalize(target - position);
    return true;
}

Vector3f SampleWindZones(const AABB& box, int32_t mode)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (const WindZone* zone = FirstWindZone(); zone != nullptr; zone = NextWindZone(*zone))
    {
        Vector3f direction;
        float weight = 0.0f;
        if (zone->mode == mode && EvaluateWindZone(*zone, box, direction, weight))
            sum += direction * weight;
    }
    return sum;
}
