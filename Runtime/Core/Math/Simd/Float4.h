/*
 * Offers one set of free functions over four-lane value types, defined twice with matching names
 * and signatures, so a caller in simd:: compiles unchanged on either path. With SSE2, simd::Float4
 * wraps a register and is a different type from simd::scalar::Float4; elsewhere the
 * using-directive makes them one. Values enter through the loads, sets and splats, pass by value
 * through the arithmetic and leave through the stores, while comparisons make masks for Select,
 * And, Or and MoveMask. The combine helpers and the plain Store3 at the end build on whichever set
 * is in force, so an operation added to one set is needed in the other too.
 */
#pragma once
// Four-lane float and int arithmetic for the matrix, vertex and particle
// kernels: SSE2 where the compiler targets it, plain lanes elsewhere. The
// plain lanes are always compiled (simd::scalar) so tests can hold the two
// paths to the same results. Division and square root are exact (IEEE), no
// estimates; masks are all-one or all-zero bits per lane.
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace simd
{
namespace scalar
{
struct Float4
{
    float lane[4];
};
// Lanes are signed for comparison, conversion and the arithmetic shift; the other integer
// operations go through unsigned words in MapInt.
struct Int4
{
    int32_t lane[4];
};

namespace detail
{
// memcpy reads the bits without the aliasing violation of a pointer cast: 1.0f gives 0x3F800000.
inline uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}
inline float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}
// A set mask is a NaN when read as a float, so test masks by their bits; comparing one with itself
// using == gives false.
inline float Mask(bool b) { return FromBits(b ? 0xFFFFFFFFu : 0u); }
template <class Op>
inline Float4 Map(Float4 a, Float4 b, Op op)
{
    return {{op(a.lane[0], b.lane[0]), op(a.lane[1], b.lane[1]), op(a.lane[2], b.lane[2]), op(a.lane[3], b.lane[3])}};
}
// Signed overflow is undefined in C++, so op sees unsigned words: INT32_MAX + 1 wraps to
// 0x80000000, which is stored as INT32_MIN.
template <class Op>
inline Int4 MapInt(Int4 a, Int4 b, Op op)
{
    Int4 r;
    for (int i = 0; i < 4; ++i)
        r.lane[i] = static_cast<int32_t>(op(static_cast<uint32_t>(a.lane[i]), static_cast<uint32_t>(b.lane[i])));
    return r;
}
} // namespace detail

// Needs no 16-byte alignment, but all 16 bytes at p must be readable even if fewer lanes are used.
inline Float4 Load(const float* p)
{
    Float4 r;
    std::memcpy(r.lane, p, sizeof(r.lane));
    return r;
}
inline void Store(float* p, Float4 a) { std::memcpy(p, a.lane, sizeof(a.lane)); }
inline Float4 Add(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return x + y; }); }
inline Float4 Sub(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return x - y; }); }
inline Float4 Mul(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return x * y; }); }
inline Float4 Div(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return x / y; }); }
// As the SSE forms: the second operand when either is NaN.
inline Float4 Min(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return x < y ? x : y; }); }
// Operand order matters for NaN: Max(NaN, 0) is 0 but Max(0, NaN) is NaN, so a bound that should
// replace NaN goes second.
inline Float4 Max(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return x > y ? x : y; }); }
inline Float4 Sqrt(Float4 a) { return {{std::sqrt(a.lane[0]), std::sqrt(a.lane[1]), std::sqrt(a.lane[2]), std::sqrt(a.lane[3])}}; }
inline Float4 Set(float a, float b, float c, float d) { return {{a, b, c, d}}; }
// The low (or high) two lanes of a, then those of b: two pairs moved as one.
inline Float4 LowHalves(Float4 a, Float4 b) { return {{a.lane[0], a.lane[1], b.lane[0], b.lane[1]}}; }
// From (0, 1, 2, 3) and (4, 5, 6, 7) this gives (2, 3, 6, 7).
inline Float4 HighHalves(Float4 a, Float4 b) { return {{a.lane[2], a.lane[3], b.lane[2], b.lane[3]}}; }
inline Float4 Splat(float a) { return {{a, a, a, a}}; }
// kLane must be 0 to 3; it is a template argument because the SSE shuffle takes its selector as a
// compile-time constant.
template <int kLane>
inline Float4 Splat(Float4 a) { return {{a.lane[kLane], a.lane[kLane], a.lane[kLane], a.lane[kLane]}}; }
inline void Transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
    Float4* rows[4] = {&r0, &r1, &r2, &r3};
    // Starting j at i + 1 swaps each off-diagonal pair once; visiting both (i, j) and (j, i) would
    // undo the swap.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
        {
            const float t = rows[i]->lane[j];
            rows[i]->lane[j] = rows[j]->lane[i];
            rows[j]->lane[i] = t;
        }
}

