#include "Runtime/Audio/mixer/DuckEnvelopeFollow.h"

#include <emmintrin.h>

namespace
{
// The segment is followed as four runs of consecutive samples, one per
// vector lane, whose steps are composed into one keep-and-pull per run.
constexpr size_t kLanes = 4;
constexpr size_t kRun = kDuckFollowSegment / kLanes;
static_assert(kRun % 4 == 0, "a run is loaded four samples at a time");

// rows[j] holds sample j of every run: lane q is sample q × kRun + j.
void LoadRuns(const float* power, __m128 rows[kRun])
{
    for (size_t quad = 0; quad < kRun / 4; ++quad)
    {
        __m128 a = _mm_loadu_ps(power + 0 * kRun + 4 * quad);
        __m128 b = _mm_loadu_ps(power + 1 * kRun + 4 * quad);
        __m128 c = _mm_loadu_ps(power + 2 * kRun + 4 * quad);
        __m128 d = _mm_loadu_ps(power + 3 * kRun + 4 * quad);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        rows[4 * quad + 0] = a;
        rows[4 * quad + 1] = b;
        rows[4 * quad + 2] = c;
        rows[4 * quad + 3] = d;
    }
}

// Bitwise choice, so each lane gets exactly one of the two coefficients.
__m128 Choose(__m128 mask, __m128 ifSet, __m128 otherwise) { return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise)); }
} // namespace

float FollowDuckEnvelopeInOrder(const float* power, size_t count, float envelope, const DuckFollowCoefficients& c)
{
    for (size_t i = 0; i < count; ++i)
    {
        const bool rising = power[i] > envelope;
        const float pull = power[i] * (rising ? c.attack : c.release) + c.floor;
        envelope = envelope * (rising ? c.attackKeep : c.releaseKeep) + pull;
    }
    return envelope;
}

float FollowDuckEnvelopeSegment(const float* power, float envelope, const DuckFollowCoefficients& c)
{
    __m128 rows[kRun];
    LoadRuns(power, rows);
    const __m128 assumed = _mm_set1_ps(envelope);
    const __m128 attack = _mm_set1_ps(c.attack), release = _mm_set1_ps(c.release);
    const __m128 attackKeep = _mm_set1_ps(c.attackKeep), releaseKeep = _mm_set1_ps(c.releaseKeep);
    const __m128 floor = _mm_set1_ps(c.floor);

    // Every sample rises or falls as against the envelope the segment starts
    // on; each run's steps up to sample j compose into keep × e + pull.
    __m128 rising[kRun], keepBefore[kRun], pullBefore[kRun];
    __m128 keep = _mm_set1_ps(1.0f), pull = _mm_setzero_ps();
    for (size_t j = 0; j < kRun; ++j)
    {
        keepBefore[j] = keep;
        pullBefore[j] = pull;
        rising[j] = _mm_cmpgt_ps(rows[j], assumed);
        const __m128 stepKeep = Choose(rising[j], attackKeep, releaseKeep);
        const __m128 stepPull = _mm_add_ps(_mm_mul_ps(rows[j], Choose(rising[j], attack, release)), floor);
        keep = _mm_mul_ps(keep, stepKeep);
        pull = _mm_add_ps(_mm_mul_ps(pull, stepKeep), stepPull);
    }

    // Only the runs' own composed steps wait on each other.
    alignas(16) float runKeep[kLanes], runPull[kLanes], runStart[kLanes];
    _mm_store_ps(runKeep, keep);
    _mm_store_ps(runPull, pull);
    float e = envelope;
    for (size_t q = 0; q < kLanes; ++q)
    {
        runStart[q] = e;
        e = e * runKeep[q] + runPull[q];
    }

    // The envelope each sample really met must put it on the same side.
    const __m128 starts = _mm_load_ps(runStart);
    __m128 differs = _mm_setzero_ps();
    for (size_t j = 0; j < kRun; ++j)
    {
        const __m128 met = _mm_add_ps(_mm_mul_ps(starts, keepBefore[j]), pullBefore[j]);
        differs = _mm_or_ps(differs, _mm_xor_ps(_mm_cmpgt_ps(rows[j], met), rising[j]));
    }
    if (_mm_movemask_ps(differs) != 0)
        return FollowDuckEnvelopeInOrder(power, kDuckFollowSegment, envelope, c);
    return e;
}
