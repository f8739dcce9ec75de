#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

class Transform;

// A wind zone as particles and trees read it: its transform and, in this
// order, its mode (0 directional, 1 spherical, others do nothing), radius,
// main strength, turbulence (not read here), pulse magnitude and pulse
// frequency. No component of its own adds zones to the list; whoever owns a
// record links it (AddWindZone) and unlinks it before it goes. Main thread.
struct WindZone
{
    WindZone() = default;
    WindZone(const WindZone&) = delete;
    WindZone& operator=(const WindZone&) = delete;
    ~WindZone();

    Transform* transform = nullptr;
    int32_t mode = 0;
    float radius = 0.0f;
    float windMain = 0.0f;
    float windTurbulence = 0.0f;
    float windPulseMagnitude = 0.0f;
    float windPulseFrequency = 0.0f;

    // The zone's place in the circular list.
    WindZone* previous = nullptr;
    WindZone* next = nullptr;
};

// The global list's root exists from runtime initialisation (order 0) to
// clean-up, which unlinks every zone; GetWindZoneList is null outside. The
// callbacks are exposed for tests that start the list themselves.
void InitializeWindZoneList();
void CleanupWindZoneList();
WindZone* GetWindZoneList();
// The list in the order zones were added; a zone already listed is left
// where it is, and without a list nothing is added.
void AddWindZone(WindZone& zone);
void RemoveWindZone(WindZone& zone);
// The first listed zone (null when none), and the one after `zone` (null at the end).
WindZone* FirstWindZone();
WindZone* NextWindZone(const WindZone& zone);

// One zone captured for an update job: world position, the transform's z
// axis in world space (scaled, not normalised), mode, radius and the strength
// with its pulse at the capture's time.
struct alignas(16) WindSnapshot
{
    Vector3f position;
    Vector3f direction;
    int32_t mode;
    float radius;
    float strength;
};

// The strength of a zone at `time`, its pulse included.
float PulsedWindStrength(const WindZone& zone, float time);

// Whether the zone acts on the box; then its unit direction and its weight
// (the main strength). A spherical zone aims at half-way up the box.
bool EvaluateWindZone(const WindZone& zone, const AABB& box, Vector3f& direction, float& weight);
// The sum of direction x weight over the zones of one mode that act on the box.
Vector3f SampleWindZones(const AABB& box, int32_t mode);
