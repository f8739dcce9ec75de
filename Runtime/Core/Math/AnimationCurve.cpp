/*
 * Evaluates keyed curves by turning the segment around a time into a cubic and keeping it in a
 * cache, so that nearby times skip the search. Evaluate tries the cached range first; on a miss it
 * wraps the time, finds the left key, refills the cache and evaluates the cubic. Wrap modes other
 * than repeat and clamp bypass the cache outside the keys' range. The search relies on keys sorted
 * by time, and the edits that move or replace keys invalidate the curve's own two caches.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
// Curves of vectors and quaternions are curves of floats per component.
template <typename T>
struct CurveComponents;

template <>
struct CurveComponents<float>
{
    static constexpr int kCount = 1;
    static float& Get(float& v, int) { return v; }
    static float Get(const float& v, int) { return v; }
    static float Zero() { return 0.0f; }
};

template <>
struct CurveComponents<Vector3f>
{
    static constexpr int kCount = 3;
    static float& Get(Vector3f& v, int i) { return v[i]; }
    static float Get(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return Vector3f::zero; }
};

// Components are blended one by one and the result is not normalised. Zero is four zeros rather
// than the identity, since it serves as a zero slope and as an empty coefficient.
template <>
struct CurveComponents<Quaternionf>
{
    static constexpr int kCount = 4;
    static float& Get(Quaternionf& v, int i) { return v[i]; }
    static float Get(const Quaternionf& v, int i) { return v[i]; }
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

// Keeps the divisors dx * dx and dx * dx * dx above zero when two keys nearly or exactly coincide.
constexpr float kMinSegmentLength = 1e-4f;

// Floor rather than truncation also brings times before begin into range. With begin 1 and end 3,
// t = 6 gives 1 + (5 - 2 * 2) = 2, and t = 0 gives 1 + (-1 + 2) = 2.
float RepeatTime(float t, float begin, float end)
{
    const float length = end - begin;
    // Written as a negation so that a NaN length is caught along with zero and negative ones.
    if (!(length > 0.0f))
        return begin;
    return begin + ((t - begin) - length * Floor((t - begin) / length));
}

// Folds time over a period of twice the length, so every second pass runs backwards. With begin 0
// and end 2, t = 3 gives u = 3 - 0 - 2 = 1 and the result 1; t = 2.5 gives u = 0.5 and 1.5.
float PingPongTime(float t, float begin, float end)
{
    const float length = end - begin;
    if (!(length > 0.0f))
        return begin;
    const float u = (t - begin) - 2.0f * length * Floor((t - begin) / (2.0f * length)) - length;
    return begin + (length - Abs(u));
}

template <typename T>
T EvaluateCubic(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    using C = CurveComponents<T>;
    // Relative to the cached start, which already includes the loop offset, so a repeated segment
    // needs no wrapping here.
    const float u = t - cache.time;
    T result = C::Zero();
    for (int i = 0; i < C::kCount; ++i)
    {
        const float a = C::Get(cache.coeff[0], i), b = C::Get(cache.coeff[1], i);
        const float c = C::Get(cache.coeff[2], i), d = C::Get(cache.coeff[3], i);
        C::Get(result, i) = d + u * (c + u * (b + u * a));
    }
    return result;
}
} // namespace

// Chooses a, b and c so that the cubic reaches v1 with slope m1 at u = dx. From (0, 0) to (2, 4)
// with flat slopes, delta is 4, a = -8 / 8 = -1 and b = 12 / 4 = 3; u = 1 then gives 2 and u = 2
// gives 4.
void HermiteSegmentCoefficients(float t0, float v0, float m0, float t1, float v1, float m1, float coeff[4])
{
    const float dx = Max(t1 - t0, kMinSegmentLength);
    const float delta = v1 - v0;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // Infinite slopes must stay out of the arithmetic, where they would produce infinite or NaN
    // coefficients. Skipping it leaves a, b and c at zero, which holds v0.
    if (m0 != kFloatInfinity && m1 != kFloatInfinity)
    {
        a = (m0 * dx + m1 * dx - 2.0f * delta) / (dx * dx * dx);
        b = (3.0f * delta - 2.0f * m0 * dx - m1 * dx) / (dx * dx);
        c = m0;
    }
    coeff[0] = a;
    coeff[1] = b;
    coeff[2] = c;
    coeff[3] = v0;
}

int32_t InternalWrapModeToScriptWrapMode(int32_t internalMode)
{
    // Cases 0, 1 and 2 are ping-pong, repeat and clamp; values not listed get the same answer as
    // clamp.
    switch (internalMode)
    {
    case 0: return 4;
    case 1: return 2;
    case 2: return 8;
    case 3: return 0;
    default: return 8;
    }
}

template <typename T>
KeyframeTpl<T>::KeyframeTpl(float time_, const T& value_)
    : time(time_), value(value_), inSlope(CurveComponents<T>::Zero()), outSlope(CurveComponents<T>::Zero())
{
}

template <typename T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    // The bounds are reversed infinities, so no time lies inside the range and the next lookup
    // misses. Index 0 remains usable as a search hint.
    index = 0;
    time = kFloatInfinity;
    timeEnd = -kFloatInfinity;
    for (T& c : coeff)
        c = CurveComponents<T>::Zero();
}

template <typename T>
bool AnimationCurveTpl<T>::Cache::IsValid() const
{
    return !(index == 0 && time == kFloatInfinity);
}

template <typename T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemoryLabel label)
    : m_Curve(label), m_PreInfinity(kInternalWrapModeClamp), m_PostInfinity(kInternalWrapModeClamp),
      m_RotationOrder(kDefaultCurveRotationOrder)
{
}

// Reaches the curve's own two caches only. A caller that passes its own cache to Evaluate has to
// invalidate that one itself after changing keys or wrap modes.
template <typename T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Returns the last key at or before t, or 0 when t precedes them all; the curve must have a key.
// Playback usually moves little between calls, so the hint's neighbours are tried before a binary
// search. With keys at 0, 1, 2 and so on, hint 4 and t = 6.5, keys 5 and 6 are passed, key 7 is
// later, and the answer is 6.
template <typename T>
int AnimationCurveTpl<T>::FindSegment(const Cache& cache, float t) const
{
    const int count = static_cast<int>(m_Curve.size());
    // The hint may be stale after keys were dropped without invalidation.
    const int hint = Min(Max(static_cast<int>(cache.index), 0), count - 1);

    if (t > m_Curve[hint].time)
    {
        for (int j = hint + 1; j <= hint + 3 && j < count; ++j)
        {
            if (t < m_Curve[j].time)
                return j - 1;
        }
    }
    else
    {
        for (int j = hint; j >= hint - 2 && j >= 0; --j)
        {
            if (t >= m_Curve[j].time)
                return j;
        }
    }

    // First key with time > t.
    int low = 0, high = count;
    // Keys before low are at or before t, and keys from high on are after it; the loop ends when
    // the two meet.
    while (low < high)
    {
        const int middle = (low + high) / 2;
        if (m_Curve[middle].time > t)
            high = middle;
        else
            low = middle + 1;
    }
    return Max(low - 1, 0);
}

// The offset moves the cached range into the caller's time while the cubic is built from the keys'
// own times. For keys at 0 and 2 that repeat, t = 5 wraps to 1 with offset 4, so the range is [4,
// 6) and u is 1.
template <typename T>
void AnimationCurveTpl<T>::FillCache(int lhs, float timeOffset, Cache& cache) const
{
    using C = CurveComponents<T>;
    // The last key has no right neighbour and is paired with itself. The range is then empty, so
    // the next call searches again.
    const int rhs = Min(lhs + 1, static_cast<int>(m_Curve.size()) - 1);
    const Keyframe& k0 = m_Curve[lhs];
    const Keyframe& k1 = m_Curve[rhs];

    cache.index = lhs;
    cache.time = k0.time + timeOffset;
    cache.timeEnd = k1.time + timeOffset;

    for (int i = 0; i < C::kCount; ++i)
    {
        float coeff[4];
        HermiteSegmentCoefficients(k0.time, C::Get(k0.value, i), C::Get(k0.outSlope, i), k1.time, C::Get(k1.value, i),
                                   C::Get(k1.inSlope, i), coeff);
        for (int j = 0; j < 4; ++j)
            C::Get(cache.coeff[j], i) = coeff[j];
    }
}

// Evaluates in Hermite basis form, leaving the caches untouched; needs at least one key. FillCache
// can shift a segment but not mirror it, which ping-pong needs.
template <typename T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    using C = CurveComponents<T>;
    const float begin = m_Curve[0].time;
    const float end = m_Curve.back().time;
    const int32_t mode = t >= end ? m_PostInfinity : m_PreInfinity;

    float time = t;
    if (t < begin || t >= end)
    {
        if (mode == kInternalWrapModeClamp)
            time = t < begin ? begin : end;
        else if (mode == kInternalWrapModePingPong)
            time = PingPongTime(t, begin, end);
        else
            time = RepeatTime(t, begin, end);
    }

    // A fresh cache supplies just the hint 0 for the search.
    Cache search;
    const int lhs = FindSegment(search, time);
    const int rhs = Min(lhs + 1, static_cast<int>(m_Curve.size()) - 1);
    const Keyframe& k0 = m_Curve[lhs];
    const Keyframe& k1 = m_Curve[rhs];

    const float length = k1.time - k0.time;
    const float dx = Max(length, kMinSegmentLength);
    // A zero length arises when the last key is paired with itself; s = 0 then yields that key's
    // value.
    const float s = length != 0.0f ? (time - k0.time) / length : 0.0f;
    const float s2 = s * s, s3 = s2 * s;

    T result = C::Zero();
    for (int i = 0; i < C::kCount; ++i)
    {
        const float m0 = C::Get(k0.outSlope, i);
        const float m1 = C::Get(k1.inSlope, i);
        const float v0 = C::Get(k0.value, i);
        const float v1 = C::Get(k1.value, i);
        if (m0 == kFloatInfinity || m1 == kFloatInfinity)
        {
            C::Get(result, i) = v0;
            continue;
        }
        // At s = 0.5 the weights are 0.5 for each value, 0.125 for dx * m0 and -0.125 for dx * m1.
        C::Get(result, i) = v0 * (2.0f * s3 - 3.0f * s2 + 1.0f) + dx * m0 * (s3 - 2.0f * s2 + s) +
                            v1 * (3.0f * s2 - 2.0f * s3) + dx * m1 * (s3 - s2);
    }
    return result;
}

template <typename T>
T AnimationCurveTpl<T>::Evaluate(float t, Cache* cache) const
{
    if (cache == nullptr)
        cache = &m_Cache;

    const size_t count = m_Curve.size();
    // Answered before the cache is consulted, so a single key never needs a segment.
    if (count == 1)
        return m_Curve[0].value;
    // An infinite time would meet an infinite cache bound in the cubic
    // (inf - inf) and no wrap has a place for it: it holds the end it lies
    // past, and NaN the first key.
    if (count > 1 && !IsFinite(t))
    {
        if (!IsFinite(m_Curve[0].time) || !IsFinite(m_Curve.back().time))
            return CurveComponents<T>::Zero();
        return t > 0.0f ? m_Curve.back().value : m_Curve[0].value;
    }
    if (cache->time <= t && t < cache->timeEnd)
        return EvaluateCubic<T>(*cache, t);
    if (count == 0)
        return CurveComponents<T>::Zero();

    const float begin = m_Curve[0].time;
    const float end = m_Curve.back().time;
    if (!IsFinite(begin) || !IsFinite(end))
        return CurveComponents<T>::Zero();

    // The last key's own time already counts as past the end. Under repeat it therefore yields the
    // first key's value.
    if (t >= end)
    {
        if (m_PostInfinity == kInternalWrapModeRepeat)
        {
            // Rounding in RepeatTime can land slightly outside the keys, so the result is held
            // between them.
            const float wrapped = Min(Max(begin, RepeatTime(t, begin, end)), end);
            FillCache(FindSegment(*cache, wrapped), t - wrapped, *cache);
        }
        else if (m_PostInfinity == kInternalWrapModeClamp)
        {
            // Holds the last value from the last key on.
            cache->index = static_cast<int32_t>(count - 1);
            cache->time = end;
            cache->timeEnd = kFloatInfinity;
            cache->coeff[0] = cache->coeff[1] = cache->coeff[2] = CurveComponents<T>::Zero();
            cache->coeff[3] = m_Curve.back().value;
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else if (t < begin)
    {
        if (m_PreInfinity == kInternalWrapModeRepeat)
        {
            const float wrapped = RepeatTime(t, begin, end);
            FillCache(FindSegment(*cache, wrapped), t - wrapped, *cache);
        }
        else if (m_PreInfinity == kInternalWrapModeClamp)
        {
            // Reaches back 1000 from this time only, so a much earlier time
            // refills rather than trusting the cache for ever.
            cache->index = 0;
            cache->time = t - 1000.0f;
            cache->timeEnd = begin;
            cache->coeff[0] = cache->coeff[1] = cache->coeff[2] = CurveComponents<T>::Zero();
            cache->coeff[3] = m_Curve[0].value;
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else
    {
        FillCache(FindSegment(*cache, t), 0.0f, *cache);
    }
    return EvaluateCubic<T>(*cache, t);
}

// The binary search finds the place that keeps the keys sorted, as FindSegment requires. With keys
// at 0, 1 and 3, a key at 2 goes in at index 2.
template <typename T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    // First key with time >= key.time.
    size_t low = 0, high = m_Curve.size();
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (m_Curve[middle].time < key.time)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_Curve.size() && m_Curve[low].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + low, key);
    return static_cast<int>(low);
}

template <typename T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    m_Curve.assign(first, last);
    InvalidateCache();
}

// The range is half-open and cut to the key count: with five keys, (3, 9) removes keys 3 and 4. An
// empty or reversed range removes nothing.
template <typename T>
void AnimationCurveTpl<T>::RemoveKeys(size_t first, size_t last)
{
    InvalidateCache();
    if (last > m_Curve.size())
        last = m_Curve.size();
    if (first >= last)
        return;
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
}

// Compacts in place; kept never passes i, so no unread key is overwritten. Slopes are not tested,
// because an infinite one marks a step.
template <typename T>
void AnimationCurveTpl<T>::RemoveNonFiniteKeys()
{
    using C = CurveComponents<T>;
    size_t kept = 0;
    for (size_t i = 0; i < m_Curve.size(); ++i)
    {
        bool finite = IsFinite(m_Curve[i].time);
        for (int c = 0; c < C::kCount; ++c)
            finite = finite && IsFinite(C::Get(m_Curve[i].value, c));
        if (finite)
            m_Curve[kept++] = m_Curve[i];
    }
    m_Curve.resize_initialized(kept);
}

// Slopes are value per time, so they shrink as time stretches: s = 2 turns time 3 with slope 4
// into time 6 with slope 2. The factor must be positive to keep the keys in order.
template <typename T>
void AnimationCurveTpl<T>::ScaleTime(float s)
{
    using C = CurveComponents<T>;
    for (Keyframe& key : m_Curve)
    {
        key.time *= s;
        for (int c = 0; c < C::kCount; ++c)
        {
            C::Get(key.inSlope, c) /= s;
            C::Get(key.outSlope, c) /= s;
        }
    }
    InvalidateCache();
}

// Equal slopes at both ends cancel the cubic and square terms, leaving a line: values 1 and 5 two
// units apart give slope 2. The first key's in-slope and the last key's out-slope stay as they
// were.
template <typename T>
void AnimationCurveTpl<T>::SetLinearTangents()
{
    using C = CurveComponents<T>;
    for (size_t i = 0; i + 1 < m_Curve.size(); ++i)
    {
        Keyframe& k0 = m_Curve[i];
        Keyframe& k1 = m_Curve[i + 1];
        const float dt = k1.time - k0.time;
        for (int c = 0; c < C::kCount; ++c)
        {
            const float slope = (C::Get(k1.value, c) - C::Get(k0.value, c)) / dt;
            C::Get(k0.outSlope, c) = slope;
            C::Get(k1.inSlope, c) = slope;
        }
    }
    InvalidateCache();
}

// The member templates are defined in this source file, so another value type needs its own
// CurveComponents and instantiations here.
template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
