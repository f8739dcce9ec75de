#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"

class ParticleSystem;
struct ParticleCollisionEvent;

// Ascending by collider instance ID; events of one collider keep their order.
void SortParticleCollisionEvents(dynamic_array<ParticleCollisionEvent>& events);
// Main thread, after the update: for each distinct collider of the sorted
// events that still exists on a game object, "OnParticleCollision" to the
// system's game object (with the collider's) and then to the collider's
// (with the system's). Events of destroyed colliders send nothing.
void SendParticleCollisionMessages(const dynamic_array<ParticleCollisionEvent>& events, ParticleSystem& system);
