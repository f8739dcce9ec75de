/*
 * Checks the gradient noise, the fractal sum, the curl field and the job splitting of the particle
 * noise module against independent calculations and hand-worked cases. NoiseValue rebuilds the
 * scalar noise in double precision, and central differences of it are the yardstick for the
 * analytic partials. Sample and Lane0 carry scalars into and out of the four-lane vectors, and
 * Field does the same for one component of the whole field. The last two tests hand callbacks to
 * ScheduleNoiseJobs and record which ranges arrive; they share the process's job queue and create
 * it when there is none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/NoiseField.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_noise_field_tests
{
using namespace particle_noise;

// The noise value itself, which the engine never needs: the blend of the
// corner values, for finite differences against the analytic partials.
float Fade(float u) { return u * u * u * (u * (6.0f * u - 15.0f) + 10.0f); }

// Dimension must be 1, 2 or 3; coordinates past it are ignored. Each of the 2^dimension corners of
// the cell contributes the dot product of its gradient with the offset from that corner, weighted
// by the faded fractions.
double NoiseValue(int dimension, const double (&c)[3], double f)
{
    const float a = 0.70710677f;
    // The diagonals use 1/sqrt(2) so that all eight gradients have unit length.
    const float g2[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {a, a}, {-a, a}, {a, -a}, {-a, -a}};
    // Twelve distinct edge directions, with four repeated (entries 0, 1, 9 and 11) to fill sixteen
    // slots, so a hash can be masked with 15 and needs no modulo.
    const float g3[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                             {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
    // Indexed by dimension directly; entry 0 only fills the slot.
    const double scale[4] = {0, 2.0, std::sqrt(2.0), 1.0};
    const int32_t* p = kPermutation;
    int index[3] = {0, 0, 0};
    double u[3] = {0, 0, 0};
    for (int i = 0; i < dimension; ++i)
    {
        const double q = c[i] * f;
        const double lattice = std::floor(q);
        u[i] = q - lattice;
        // The floor comes before the mask, so negative cells wrap the right way: q = -0.25 gives
        // lattice -1, fraction 0.75 and index 255. Truncating instead would put -0.25 in cell 0.
        index[i] = static_cast<int>(static_cast<int64_t>(lattice) & 255);
    }
    double value = 0.0;
    for (int corner = 0; corner < (1 << dimension); ++corner)
    {
        // The bits of the corner number choose the near or far side per axis: corner 5 is binary
        // 101, so b = {1, 0, 1}.
        const int b[3] = {corner & 1, (corner >> 1) & 1, (corner >> 2) & 1};
        int hash;
        if (dimension == 1)
            hash = p[index[0] + b[0]];
        else
        {
            // The sum reaches at most 255 + 255 + 1 = 511, which is why the table has to hold the
            // permutation twice. The same bound holds for the third lookup.
            const int row = p[index[0] + b[0]] + index[1] + b[1];
            hash = dimension == 2 ? p[row] : p[p[row] + index[2] + b[2]];
        }
        double dot = 0.0, weight = 1.0;
        for (int i = 0; i < dimension; ++i)
        {
            // In one dimension the gradient is only a sign, taken from the lowest bit of the hash;
            // the other cases use the low three or four bits as a table index.
            const double g = dimension == 1 ? (hash & 1 ? -1.0 : 1.0) : dimension == 2 ? g2[hash & 7][i] : g3[hash & 15][i];
            dot += g * (u[i] - b[i]);
            const double s = Fade(static_cast<float>(u[i]));
            // Per axis the two weights are s and 1 - s, so the weights of all corners sum to 1.
            weight *= b[i] ? s : 1.0 - s;
        }
        value += weight * dot;
    }
    return value * scale[dimension];
}

// Puts the same point in all four lanes, so reading lane 0 of a result is enough.
Coordinates4 Sample(float a, float b, float c) { return {{simd::Splat(a), simd::Splat(b), simd::Splat(c)}}; }
float Lane0(simd::Float4 v)
{
    float lanes[4];
    simd::Store(lanes, v);
    return lanes[0];
}

TEST(NoiseField, ThePermutationIsTheReferenceOneStoredTwice)
{
    const int32_t first[8] = {151, 160, 137, 91, 90, 15, 131, 13};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kPermutation[i], first[i]);
    // 256 distinct values with minimum 0 and maximum 255 mean that each byte value occurs exactly
    // once.
    std::set<int32_t> values(kPermutation, kPermutation + 256);
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(kPermutation[i + 256], kPermutation[i]);
}

TEST(NoiseField, AnalyticPartialsMatchFiniteDifferencesOfTheValue)
{
    const double h = 1e-3;
    for (int dimension : {1, 2, 3})
        for (float f : {1.0f, 0.37f, 2.5f})
            for (int k = 0; k < 40; ++k)
            {
                // The steps carry the first two coordinates through zero and across many cells, so
                // negative lattice indices are covered too.
                const double c[3] = {-7.3 + 0.731 * k, 3.1 - 0.377 * k, 0.45 * k - 2.0};
                const Gradient4 g =
                    NoiseGradient(dimension, Sample(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])), simd::Splat(f));
                // Gradient4 carries two partials, so only the first two axes are compared.
                for (int axis = 0; axis < 2; ++axis)
                {
                    double plus[3] = {c[0], c[1], c[2]}, minus[3] = {c[0], c[1], c[2]};
                    plus[axis] += h;
                    minus[axis] -= h;
                    // The step is taken in c, not in c * f, so the analytic partial must already
                    // include the factor f of the chain rule.
                    const double numeric = (NoiseValue(dimension, plus, f) - NoiseValue(dimension, minus, f)) / (2.0 * h);
                    const float analytic = Lane0(axis == 0 ? g.first : g.second);
                    // The tolerance widens with frequency, from about 0.0023 at f = 0.37 to 0.0145
                    // at f = 2.5.
                    EXPECT_NEAR(analytic, numeric, 2e-3 * (1.0 + f * f)) << "dimension " << dimension << " f " << f << " k " << k << " axis " << axis;
                }
                // One-dimensional noise does not depend on the second coordinate, so that partial
                // is exactly zero.
                EXPECT_EQ(Lane0(NoiseGradient(1, Sample(1.3f, 2.0f, 3.0f), simd::Splat(f)).second), 0.0f);
            }
}

TEST(NoiseField, LatticesFloorNegativeCoordinatesAndRepeatEvery256Cells)
{
    // In one dimension at -0.25: cell 255 (gradients of P[255] and P[256])
    // and fraction 0.75, by the primitive's own formula.
    {
        const float u = 0.75f;
        const float g0 = (kPermutation[255] & 1) != 0 ? -1.0f : 1.0f, g1 = (kPermutation[256] & 1) != 0 ? -1.0f : 1.0f;
        // The slope is the derivative of Fade, 30 u^2 (u - 1)^2, written in nested form.
        const float s = Fade(u), slope = 30.0f * u * u * (u * (u - 2.0f) + 1.0f);
        // Derivative of 2 * ((1 - s) * g0 * u + s * g1 * (u - 1)) by the product rule, where the 2
        // is the one-dimensional scale.
        const float expected = 2.0f * (g0 + s * (g1 - g0) + slope * (g1 * (u - 1.0f) - g0 * u));
        EXPECT_NEAR(Lane0(NoiseGradient1D(Sample(-0.25f, 0.0f, 0.0f), simd::Splat(1.0f)).first), expected, 1e-6f);
        EXPECT_NE(Lane0(NoiseGradient1D(Sample(-0.25f, 0.0f, 0.0f), simd::Splat(1.0f)).first),
                  Lane0(NoiseGradient1D(Sample(0.75f, 0.0f, 0.0f), simd::Splat(1.0f)).first))
            << "the same fraction in cell 0 gives another value";
    }
    // At -0.25 the cell is -1 (index 255) with fraction 0.75: the same as at 255.75.
    for (int dimension : {1, 2, 3})
    {
        // These inputs and their fractions are exact in binary, so the results can be compared for
        // equality without a tolerance.
        const Gradient4 negative = NoiseGradient(dimension, Sample(-0.25f, 0.5f, 0.5f), simd::Splat(1.0f));
        const Gradient4 wrapped = NoiseGradient(dimension, Sample(255.75f, 0.5f, 0.5f), simd::Splat(1.0f));
        EXPECT_EQ(Lane0(negative.first), Lane0(wrapped.first)) << dimension;
        EXPECT_EQ(Lane0(negative.second), Lane0(wrapped.second)) << dimension;
        // At frequency 0.5 the field repeats every 512 units.
        const Gradient4 a = NoiseGradient(dimension, Sample(3.5f, 7.25f, 1.5f), simd::Splat(0.5f));
        // 3.5 * 0.5 = 1.75 and 515.5 * 0.5 = 257.75: cells 1 and 257 share index 1 after the mask,
        // and the fraction is 0.75 in both.
        const Gradient4 b = NoiseGradient(dimension, Sample(3.5f + 512.0f, 7.25f, 1.5f), simd::Splat(0.5f));
        EXPECT_EQ(Lane0(a.first), Lane0(b.first)) << dimension;
    }
}

TEST(NoiseField, OctavesAreWeightedAndDividedByTheWeightSum)
{
    const Coordinates4 s = Sample(1.7f, -2.2f, 0.9f);
    const float f = 0.8f;
    const Gradient4 g = FractalNoiseGradient(3, s, simd::Splat(f), 3, simd::Splat(2.0f), simd::Splat(0.5f));
    // Three octaves at f, 2f and 4f with weights 1, 0.5 and 0.25, whose sum is the divisor 1.75.
    const float expected = (Lane0(NoiseGradient(3, s, simd::Splat(f)).first) + 0.5f * Lane0(NoiseGradient(3, s, simd::Splat(2.0f * f)).first) +
                            0.25f * Lane0(NoiseGradient(3, s, simd::Splat(4.0f * f)).first)) /
                           1.75f;
    EXPECT_NEAR(Lane0(g.first), expected, 1e-5f);
    // A multiplier of 0 leaves only the first layer.
    const Gradient4 first = FractalNoiseGradient(3, s, simd::Splat(f), 4, simd::Splat(2.0f), simd::Splat(0.0f));
    // The weights are 1, 0, 0, 0 and their sum is 1, so the result must equal the single layer
    // exactly.
    EXPECT_EQ(Lane0(first.first), Lane0(NoiseGradient(3, s, simd::Splat(f)).first));
    EXPECT_EQ(Lane0(FractalNoiseGradient(3, s, simd::Splat(f), 1, simd::Splat(2.0f), simd::Splat(0.5f)).first),
              Lane0(NoiseGradient(3, s, simd::Splat(f)).first));
}

// Evaluates all three components at one point and returns the one asked for.
simd::Float4 Field(const NoiseFieldSettings& settings, float x, float y, float z, int axis)
{
    const simd::Float4 position[3] = {simd::Splat(x), simd::Splat(y), simd::Splat(z)};
    simd::Float4 field[3];
    NoiseField(settings, position, field);
    return field[axis];
}

TEST(NoiseField, TheCurlIsFreeOfDivergence)
{
    NoiseFieldSettings settings;
    settings.frequency = 0.7f;
    settings.octaves = 2;
    NoiseOffsets(12345u, settings.offset);
    const float h = 1e-3f;
    for (int k = 0; k < 30; ++k)
    {
        const float x = 0.3f * k - 4.0f, y = 1.1f - 0.2f * k, z = 0.05f * k;
        float divergence = 0.0f, size = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Component number axis is differenced along its own axis only; the three differences
            // add up to the divergence.
            const float d[3] = {axis == 0 ? h : 0.0f, axis == 1 ? h : 0.0f, axis == 2 ? h : 0.0f};
            divergence += (Lane0(Field(settings, x + d[0], y + d[1], z + d[2], axis)) - Lane0(Field(settings, x - d[0], y - d[1], z - d[2], axis))) /
                          (2.0f * h);
            // A field that is zero everywhere would also have no divergence, so the magnitude is
            // summed to rule that out.
            size += std::fabs(Lane0(Field(settings, x, y, z, axis)));
        }
        EXPECT_NEAR(divergence, 0.0f, 0.02f) << k;
        EXPECT_GT(size, 0.0f) << "a field, not nothing";
    }
}

TEST(NoiseField, TheOneDimensionalFieldTakesOneCoordinatePerComponent)
{
    NoiseFieldSettings settings;
    settings.dimension = 1;
    settings.frequency = 0.9f;
    // Fx follows y', Fy z', Fz x' + 100: moving the other two changes nothing.
    EXPECT_EQ(Lane0(Field(settings, 1.0f, 2.0f, 3.0f, 0)), Lane0(Field(settings, 9.0f, 2.0f, -4.0f, 0)));
    EXPECT_EQ(Lane0(Field(settings, 1.0f, 2.0f, 3.0f, 1)), Lane0(Field(settings, -5.0f, 7.0f, 3.0f, 1)));
    EXPECT_EQ(Lane0(Field(settings, 1.0f, 2.0f, 3.0f, 2)), Lane0(Field(settings, 1.0f, -8.0f, 0.5f, 2)));
    // Guards against a constant field, which would pass the three equalities above.
    EXPECT_NE(Lane0(Field(settings, 1.0f, 2.0f, 3.0f, 0)), Lane0(Field(settings, 1.0f, 2.3f, 3.0f, 0)));
}

TEST(NoiseField, RemapCurvesReshapeEachComponent)
{
    NoiseFieldSettings settings;
    settings.frequency = 2.0f;
    MinMaxCurve zero;
    zero.Reset(kMinMaxCurveCurve, 1.0f);
    const Keyframe flat[2] = {Keyframe(0.0f, 0.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.0f, 0.0f, 0.0f)};
    zero.GetMaxCurve().Assign(flat, flat + 2);
    // Runs after the keys are assigned and before the curve is evaluated; the same order holds for
    // the identity curve below.
    zero.RebuildReady();
    // The identity remap leaves the field inside +-2f; a constant 0 zeroes it.
    MinMaxCurve identity;
    identity.Reset(kMinMaxCurveCurve, 1.0f);
    // A straight line from -1 to 1 over the range 0 to 1: an input of 0.75 gives 0.5.
    const Keyframe ramp[2] = {Keyframe(0.0f, -1.0f, 2.0f, 2.0f), Keyframe(1.0f, 1.0f, 2.0f, 2.0f)};
    identity.GetMaxCurve().Assign(ramp, ramp + 2);
    identity.RebuildReady();
    for (int k = 0; k < 10; ++k)
    {
        const float x = 0.37f * k, y = -0.2f * k, z = 1.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float plain = Lane0(Field(settings, x, y, z, axis));
            NoiseFieldSettings remapped = settings;
            // The loop variable is a reference to the pointer, so the assignment changes the
            // settings. They only point at the curves, which must outlive the Field calls.
            for (const MinMaxCurve*& curve : remapped.remap)
                curve = &identity;
            const float through = Lane0(Field(remapped, x, y, z, axis));
            // With frequency 2 the bound of 2f is 4.
            EXPECT_NEAR(through, std::clamp(plain, -4.0f, 4.0f), 1e-4f) << k << " " << axis;
            for (const MinMaxCurve*& curve : remapped.remap)
                curve = &zero;
            EXPECT_EQ(Lane0(Field(remapped, x, y, z, axis)), 0.0f);
        }
    }
}

TEST(NoiseField, RangesSplitIntoJobsOfAtMost500WholeGroups)
{
    struct Case
    {
        size_t count;
        std::vector<size_t> sizes;
    };
    // 501 needs two jobs: half of it, rounded up to whole groups of four, is 252, which leaves
    // 249. 1001 needs three: 334 becomes 336, twice, and 329 remain. Since 500 is itself a
    // multiple of four, rounding up cannot pass the limit. An empty range gives no jobs.
    const Case cases[] = {{500, {500}}, {501, {252, 249}}, {1001, {336, 336, 329}}, {4, {4}}, {0, {}}};
    for (const Case& c : cases)
    {
        const NoiseJobSplit split = SplitNoiseJobs(c.count);
        std::vector<size_t> sizes;
        for (size_t i = 0; i < split.jobCount; ++i)
            sizes.push_back(std::min(split.chunk, c.count - i * split.chunk));
        EXPECT_EQ(sizes, c.sizes) << c.count;
    }
    // Every particle of a long range is visited once, on the workers.
    if (GetJobQueue() == nullptr)
        CreateJobSystemWithWorkers(2);
    // Atomic counters, because several workers write at once; an element covered by two ranges
    // would show as 2.
    std::vector<std::atomic<int>> visits(100003);
    struct Visit
    {
        static void Run(void* data, size_t start, size_t stop)
        {
            auto& v = *static_cast<std::vector<std::atomic<int>>*>(data);
            EXPECT_LE(stop - start, 500u);
            for (size_t i = start; i < stop; ++i)
                v[i].fetch_add(1);
        }
    };
    // Starts at 3 to show that callbacks get absolute indices, so the first three counters must
    // stay 0. The counters are read right after this call, which therefore has to return only when
    // all jobs are done.
    ScheduleNoiseJobs(&Visit::Run, &visits, 3, visits.size());
    for (size_t i = 0; i < visits.size(); ++i)
        ASSERT_EQ(visits[i].load(), i < 3 ? 0 : 1) << i;
}
// The jobs as ScheduleNoiseJobs starts them: one range runs on the calling
// thread, longer ones as whole groups of four on the queue.
TEST(NoiseField, JobsCoverTheRangeInTheirSplit)
{
    if (GetJobQueue() == nullptr)
        CreateJobSystemWithWorkers(2);
    // Collects the ranges and the threads they ran on; the lock is needed because callbacks may
    // run concurrently.
    struct Seen
    {
        std::mutex lock;
        std::vector<std::pair<size_t, size_t>> ranges;
        std::vector<std::thread::id> threads;
        static void Run(void* data, size_t start, size_t stop)
        {
            Seen& seen = *static_cast<Seen*>(data);
            std::lock_guard<std::mutex> hold(seen.lock);
            seen.ranges.emplace_back(start, stop);
            seen.threads.push_back(std::this_thread::get_id());
        }
    };
    struct Case
    {
        size_t first, end;
        std::vector<std::pair<size_t, size_t>> ranges;
    };
    // Chunks are counted from the start of the range, not from zero: 10 + 252 = 262, then 249 more
    // to 511.
    const Case cases[] = {
        {0, 500, {{0, 500}}},
        {10, 511, {{10, 262}, {262, 511}}},
        {0, 1001, {{0, 336}, {336, 672}, {672, 1001}}},
        {7, 7, {}},
    };
    for (const Case& c : cases)
    {
        Seen seen;
        ScheduleNoiseJobs(&Seen::Run, &seen, c.first, c.end);
        // Workers may finish in any order, so the ranges are sorted before comparing. After that
        // they no longer line up with the thread list, which is why the thread is checked only
        // when there is one range.
        std::sort(seen.ranges.begin(), seen.ranges.end());
        EXPECT_EQ(seen.ranges, c.ranges) << c.first << " .. " << c.end;
        if (c.ranges.size() == 1)
            EXPECT_EQ(seen.threads[0], std::this_thread::get_id()) << "one job runs inline";
    }
}
} // namespace particle_noise_field_tests
