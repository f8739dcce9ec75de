#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// Wrap modes as a curve stores them. Any other stored value repeats without
// the evaluation cache.
enum InternalWrapMode : int32_t
{
    kInternalWrapModePingPong = 0,
    kInternalWrapModeRepeat = 1,
    kInternalWrapModeClamp = 2,
};

// The rotation order a new curve has.
constexpr int32_t kDefaultCurveRotationOrder = 4;

// The value scripts see for a stored wrap mode: 0 -> 4, 1 -> 2, 2 -> 8,
// 3 -> 0, anything else -> 8.
int32_t InternalWrapModeToScriptWrapMode(int32_t internalMode);

// The cubic a, b, c, d (value = d + u(c + u(b + u a)), u from t0) of one
// channel's segment between two keys: spans under 1e-4 count as 1e-4, and an
// out- or in-slope of +infinity makes the segment the constant v0.
void HermiteSegmentCoefficients(float t0, float v0, float m0, float t1, float v1, float m1, float coeff[4]);

template <typename T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope; // +infinity on either side of a segment makes it a step

    KeyframeTpl() = default;
    // Zero slopes.
    KeyframeTpl(float time_, const T& value_);
    KeyframeTpl(float time_, const T& value_, const T& inSlope_, const T& outSlope_)
        : time(time_), value(value_), inSlope(inSlope_), outSlope(outSlope_)
    {
    }
};

// A curve of keys sorted by time, no two at one time, evaluated as cubic
// Hermite segments. Evaluation fills a cache with the current segment's
// coefficients, so evaluating a curve is not thread-safe unless each thread
// passes its own cache.
template <typename T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using KeyframeContainer = dynamic_array<Keyframe>;

    // One cubic segment in time [time, timeEnd): value = d + u(c + u(b + u a))
    // with u = t - time.
    struct Cache
    {
        int32_t index; // left key of the segment
        float time;
        float timeEnd;
        T coeff[4]; // a, b, c, d

        Cache() { Invalidate(); }
        void Invalidate();
        bool IsValid() const;
    };

    explicit AnimationCurveTpl(MemoryLabel label = kMemAnimation);

    // Evaluates at time t through cache, or the curve's first cache.
    T Evaluate(float t, Cache* cache = nullptr) const;

    // Inserts in time order and returns the index; a key at an existing time
    // returns -1 and changes nothing.
    int AddKey(const Keyframe& key);
    // Replaces all keys; the caller gives them sorted by time.
    void Assign(const Keyframe* first, const Keyframe* last);
    void RemoveKeys(size_t first, size_t last);
    // Drops keys whose time or value is not finite. Leaves the caches alone.
    void RemoveNonFiniteKeys();
    // Times times s, slopes divided by s.
    void ScaleTime(float s);
    // Each pair of neighbours gets the straight-line slope between them.
    void SetLinearTangents();
    void InvalidateCache();

    size_t GetKeyCount() const { return m_Curve.size(); }
    const Keyframe& GetKey(size_t index) const { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int32_t mode) { m_PreInfinity = mode; InvalidateCache(); }
    void SetPostInfinity(int32_t mode) { m_PostInfinity = mode; InvalidateCache(); }
    // The Euler rotation order the curve's values are meant in; kept, not used
    // by evaluation.
    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

    // The cache Evaluate uses when given none.
    Cache& GetFirstCache() const { return m_Cache; }
    // The second cache, for a caller that keeps evaluations apart from the
    // default one.
    Cache& GetSecondCache() const { return m_ClampCache; }

private:
    int FindSegment(const Cache& cache, float t) const;
    void FillCache(int lhs, float timeOffset, Cache& cache) const;
    T EvaluateWithoutCache(float t) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;
};

using Keyframe = KeyframeTpl<float>;
using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template struct KeyframeTpl<float>;
extern template struct KeyframeTpl<Vector3f>;
extern template struct KeyframeTpl<Quaternionf>;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