// A NaN on either side gives a clear mask in this and the next four comparisons, so the complement
// of CmpLt is not CmpGe.
inline Float4 CmpLt(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return detail::Mask(x < y); }); }
inline Float4 CmpLe(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return detail::Mask(x <= y); }); }
inline Float4 CmpGt(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return detail::Mask(x > y); }); }
inline Float4 CmpGe(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return detail::Mask(x >= y); }); }
// Compares values, not bits: +0 equals -0, and NaN does not equal itself.
inline Float4 CmpEq(Float4 a, Float4 b) { return detail::Map(a, b, [](float x, float y) { return detail::Mask(x == y); }); }
// Works on the bits, so masks combine, and a mask with a value keeps the value or gives +0.
inline Float4 And(Float4 a, Float4 b)
{
    return detail::Map(a, b, [](float x, float y) { return detail::FromBits(detail::Bits(x) & detail::Bits(y)); });
}
inline Float4 Or(Float4 a, Float4 b)
{
    return detail::Map(a, b, [](float x, float y) { return detail::FromBits(detail::Bits(x) | detail::Bits(y)); });
}
// Lane from a where the mask is set, else from b.
inline Float4 Select(Float4 mask, Float4 a, Float4 b)
{
    // Any set bit picks the whole lane from a here, while the SSE form blends bit by bit. The two
    // agree only for all-one or all-zero mask lanes.
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.lane[i] = detail::Bits(mask.lane[i]) != 0 ? a.lane[i] : b.lane[i];
    return r;
}
// A bit per lane, lane 0 in bit 0, from each mask lane's sign bit.
inline int MoveMask(Float4 mask)
{
    // Set masks in lanes 0 and 2 give 1 + 4 = 5, and four set lanes give 15. Ordinary negative
    // values, -0 included, also count as set.
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<int>(detail::Bits(mask.lane[i]) >> 31) << i;
    return bits;
}

