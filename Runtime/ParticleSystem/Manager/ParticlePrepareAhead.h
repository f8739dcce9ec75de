#pragma once
#include <cstddef>

class ParticleSystem;

// Asks for the cache lines the preparation of the systems after `current`
// reads, while the main thread still prepares the ones before: the frame's
// particle updates push them out of the cache between frames, and without
// this each system waits for its transform behind three dependent misses
// (component, transform, hierarchy, entry). Staged a few systems apart, so
// that each step only reads lines an earlier step asked for. Changes nothing.
void PrefetchPreparationAhead(ParticleSystem* const* systems, size_t count, size_t current);
