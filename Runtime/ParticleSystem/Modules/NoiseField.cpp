/*
 * Evaluates a curl noise field four particles at a time and spreads particle ranges over jobs.
 * NoiseField turns each position into three sample points, Primitive or the octave sum gives two
 * partial derivatives of the noise at each, and the differences of those partials make the field,
 * which may then pass through remap curves. Dimension and octave summing are template parameters,
 * so the plain functions only choose a specialisation. ScheduleNoiseJobs is independent of the
 * maths: it cuts a range, runs the given function on each piece and returns after the last has
 * finished.
 */
#include "Runtime/ParticleSystem/Modules/NoiseField.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace particle_noise
{
// The reference permutation of improved noise, twice, then the
// one-dimensional gradients 1 and -1.
#define KESTU_NOISE_PERMUTATION                                                                                                                  \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148,   \
        247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168,  \
        68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, \
        244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, \
        109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17,  \
        182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, \
        108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51,   \
        145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, \
        93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180
// CornerHashes adds an index of up to 255 to an entry of up to 255 and may step one further, so it
// reads up to entry 511. The second copy makes that the same as wrapping at 256, with no mask at
// each lookup.
const int32_t kPermutation[512] = {KESTU_NOISE_PERMUTATION, KESTU_NOISE_PERMUTATION};
#undef KESTU_NOISE_PERMUTATION

namespace
{
constexpr float kGradients1D[2] = {1.0f, -1.0f};
constexpr float kHalfRoot2 = std::bit_cast<float>(0x3F3504F3u);
constexpr float kGradients2D[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kHalfRoot2, kHalfRoot2}, {-kHalfRoot2, kHalfRoot2}, {kHalfRoot2, -kHalfRoot2}, {-kHalfRoot2, -kHalfRoot2}};
// Twelve cube edge directions, four of them repeated to fill 16 entries, so `hash & 15` picks one
// without a division by 12.
constexpr float kGradients3D[16][3] = {{1, 1, 0},  {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                       {0, 1, 1},  {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
// The scales that keep each dimension's partials within about +-3 at frequency 1.
constexpr float kScale[4] = {0.0f, 2.0f, std::bit_cast<float>(0x3FB504F3u), 1.0f};
constexpr float kSmallestFrequency = std::bit_cast<float>(0x358637BDu);
constexpr size_t kMostPerJob = 500;

// The quintic fade u^3 (u (6u - 15) + 10) and its slope 30u^2 (u (u - 2) + 1).
simd::Float4 Fade(simd::Float4 u)
{
    using namespace simd;
    return Mul(Mul(Mul(u, u), u), Add(Mul(u, Sub(Mul(Splat(6.0f), u), Splat(15.0f))), Splat(10.0f)));
}
// The slope is zero at u = 0 and u = 1, which keeps the gradient continuous from one cell to the
// next. At u = 0.5 the fade is 0.5 and the slope 1.875, its steepest.
simd::Float4 FadeSlope(simd::Float4 u)
{
    using namespace simd;
    return Mul(Mul(Mul(Splat(30.0f), u), u), Add(Mul(u, Sub(u, Splat(2.0f))), Splat(1.0f)));
}

// The lattice coordinate: truncation toward zero, minus 1 above q. A
// coordinate beyond 1e18 (or NaN) has no fraction left and samples cell 0.
float LatticeFloor(float& q)
{
    // The negated test also catches NaN, for which the comparison is false. The limit lies below
    // 2^63, so the cast to int64_t stays in range.
    if (!(std::fabs(q) < 1e18f))
        q = 0.0f;
    const float t = static_cast<float>(static_cast<int64_t>(q));
    // Truncation moves negative values up, so those step down by one: -1.25 truncates to -1,
    // becomes -2 and leaves the fraction 0.75. An exact -2 stays -2.
    return t > q ? t - 1.0f : t;
}

// The hashes of the cell's corners at I, corner bit i standing for +1 along
// coordinate i: each row of the permutation is read once for all corners.
template <int D>
void CornerHashes(const int32_t (&index)[3], int32_t (&hash)[1 << D])
{
    const int32_t* p = kPermutation;
    if constexpr (D == 1)
    {
        hash[0] = p[index[0]];
        hash[1] = p[index[0] + 1];
        return;
    }
    // `a` and `b` are the rows for the cell and its neighbour along the first coordinate. One
    // entry further in a row is one step along the next coordinate, so corner 2, with only bit 1
    // set, reads p[a + 1].
    const int32_t a = p[index[0]] + index[1];
    const int32_t b = p[index[0] + 1] + index[1];
    if constexpr (D == 2)
    {
        hash[0] = p[a];
        hash[1] = p[b];
        hash[2] = p[a + 1];
        hash[3] = p[b + 1];
        return;
    }
    else
    {
        const int32_t rows[4] = {p[a] + index[2], p[b] + index[2], p[a + 1] + index[2], p[b + 1] + index[2]};
        for (int corner = 0; corner < 4; ++corner)
        {
            hash[corner] = p[rows[corner]];
            hash[corner + 4] = p[rows[corner] + 1];
        }
    }
}

template <int D>
void CornerGradient(int32_t hash, float (&g)[3])
{
    g[0] = g[1] = g[2] = 0.0f;
    if constexpr (D == 1)
        g[0] = kGradients1D[hash & 1];
    else if constexpr (D == 2)
    {
        g[0] = kGradients2D[hash & 7][0];
        g[1] = kGradients2D[hash & 7][1];
    }
    else
        for (int i = 0; i < 3; ++i)
            g[i] = kGradients3D[hash & 15][i];
}

// Four lanes at once: the cells and the corners' gradients are looked up per
// lane, the fades and the blend of the corners run four-wide.
template <int D>
Gradient4 Primitive(const Coordinates4& sample, simd::Float4 frequency)
{
    using namespace simd;
    constexpr int kCorners = 1 << D;
    float q[3][4], f[4];
    Store(f, frequency);
    int32_t index[4][3] = {};
    for (int i = 0; i < D; ++i)
    {
        Store(q[i], Mul(sample.c[i], frequency));
        for (int l = 0; l < 4; ++l)
        {
            const float lattice = LatticeFloor(q[i][l]);
            // Masking the two's complement value wraps negative cells too: cell -2 becomes 254,
            // and the pattern repeats every 256 cells.
            index[l][i] = static_cast<int32_t>(static_cast<int64_t>(lattice)) & kLatticeMask;
            q[i][l] -= lattice;
        }
    }
    float g[kCorners][D][4];
    for (int l = 0; l < 4; ++l)
    {
        int32_t hash[kCorners];
        CornerHashes<D>(index[l], hash);
        for (int corner = 0; corner < kCorners; ++corner)
        {
            float lane[3];
            CornerGradient<D>(hash[corner], lane);
            for (int i = 0; i < D; ++i)
                g[corner][i][l] = lane[i];
        }
    }
    Float4 u[D], s[D], slope[D];
    const Float4 one = Splat(1.0f);
    for (int i = 0; i < D; ++i)
    {
        u[i] = Load(q[i]);
        s[i] = Fade(u[i]);
        slope[i] = FadeSlope(u[i]);
    }
    Float4 partial[2] = {Splat(0.0f), Splat(0.0f)};
    for (int corner = 0; corner < kCorners; ++corner)
    {
        Float4 value = Splat(0.0f), weight = one;
        Float4 weights[D], weightSlopes[D];
        for (int i = 0; i < D; ++i)
        {
            const bool upper = ((corner >> i) & 1) != 0;
            // The corner's gradient dotted with the offset from that corner to the sample, which
            // is u at a lower corner and u - 1 at an upper one.
            value = Add(value, Mul(Load(g[corner][i]), upper ? Sub(u[i], one) : u[i]));
            weights[i] = upper ? s[i] : Sub(one, s[i]);
            weightSlopes[i] = upper ? slope[i] : Mul(slope[i], Splat(-1.0f));
            weight = Mul(weight, weights[i]);
        }
        for (int j = 0; j < (D < 2 ? D : 2); ++j)
        {
            Float4 others = one;
            for (int i = 0; i < D; ++i)
                if (i != j)
                    others = Mul(others, weights[i]);
            // The product rule on weight times value. `others` is multiplied out because dividing
            // `weight` by weights[j] would fail where that is zero. For D = 1, u = 0.5 and both
            // gradients 1, the corners add 0.5 - 0.9375 each, so the partial is -0.875.
            partial[j] = Add(partial[j], Add(Mul(weight, Load(g[corner][j])), Mul(Mul(weightSlopes[j], others), value)));
        }
    }
    // The partials so far are per cell. The chain rule makes them partials along the sample
    // coordinates by a factor of the frequency, so the result grows with it; at frequency 1 the
    // example above ends as -1.75.
    const Float4 scale = Mul(frequency, Splat(kScale[D]));
    return {Mul(scale, partial[0]), Mul(scale, partial[1])};
}
} // namespace

Gradient4 NoiseGradient1D(const Coordinates4& sample, simd::Float4 frequency) { return Primitive<1>(sample, frequency); }
Gradient4 NoiseGradient2D(const Coordinates4& sample, simd::Float4 frequency) { return Primitive<2>(sample, frequency); }
Gradient4 NoiseGradient3D(const Coordinates4& sample, simd::Float4 frequency) { return Primitive<3>(sample, frequency); }

Gradient4 NoiseGradient(int dimension, const Coordinates4& sample, simd::Float4 frequency)
{
    return dimension == 1 ? NoiseGradient1D(sample, frequency) : dimension == 2 ? NoiseGradient2D(sample, frequency) : NoiseGradient3D(sample, frequency);
}

template <int D>
Gradient4 FractalNoiseGradient(const Coordinates4& sample, simd::Float4 frequency, int32_t octaves, simd::Float4 octaveScale, simd::Float4 octaveMultiplier)
{
    Gradient4 sum = Primitive<D>(sample, frequency);
    if (octaves < 2)
        return sum;
    simd::Float4 weight = simd::Splat(1.0f), weights = simd::Splat(1.0f);
    for (int32_t octave = 1; octave < octaves; ++octave)
    {
        frequency = simd::Mul(frequency, octaveScale);
        weight = simd::Mul(weight, octaveMultiplier);
        const Gradient4 layer = Primitive<D>(sample, frequency);
        sum.first = simd::Add(sum.first, simd::Mul(weight, layer.first));
        sum.second = simd::Add(sum.second, simd::Mul(weight, layer.second));
        weights = simd::Add(weights, weight);
    }
    // With a multiplier of 0.5 and three octaves this divides by 1 + 0.5 + 0.25 = 1.75. The sum
    // starts at 1, so a multiplier that is not negative cannot bring it to zero.
    return {simd::Div(sum.first, weights), simd::Div(sum.second, weights)};
}

Gradient4 FractalNoiseGradient(int dimension, const Coordinates4& sample, simd::Float4 frequency, int32_t octaves, simd::Float4 octaveScale,
                               simd::Float4 octaveMultiplier)
{
    if (dimension == 1)
        return FractalNoiseGradient<1>(sample, frequency, octaves, octaveScale, octaveMultiplier);
    if (dimension == 2)
        return FractalNoiseGradient<2>(sample, frequency, octaves, octaveScale, octaveMultiplier);
    return FractalNoiseGradient<3>(sample, frequency, octaves, octaveScale, octaveMultiplier);
}

template <int D, bool Fractal>
void NoiseField(const NoiseFieldSettings& settings, const simd::Float4 (&position)[3], simd::Float4 (&field)[3])
{
    using namespace simd;
    // The floor, about 1e-6, keeps the division by f in the remap below from meeting zero.
    const float f = std::max(settings.frequency, kSmallestFrequency);
    Float4 p[3];
    for (int a = 0; a < 3; ++a)
        p[a] = Add(position[a], Splat(100.0f * settings.offset[a]));
    // Two of the three potentials see x moved by 100. Without that, a point whose shifted x, y and
    // z are equal would give all three the same sample, and the field there would have three equal
    // components.
    const Float4 shiftedX = Add(p[0], Splat(100.0f));
    // The coordinates are ordered so that the two partials Primitive returns are the ones the curl
    // needs: potential 0 along z and y, potential 1 along x and z, potential 2 along y and x.
    // Lower dimensions drop coordinates from the end.
    Coordinates4 samples[3] = {{{p[2], p[1], p[0]}}, {{shiftedX, p[2], p[1]}}, {{p[1], shiftedX, p[2]}}};
    // Scrolling uses the last coordinate the dimension reads; on a later one it would have no
    // effect.
    for (Coordinates4& sample : samples)
        sample.c[D - 1] = Add(sample.c[D - 1], Splat(settings.scrollOffset));
    Gradient4 g[3];
    for (int k = 0; k < 3; ++k)
        g[k] = Fractal ? FractalNoiseGradient<D>(samples[k], Splat(f), settings.octaves, Splat(settings.octaveScale), Splat(settings.octaveMultiplier))
                       : Primitive<D>(samples[k], Splat(f));
    // The curl of the potentials A0, A1 and A2: dA2/dy - dA1/dz, dA0/dz - dA2/dx and dA1/dx -
    // dA0/dy. Reordering the samples above breaks this pairing. The remap below bends each axis by
    // itself and does not keep the divergence at zero.
    field[0] = Sub(g[2].first, g[1].second);
    field[1] = Sub(g[0].first, g[2].second);
    field[2] = Sub(g[1].first, g[0].second);
    const float inverse = 0.5f / f;
    for (int a = 0; a < 3; ++a)
    {
        const MinMaxCurve* curve = settings.remap[a];
        if (curve == nullptr)
            continue;
        // Onto 0..1 around the middle, through the curve, back to +-2f.
        const Float4 e = Min(Max(Add(Mul(Mul(field[a], Splat(inverse)), Splat(0.5f)), Splat(0.5f)), Splat(0.0f)), Splat(1.0f));
        // With f = 0.5 a field value of 0.5 is looked up at 0.5 * 1 * 0.5 + 0.5 = 0.75. The
        // module's default remap curve gives 0.5 there, and times 2f = 1 the value is unchanged.
        // Values beyond +-2f are held at the ends of the curve.
        field[a] = Mul(curve->Evaluate4(e, Splat(1.0f)), Splat(2.0f * f));
    }
}

#define KESTU_NOISE_FIELD(D, Fractal) \
    template void NoiseField<D, Fractal>(const NoiseFieldSettings&, const simd::Float4 (&)[3], simd::Float4 (&)[3]);
KESTU_NOISE_FIELD(1, false)
KESTU_NOISE_FIELD(1, true)
KESTU_NOISE_FIELD(2, false)
KESTU_NOISE_FIELD(2, true)
KESTU_NOISE_FIELD(3, false)
KESTU_NOISE_FIELD(3, true)
#undef KESTU_NOISE_FIELD

void NoiseField(const NoiseFieldSettings& settings, const simd::Float4 (&position)[3], simd::Float4 (&field)[3])
{
    const bool fractal = settings.octaves >= 2;
    switch (std::clamp(settings.dimension, 1, 3))
    {
    case 1: return fractal ? NoiseField<1, true>(settings, position, field) : NoiseField<1, false>(settings, position, field);
    case 2: return fractal ? NoiseField<2, true>(settings, position, field) : NoiseField<2, false>(settings, position, field);
    default: return fractal ? NoiseField<3, true>(settings, position, field) : NoiseField<3, false>(settings, position, field);
    }
}

void NoiseOffsets(uint32_t randomSeed, float (&offset)[3])
{
    for (uint32_t n = 0; n < 3; ++n)
        offset[n] = ParticleRandom01(randomSeed, 0u, n + 1);
}

NoiseJobSplit SplitNoiseJobs(size_t count)
{
    if (count == 0)
        return {0, 0};
    const size_t jobs = (count + kMostPerJob - 1) / kMostPerJob;
    // For 1001 particles: 3 jobs and a share of 334, raised to 336, giving 336, 336 and 329. The
    // share is at most 500, itself a multiple of four, so rounding never passes 500 and the loop
    // in ScheduleNoiseJobs makes exactly jobCount pieces.
    const size_t chunk = (((count + jobs - 1) / jobs) + 3) & ~size_t{3};
    return {jobs, chunk};
}

namespace
{
// One job's range and what it runs.
struct NoiseJobRecord
{
    NoiseJobFunction job;
    void* userData;
    size_t start;
    size_t stop;
};

void RunNoiseJobRecord(void* data)
{
    const NoiseJobRecord& record = *static_cast<const NoiseJobRecord*>(data);
    record.job(record.userData, record.start, record.stop);
}

// The records and the job list stay on the stack up to about 2000 bytes each;
// longer ranges take job-temporary memory, freed before returning.
constexpr size_t kStackRecords = 2000 / sizeof(NoiseJobRecord);
constexpr size_t kStackJobs = 2000 / sizeof(JobDescription);

template <typename T, size_t N>
struct NoiseJobBuffer
{
    explicit NoiseJobBuffer(size_t count)
        : data(count <= N ? local : static_cast<T*>(KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, count * sizeof(T), alignof(T) < 8 ? 8 : alignof(T))))
    {
    }
    ~NoiseJobBuffer()
    {
        if (data != local)
            KESTU_FREE(kMemTempJobAlloc, data);
    }
    // `data` may point into the object's own `local`, so a copy would refer to the other object's
    // storage or free the same block twice.
    NoiseJobBuffer(const NoiseJobBuffer&) = delete;
    NoiseJobBuffer& operator=(const NoiseJobBuffer&) = delete;

    T local[N];
    T* data;
};
} // namespace

void ScheduleNoiseJobs(NoiseJobFunction job, void* userData, size_t first, size_t end)
{
    if (end <= first)
        return;
    const NoiseJobSplit split = SplitNoiseJobs(end - first);
    if (split.jobCount == 1)
    {
        job(userData, first, end);
        return;
    }
    NoiseJobBuffer<NoiseJobRecord, kStackRecords> records(split.jobCount);
    NoiseJobBuffer<JobDescription, kStackJobs> jobs(split.jobCount);
    size_t count = 0;
    for (size_t start = first; start < end; start += split.chunk, ++count)
    {
        records.data[count] = {job, userData, start, std::min(start + split.chunk, end)};
        jobs.data[count] = {&RunNoiseJobRecord, &records.data[count]};
    }
    // Without a queue (a tool, a test) the jobs run here one after another.
    if (GetJobQueue() == nullptr)
    {
        for (size_t i = 0; i < count; ++i)
            RunNoiseJobRecord(&records.data[i]);
        return;
    }
    JobFence fence;
    ScheduleMultipleJobs(fence, jobs.data, static_cast<int>(count), 0);
    // Has to come before the return: the job list points into `records`, which is released when
    // this scope ends, and the jobs still read the caller's userData.
    SyncFence(fence);
}
} // namespace particle_noise