inline Int4 LoadInt(const int32_t* p)
{
    Int4 r;
    std::memcpy(r.lane, p, sizeof(r.lane));
    return r;
}
inline void StoreInt(int32_t* p, Int4 a) { std::memcpy(p, a.lane, sizeof(a.lane)); }
inline Int4 SplatInt(int32_t a) { return {{a, a, a, a}}; }
inline Int4 SetInt(int32_t a, int32_t b, int32_t c, int32_t d) { return {{a, b, c, d}}; }
// Modulo 2^32, as unsigned words.
inline Int4 AddInt(Int4 a, Int4 b) { return detail::MapInt(a, b, [](uint32_t x, uint32_t y) { return x + y; }); }
inline Int4 SubInt(Int4 a, Int4 b) { return detail::MapInt(a, b, [](uint32_t x, uint32_t y) { return x - y; }); }
inline Int4 AndInt(Int4 a, Int4 b) { return detail::MapInt(a, b, [](uint32_t x, uint32_t y) { return x & y; }); }
inline Int4 OrInt(Int4 a, Int4 b) { return detail::MapInt(a, b, [](uint32_t x, uint32_t y) { return x | y; }); }
inline Int4 XorInt(Int4 a, Int4 b) { return detail::MapInt(a, b, [](uint32_t x, uint32_t y) { return x ^ y; }); }
// kBits must stay in 0 to 31 for all three shifts: a C++ shift by 32 or more is undefined, while
// the SSE2 instructions define a result.
template <int kBits>
inline Int4 ShiftLeft(Int4 a)
{
    return detail::MapInt(a, a, [](uint32_t x, uint32_t) { return x << kBits; });
}
// Logical: zeros come in.
template <int kBits>
inline Int4 ShiftRight(Int4 a)
{
    return detail::MapInt(a, a, [](uint32_t x, uint32_t) { return x >> kBits; });
}
// Arithmetic: the sign comes in.
template <int kBits>
inline Int4 ShiftRightArithmetic(Int4 a)
{
    // Rounds toward minus infinity, unlike division: -5 shifted by 1 gives -3, where -5 / 2 gives
    // -2.
    Int4 r;
    for (int i = 0; i < 4; ++i)
        r.lane[i] = a.lane[i] >> kBits;
    return r;
}
// A true lane is -1, all bits set, so AsFloat turns the result into a mask for Select.
inline Int4 CmpGtInt(Int4 a, Int4 b)
{
    Int4 r;
    for (int i = 0; i < 4; ++i)
        r.lane[i] = a.lane[i] > b.lane[i] ? -1 : 0;
    return r;
}
// Integers beyond 2^24 in magnitude may round: 16777217 becomes 16777216.
inline Float4 IntToFloat(Int4 a)
{
    return {{static_cast<float>(a.lane[0]), static_cast<float>(a.lane[1]), static_cast<float>(a.lane[2]), static_cast<float>(a.lane[3])}};
}
// Toward zero; lanes outside the int range give INT32_MIN, as cvttps does.
inline Int4 FloatToIntTruncate(Float4 a)
{
    Int4 r;
    for (int i = 0; i < 4; ++i)
    {
        // The range test comes before the cast, which is undefined out of range. NaN fails both
        // comparisons and gives INT32_MIN. The upper bound is exclusive because 2^31 is a float
        // but INT32_MAX is not.
        const float f = a.lane[i];
        r.lane[i] = (f >= -2147483648.0f && f < 2147483648.0f) ? static_cast<int32_t>(f) : INT32_MIN;
    }
    return r;
}
inline float GetLane0(Float4 a) { return a.lane[0]; }
// Keeps the bits and converts nothing: integer 1 becomes a tiny denormal, not 1.0f, which is what
// IntToFloat gives.
inline Float4 AsFloat(Int4 a)
{
    Float4 r;
    std::memcpy(r.lane, a.lane, sizeof(r.lane));
    return r;
}
inline Int4 AsInt(Float4 a)
{
    Int4 r;
    std::memcpy(r.lane, a.lane, sizeof(r.lane));
    return r;
}
} // namespace scalar

