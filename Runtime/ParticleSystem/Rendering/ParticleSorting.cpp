/*
 * Produces a draw order for a particle buffer as index and key pairs, leaving the particles
 * themselves where they are. SortParticles turns the model-view matrix into a depth plane, sizes
 * the pair array, lets ComputeParticleSortKeys fill it, then hands it to SortParticlePairs and
 * pads the result. The array must have its size before the keys are written, since they go in
 * through a raw pointer.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"

namespace
{
// Below this a comparison sort beats the radix passes' fixed costs.
constexpr size_t kRadixSortThreshold = 256;
constexpr int kRadixBits = 11;
constexpr uint32_t kRadixBuckets = 1u << kRadixBits;

// The key bits complemented: ascending order of these is the draw order.
uint32_t AscendingKeyOf(const ParticleSortPair& pair) { return ~__builtin_bit_cast(uint32_t, pair.key); }
} // namespace

void SortParticlePairs(ParticleSortPair* pairs, size_t count, dynamic_array<ParticleSortPair>& scratch)
{
    if (count < kRadixSortThreshold)
    {
        std::sort(pairs, pairs + count, CompareParticleSortKeys);
        return;
    }
    // Three stable passes of 11, 11 and 10 bits, least significant first; a
    // pass whose digit is the same for every pair is skipped (the high bits
    // of keys of one sign and range mostly are).
    uint32_t histograms[3][kRadixBuckets] = {};
    // A digit's count does not depend on the order of the pairs, so one read fills all three
    // histograms and they stay valid while the passes move pairs.
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t key = AscendingKeyOf(pairs[i]);
        ++histograms[0][key & (kRadixBuckets - 1)];
        ++histograms[1][(key >> kRadixBits) & (kRadixBuckets - 1)];
        ++histograms[2][key >> (2 * kRadixBits)];
    }
    scratch.resize_uninitialized(count);
    ParticleSortPair* from = pairs;
    ParticleSortPair* to = scratch.data();
    for (int pass = 0; pass < 3; ++pass)
    {
        uint32_t* histogram = histograms[pass];
        const int shift = pass * kRadixBits;
        // If one pair's bucket holds the full count, all pairs share this digit. A skipped pass
        // does not swap, so from still names the newest order.
        if (histogram[(AscendingKeyOf(from[0]) >> shift) & (kRadixBuckets - 1)] == count)
            continue;
        // Counts become start positions: 3, 0, 2 turn into 0, 3, 3.
        uint32_t offset = 0;
        for (uint32_t b = 0; b < kRadixBuckets; ++b)
        {
            const uint32_t n = histogram[b];
            histogram[b] = offset;
            offset += n;
        }
        // Walking forward keeps pairs with equal digits in order, which the later passes rely on.
        for (size_t i = 0; i < count; ++i)
            to[histogram[(AscendingKeyOf(from[i]) >> shift) & (kRadixBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of executed passes the result lies in scratch.
    if (from != pairs)
        std::copy(from, from + count, pairs);
}

void ComputeParticleSortKeys(ParticleSortPair* pairs, const float (&viewPlane)[4], const ParticleBuffer& particles, int sortMode)
{
    const size_t count = particles.Count();
    const float* x = particles.position[0].data();
    const float* y = particles.position[1].data();
    const float* z = particles.position[2].data();
    const float* age = particles.age.data();
    // The largest key below zero: every depth key keeps the sign bit.
    constexpr float kNearestDepth = -1.1920929e-7f;
    switch (sortMode)
    {
    // A depth of -10 has larger key bits than -2 and so draws first; +3, behind the camera plane,
    // is clamped.
    case kParticleSortByDistance:
        for (size_t i = 0; i < count; ++i)
        {
            const float depth = viewPlane[0] * x[i] + viewPlane[1] * y[i] + viewPlane[2] * z[i] + viewPlane[3];
            pairs[i] = {static_cast<uint32_t>(i), std::fmin(depth, kNearestDepth)};
        }
        break;
    // Age 90 gives key 10 and age 20 gives key 80, so the older particle draws later. The floor of
    // 0 matters because a negative key's sign bit would sort it ahead of the others.
    case kParticleSortOldestInFront:
        for (size_t i = 0; i < count; ++i)
            pairs[i] = {static_cast<uint32_t>(i), std::max(100.0f - age[i], 0.0f)};
        break;
    case kParticleSortYoungestInFront:
        for (size_t i = 0; i < count; ++i)
            pairs[i] = {static_cast<uint32_t>(i), age[i]};
        break;
    default:
        break;
    }
}

void SortParticles(const Matrix4x4f& modelView, const Matrix4x4f& inverseModelView, const ParticleBuffer& particles, int sortMode,
                   dynamic_array<ParticleSortPair>& pairs)
{
    pairs.resize_uninitialized(0);
    const size_t count = particles.Count();
    // ComputeParticleSortKeys writes nothing for a mode without keys, so going on would sort
    // uninitialized pairs.
    if (count == 0 || sortMode <= kParticleSortNone || sortMode >= kParticleSortModeCount)
        return;

    float plane[4] = {modelView.Get(2, 0), modelView.Get(2, 1), modelView.Get(2, 2), 0.0f};
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length > 0.0f)
        for (int i = 0; i < 3; ++i)
            plane[i] /= length;
    // The plane is put through the camera's position in particle space, so depth is 0 there.
    const Vector3f camera = inverseModelView.GetPosition();
    plane[3] = -(plane[0] * camera.x + plane[1] * camera.y + plane[2] * camera.z);

    const size_t padded = (count + 3) & ~size_t(3);
    // Room for the padding is taken up front: 5 particles need 8 pairs.
    pairs.reserve(padded);
    pairs.resize_uninitialized(count);
    ComputeParticleSortKeys(pairs.data(), plane, particles, sortMode);
    dynamic_array<ParticleSortPair> scratch(pairs.get_memory_label());
    SortParticlePairs(pairs.data(), count, scratch);
    const ParticleSortPair last = pairs.back();
    while (pairs.size() < padded)
        pairs.push_back(last);
}
