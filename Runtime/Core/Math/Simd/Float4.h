#pragma once
// Four-lane float arithmetic for the matrix and vertex kernels: SSE2 where the
// compiler targets it, plain lanes elsewhere. Only what the kernels use.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace simd
{
#if defined(__SSE2__)
struct Float4
{
    __m128 v;
};
inline Float4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, Float4 a) { _mm_storeu_ps(p, a.v); }
inline Float4 Add(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 Mul(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
// Lanes from registers: no round trip through memory, whose four scalar
// stores a vector load could not take from the store buffer.
inline Float4 Set(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
template <int kLane>
inline Float4 Splat(Float4 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(kLane, kLane, kLane, kLane))}; }
// The 4 x 4 transpose of four rows.
inline void Transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3) { _MM_TRANSPOSE4_PS(r0.v, r1.v, r2.v, r3.v); }
#else
struct Float4
{
    float lane[4];
};
inline Float4 Load(const float* p)
{
    Float4 r;
    std::memcpy(r.lane, p, sizeof(r.lane));
    return r;
}
inline void Store(float* p, Float4 a) { std::memcpy(p, a.lane, sizeof(a.lane)); }
inline Float4 Add(Float4 a, Float4 b) { return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2], a.lane[3] + b.lane[3]}}; }
inline Float4 Mul(Float4 a, Float4 b) { return {{a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2], a.lane[3] * b.lane[3]}}; }
inline Float4 Set(float a, float b, float c, float d) { return {{a, b, c, d}}; }
template <int kLane>
inline Float4 Splat(Float4 a) { return {{a.lane[kLane], a.lane[kLane], a.lane[kLane], a.lane[kLane]}}; }
inline void Transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
    Float4* rows[4] = {&r0, &r1, &r2, &r3};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
        {
            const float t = rows[i]->lane[j];
            rows[i]->lane[j] = rows[j]->lane[i];
            rows[j]->lane[i] = t;
        }
}
#endif

// Exactly the first three lanes, for stores that must not pass a field's end.
#if defined(__SSE2__)
// Lanes 0-1, then lane 2, straight from the register.
inline void Store3(void* p, Float4 a)
{
    _mm_storel_pi(static_cast<__m64*>(p), a.v);
    _mm_store_ss(static_cast<float*>(p) + 2, _mm_movehl_ps(a.v, a.v));
}
#else
inline void Store3(void* p, Float4 a)
{
    float lanes[4];
    Store(lanes, a);
    std::memcpy(p, lanes, 3 * sizeof(float));
}
#endif

// c0 * x + c1 * y + c2 * z (+ c3): the accumulation order of the matrix products.
inline Float4 Combine3(const Float4 (&c)[4], Float4 v)
{
    return Add(Add(Mul(c[0], Splat<0>(v)), Mul(c[1], Splat<1>(v))), Mul(c[2], Splat<2>(v)));
}
inline Float4 Combine4(const Float4 (&c)[4], Float4 v) { return Add(Combine3(c, v), Mul(c[3], Splat<3>(v))); }
inline Float4 CombinePoint(const Float4 (&c)[4], Float4 v) { return Add(Combine3(c, v), c[3]); }
} // namespace simd
