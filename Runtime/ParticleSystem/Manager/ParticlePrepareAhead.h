#pragma once
#include <cstddef>

class ParticleSystem;

// Asks for the cache lines the preparation of the systems after `current`
// reads, while the main thread still prepares the ones before: the frame's
// particle updates push them out of the cache between frames, and without
// this each system waits for its transform behind a chain of misses
// (component, transform, hierarchy, entry). Staged a few systems apart, so
// that each step only reads lines an earlier step asked for. Changes nothing.
void PrefetchPreparationAhead(ParticleSystem* const* systems, size_t count, size_t current);

// The same for the frame end's step after each update, and for the frame
// start's pass over the collision pushes.
void PrefetchFrameEndAhead(ParticleSystem* const* systems, size_t count, size_t current);
void PrefetchColliderForcesAhead(ParticleSystem* const* systems, size_t count, size_t current);
