#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Simd/Float4.h"

class MinMaxCurve;

// Curl noise for the Noise module: gradient noise (the quintic fade, the
// reference permutation) as analytic partial derivatives in one, two or
// three dimensions, their fractal sum, and the divergence-free field of
// three such potentials. Four particles at a time.
namespace particle_noise
{
// The 256-entry permutation stored twice, then the one-dimensional gradients.
extern const int32_t kPermutation[512];
constexpr int32_t kLatticeMask = 255;

struct Coordinates4
{
    simd::Float4 c[3];
};

// The partials of the noise along a sample's first and second coordinates.
struct Gradient4
{
    simd::Float4 first;
    simd::Float4 second;
};

// The primitive of dimension 1, 2 or 3 at frequency f; it reads only the
// first coordinates of its dimension, and the one-dimensional second result
// is 0. NoiseGradient picks one by `dimension`.
Gradient4 NoiseGradient1D(const Coordinates4& sample, simd::Float4 frequency);
Gradient4 NoiseGradient2D(const Coordinates4& sample, simd::Float4 frequency);
Gradient4 NoiseGradient3D(const Coordinates4& sample, simd::Float4 frequency);
Gradient4 NoiseGradient(int dimension, const Coordinates4& sample, simd::Float4 frequency);

// The first octave at f; with 2 or more octaves each further one at the
// frequency times `octaveScale` and the weight times `octaveMultiplier`,
// the weighted sum divided by the sum of the weights.
Gradient4 FractalNoiseGradient(int dimension, const Coordinates4& sample, simd::Float4 frequency, int32_t octaves, simd::Float4 octaveScale,
                               simd::Float4 octaveMultiplier);

// What the field at a particle reads of the module and its system.
struct NoiseFieldSettings
{
    int dimension = 3;
    float frequency = 0.5f;
    int32_t octaves = 1;
    float octaveScale = 2.0f;
    float octaveMultiplier = 0.5f;
    float scrollOffset = 0.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f}; // the system's noise offsets, in [0, 1]
    // With remapping, the curve of each axis (the same one for all three
    // without separate axes); null leaves the field as it is.
    const MinMaxCurve* remap[3] = {nullptr, nullptr, nullptr};
};

// The field (Fx, Fy, Fz) at four positions in the simulation space. The
// specialisations fix the dimension and whether octaves are summed (the
// single layer gives what one octave gives); the plain form picks one from
// the settings.
template <int Dimension, bool Fractal>
void NoiseField(const NoiseFieldSettings& settings, const simd::Float4 (&position)[3], simd::Float4 (&field)[3]);
void NoiseField(const NoiseFieldSettings& settings, const simd::Float4 (&position)[3], simd::Float4 (&field)[3]);

// The system's noise offsets: draws 1, 2 and 3 of its seed's generator.
void NoiseOffsets(uint32_t randomSeed, float (&offset)[3]);

// How first .. end is cut into jobs: at most 500 particles each, the share
// raised to whole groups of four.
struct NoiseJobSplit
{
    size_t jobCount;
    size_t chunk;
};
NoiseJobSplit SplitNoiseJobs(size_t count);

// Runs job(start, stop) over the split of first .. end: one job inline, more
// as one group on the job queue, waited for here (the waiting thread helps).
// The job records and list live on this stack while small.
using NoiseJobFunction = void (*)(void* userData, size_t start, size_t stop);
void ScheduleNoiseJobs(NoiseJobFunction job, void* userData, size_t first, size_t end);
} // namespace particle_noise
