#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Matrix4x4f;
class ParticleBuffer;

// One particle of the draw order: the generators read particle `index` for
// output slot i. The buffers themselves are never reordered.
struct ParticleSortPair
{
    uint32_t index;
    float key;
};

// True when a draws before b: the key bits read as unsigned, larger first.
// Depth keys all carry the sign bit, so the farthest particle comes first;
// age keys are non-negative, so larger comes first.
inline bool CompareParticleSortKeys(const ParticleSortPair& a, const ParticleSortPair& b)
{
    return __builtin_bit_cast(uint32_t, a.key) > __builtin_bit_cast(uint32_t, b.key);
}

// One pair per particle in particle order, keyed for the sort mode: view
// depth n.p + d clamped to at most -2^-23 (NaN too) for distance, remaining
// life for oldest in front, age for youngest in front. Other modes write nothing.
void ComputeParticleSortKeys(ParticleSortPair* pairs, const float (&viewPlane)[4], const ParticleBuffer& particles, int sortMode);

// Puts the pairs in draw order (CompareParticleSortKeys): a comparison sort
// for a few, else a radix sort on the key bits, which keeps equal keys in
// their order (the comparison sort may not). scratch holds the radix passes.
void SortParticlePairs(ParticleSortPair* pairs, size_t count, dynamic_array<ParticleSortPair>& scratch);

// Fills pairs with the particles in draw order for the camera of the
// model-view matrix (inverse: its affine inverse), then repeats the last
// pair until the count is a multiple of four, so generators need no tail.
// A mode without keys (none, or out of range) leaves pairs empty.
void SortParticles(const Matrix4x4f& modelView, const Matrix4x4f& inverseModelView, const ParticleBuffer& particles, int sortMode,
                   dynamic_array<ParticleSortPair>& pairs);