#if defined(__SSE2__)
// Lanes cannot be indexed portably here; read them through Store, GetLane0 or MoveMask.
struct Float4
{
    __m128 v;
};
struct Int4
{
    __m128i v;
};
// The unaligned load and store match the plain versions, so callers owe no 16-byte alignment.
inline Float4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, Float4 a) { _mm_storeu_ps(p, a.v); }
inline Float4 Add(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 Sub(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Float4 Mul(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Float4 Div(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline Float4 Min(Float4 a, Float4 b) { return {_mm_min_ps(a.v, b.v)}; }
inline Float4 Max(Float4 a, Float4 b) { return {_mm_max_ps(a.v, b.v)}; }
inline Float4 Sqrt(Float4 a) { return {_mm_sqrt_ps(a.v)}; }
// Lanes from registers: no round trip through memory, whose four scalar
// stores a vector load could not take from the store buffer.
inline Float4 Set(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
inline Float4 LowHalves(Float4 a, Float4 b) { return {_mm_movelh_ps(a.v, b.v)}; }
// _mm_movehl_ps puts the high pair of its second argument in the low lanes, hence b before a.
inline Float4 HighHalves(Float4 a, Float4 b) { return {_mm_movehl_ps(b.v, a.v)}; }
inline Float4 Splat(float a) { return {_mm_set1_ps(a)}; }
template <int kLane>
inline Float4 Splat(Float4 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(kLane, kLane, kLane, kLane))}; }
// The 4 x 4 transpose of four rows.
inline void Transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3) { _MM_TRANSPOSE4_PS(r0.v, r1.v, r2.v, r3.v); }

inline Float4 CmpLt(Float4 a, Float4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline Float4 CmpLe(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline Float4 CmpGt(Float4 a, Float4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline Float4 CmpGe(Float4 a, Float4 b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline Float4 CmpEq(Float4 a, Float4 b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline Float4 And(Float4 a, Float4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline Float4 Or(Float4 a, Float4 b) { return {_mm_or_ps(a.v, b.v)}; }
// _mm_andnot_ps complements its first argument, so the mask must come first there. SSE2 has no
// blend instruction.
inline Float4 Select(Float4 mask, Float4 a, Float4 b) { return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))}; }
inline int MoveMask(Float4 mask) { return _mm_movemask_ps(mask.v); }

inline Int4 LoadInt(const int32_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline void StoreInt(int32_t* p, Int4 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v); }
inline Int4 SplatInt(int32_t a) { return {_mm_set1_epi32(a)}; }
// The setr form takes lane 0 first, as the plain version does; _mm_set_epi32 would reverse the
// lanes.
inline Int4 SetInt(int32_t a, int32_t b, int32_t c, int32_t d) { return {_mm_setr_epi32(a, b, c, d)}; }
inline Int4 AddInt(Int4 a, Int4 b) { return {_mm_add_epi32(a.v, b.v)}; }
inline Int4 SubInt(Int4 a, Int4 b) { return {_mm_sub_epi32(a.v, b.v)}; }
inline Int4 AndInt(Int4 a, Int4 b) { return {_mm_and_si128(a.v, b.v)}; }
inline Int4 OrInt(Int4 a, Int4 b) { return {_mm_or_si128(a.v, b.v)}; }
inline Int4 XorInt(Int4 a, Int4 b) { return {_mm_xor_si128(a.v, b.v)}; }
template <int kBits>
inline Int4 ShiftLeft(Int4 a) { return {_mm_slli_epi32(a.v, kBits)}; }
template <int kBits>
inline Int4 ShiftRight(Int4 a) { return {_mm_srli_epi32(a.v, kBits)}; }
template <int kBits>
inline Int4 ShiftRightArithmetic(Int4 a) { return {_mm_srai_epi32(a.v, kBits)}; }
inline Int4 CmpGtInt(Int4 a, Int4 b) { return {_mm_cmpgt_epi32(a.v, b.v)}; }
inline Float4 IntToFloat(Int4 a) { return {_mm_cvtepi32_ps(a.v)}; }
// The truncating conversion ignores the current rounding mode, so 2.7 gives 2 and -2.7 gives -2.
inline Int4 FloatToIntTruncate(Float4 a) { return {_mm_cvttps_epi32(a.v)}; }
inline float GetLane0(Float4 a) { return _mm_cvtss_f32(a.v); }
inline Float4 AsFloat(Int4 a) { return {_mm_castsi128_ps(a.v)}; }
inline Int4 AsInt(Float4 a) { return {_mm_castps_si128(a.v)}; }
#else
using namespace scalar;
#endif

// Exactly the first three lanes, for stores that must not pass a field's end.
#if defined(__SSE2__)
// Lanes 0-1, then lane 2, straight from the register.
inline void Store3(void* p, Float4 a)
{
    // Eight bytes, then four: movehl brings lane 2 down to lane 0, the only lane _mm_store_ss
    // writes. Nothing past byte 12 is touched.
    _mm_storel_pi(static_cast<__m64*>(p), a.v);
    _mm_store_ss(static_cast<float*>(p) + 2, _mm_movehl_ps(a.v, a.v));
}
#else
inline void Store3(void* p, Float4 a)
{
    // Store writes 16 bytes, so it goes to a local array and only 12 are copied on.
    float lanes[4];
    Store(lanes, a);
    std::memcpy(p, lanes, 3 * sizeof(float));
}
#endif

// c0 * x + c1 * y + c2 * z (+ c3): the accumulation order of the matrix products.
inline Float4 Combine3(const Float4 (&c)[4], Float4 v)
{
    // Float addition is not associative, so regrouping these sums could change the last bits
    // against code using the same order. Lane 3 of v is not read.
    return Add(Add(Mul(c[0], Splat<0>(v)), Mul(c[1], Splat<1>(v))), Mul(c[2], Splat<2>(v)));
}
// Uses lane 3 of v as the weight of c[3], so a lane of 0 drops the translation of an affine
// matrix.
inline Float4 Combine4(const Float4 (&c)[4], Float4 v) { return Add(Combine3(c, v), Mul(c[3], Splat<3>(v))); }
// Takes w as 1 whatever lane 3 of v holds, and saves the multiply.
inline Float4 CombinePoint(const Float4 (&c)[4], Float4 v) { return Add(Combine3(c, v), c[3]); }
} // namespace simd
