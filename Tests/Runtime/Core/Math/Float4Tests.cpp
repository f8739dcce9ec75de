/*
 * Runs the same inputs through the simd operations and their simd::scalar counterparts and
 * requires equal lanes, mostly down to the bit. Results of either kind are copied into plain
 * arrays first, so one set of checks serves both. Many tests also hold the lanes to written-out
 * values, which catches a mistake shared by the two paths. Code that uses these operations can
 * then expect the same numbers whichever path is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Simd/Float4.h"

// Named: the batched build puts several suites in one translation unit.
namespace float4_tests
{
// The vector path and the plain lanes, held to the same bits.
struct Lanes
{
    float f[4];
};

template <class F4>
Lanes ToLanes(F4 v)
{
    Lanes l;
    // Copies the first 16 bytes of either vector type, so lane 0 has to be first in memory in
    // both.
    std::memcpy(l.f, &v, sizeof(l.f));
    return l;
}

// Comparing bits tells -0.0 from 0.0 and lets NaN patterns, such as a full comparison mask, equal
// themselves. A float == would do neither.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

void ExpectSameBits(const Lanes& a, const Lanes& b)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Bits(a.f[i]), Bits(b.f[i])) << "lane " << i;
}

// Lane 1 is equal in both arrays, which separates lt from le and gt from ge. Lanes 0 and 2 are
// smaller in kA, and lane 3 is larger.
const float kA[4] = {1.5f, -2.25f, 3.0e-8f, 7.0f};
const float kB[4] = {3.0f, -2.25f, 1.0e-3f, -0.5f};

TEST(Float4, FloatArithmeticMatchesPlainLanesBitForBit)
{
    namespace s = simd::scalar;
    const auto a = simd::Load(kA), b = simd::Load(kB);
    const auto sa = s::Load(kA), sb = s::Load(kB);
    ExpectSameBits(ToLanes(simd::Add(a, b)), ToLanes(s::Add(sa, sb)));
    ExpectSameBits(ToLanes(simd::Sub(a, b)), ToLanes(s::Sub(sa, sb)));
    ExpectSameBits(ToLanes(simd::Mul(a, b)), ToLanes(s::Mul(sa, sb)));
    ExpectSameBits(ToLanes(simd::Div(a, b)), ToLanes(s::Div(sa, sb)));
    ExpectSameBits(ToLanes(simd::Min(a, b)), ToLanes(s::Min(sa, sb)));
    ExpectSameBits(ToLanes(simd::Max(a, b)), ToLanes(s::Max(sa, sb)));
    // Squaring first keeps the root's input positive, as lane 1 of kA is -2.25.
    ExpectSameBits(ToLanes(simd::Sqrt(simd::Mul(a, a))), ToLanes(s::Sqrt(s::Mul(sa, sa))));
}

TEST(Float4, HalfMovesTakeTheLowOrHighPairOfEachOperandInOrder)
{
    namespace s = simd::scalar;
    const auto a = simd::Load(kA), b = simd::Load(kB);
    const auto sa = s::Load(kA), sb = s::Load(kB);
    const Lanes low = ToLanes(simd::LowHalves(a, b));
    const Lanes high = ToLanes(simd::HighHalves(a, b));
    ExpectSameBits(low, Lanes{{kA[0], kA[1], kB[0], kB[1]}});
    ExpectSameBits(high, Lanes{{kA[2], kA[3], kB[2], kB[3]}});
    ExpectSameBits(ToLanes(s::LowHalves(sa, sb)), low);
    ExpectSameBits(ToLanes(s::HighHalves(sa, sb)), high);
}

TEST(Float4, DivisionAndSquareRootAreExact)
{
    // Estimates would miss these by a few units in the last place.
    const Lanes q = ToLanes(simd::Div(simd::Set(1.0f, 2.0f, 10.0f, 1.0f), simd::Set(3.0f, 7.0f, 3.0f, 49.0f)));
    EXPECT_EQ(q.f[0], 1.0f / 3.0f);
    EXPECT_EQ(q.f[1], 2.0f / 7.0f);
    EXPECT_EQ(q.f[2], 10.0f / 3.0f);
    EXPECT_EQ(q.f[3], 1.0f / 49.0f);
    const Lanes r = ToLanes(simd::Sqrt(simd::Set(2.0f, 3.0f, 49.0f, 0.0f)));
    EXPECT_EQ(r.f[0], std::sqrt(2.0f));
    EXPECT_EQ(r.f[1], std::sqrt(3.0f));
    EXPECT_EQ(r.f[2], 7.0f);
    EXPECT_EQ(r.f[3], 0.0f);
}

TEST(Float4, ComparisonsGiveFullMasksAndSelectPicksPerLane)
{
    namespace s = simd::scalar;
    const auto a = simd::Load(kA), b = simd::Load(kB);
    const auto sa = s::Load(kA), sb = s::Load(kB);
    // Bit i of a mask stands for lane i, with lane 0 rightmost. For lt, 1.5 < 3 and 3e-8 < 1e-3
    // set bits 0 and 2, giving 0b0101; le adds the equal lane 1, giving 0b0111.
    struct Case
    {
        const char* name;
        int expected;
        int vector;
        int plain;
    } cases[] = {
        {"lt", 0b0101, simd::MoveMask(simd::CmpLt(a, b)), s::MoveMask(s::CmpLt(sa, sb))},
        {"le", 0b0111, simd::MoveMask(simd::CmpLe(a, b)), s::MoveMask(s::CmpLe(sa, sb))},
        {"gt", 0b1000, simd::MoveMask(simd::CmpGt(a, b)), s::MoveMask(s::CmpGt(sa, sb))},
        {"ge", 0b1010, simd::MoveMask(simd::CmpGe(a, b)), s::MoveMask(s::CmpGe(sa, sb))},
        {"eq", 0b0010, simd::MoveMask(simd::CmpEq(a, b)), s::MoveMask(s::CmpEq(sa, sb))},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.vector, c.expected) << c.name;
        EXPECT_EQ(c.plain, c.expected) << c.name;
    }
    // A true lane has all 32 bits set, which reads as NaN when taken as a float, so the mask is
    // checked through Bits.
    const Lanes mask = ToLanes(simd::CmpLt(a, b));
    EXPECT_EQ(Bits(mask.f[0]), 0xFFFFFFFFu);
    EXPECT_EQ(Bits(mask.f[1]), 0u);

    // Choosing a where a < b, and b elsewhere, gives the smaller value of each lane; lane 3 takes
    // -0.5 from b.
    const Lanes picked = ToLanes(simd::Select(simd::CmpLt(a, b), a, b));
    const Lanes plainPicked = ToLanes(s::Select(s::CmpLt(sa, sb), sa, sb));
    const float expected[4] = {1.5f, -2.25f, 3.0e-8f, -0.5f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(picked.f[i], expected[i]);
        EXPECT_EQ(plainPicked.f[i], expected[i]);
    }
}

// Taking the array by reference keeps its length in the type, so sizeof(out) is 16 bytes and not
// the size of a pointer.
template <class I4>
void StoreLanes(int32_t (&out)[4], I4 v)
{
    std::memcpy(out, &v, sizeof(out));
}

TEST(Float4, IntLanesWrapShiftAndConvertAsThePlainLanes)
{
    namespace s = simd::scalar;
    const int32_t x[4] = {-1, 0x7FFFFFFF, 123456789, -8};
    const int32_t y[4] = {1, 1, 0x0F0F0F0F, 3};
    const auto a = simd::LoadInt(x), b = simd::LoadInt(y);
    const auto sa = s::LoadInt(x), sb = s::LoadInt(y);
    // The check lambda reads both arrays by reference, so v and p must each be stored again before
    // every call to it.
    int32_t v[4], p[4];
    const auto check = [&](const char* name, const int32_t (&expected)[4]) {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(v[i], expected[i]) << name << " lane " << i;
            EXPECT_EQ(p[i], expected[i]) << name << " plain lane " << i;
        }
    };
    StoreLanes(v, simd::AddInt(a, b));
    StoreLanes(p, s::AddInt(sa, sb));
    // 0x7FFFFFFF + 1 has to wrap to INT32_MIN in both paths. In plain C++ int arithmetic that
    // overflow is undefined.
    check("add", {0, INT32_MIN, 123456789 + 0x0F0F0F0F, -5});
    StoreLanes(v, simd::XorInt(a, b));
    StoreLanes(p, s::XorInt(sa, sb));
    check("xor", {-2, 0x7FFFFFFE, 123456789 ^ 0x0F0F0F0F, -8 ^ 3});
    StoreLanes(v, simd::ShiftLeft<11>(a));
    StoreLanes(p, s::ShiftLeft<11>(sa));
    check("shl", {-2048, static_cast<int32_t>(0xFFFFF800u), static_cast<int32_t>(123456789u << 11), -16384});
    StoreLanes(v, simd::ShiftRight<19>(a));
    StoreLanes(p, s::ShiftRight<19>(sa));
    // This shift brings in zeros from the top, so -1 leaves its upper 13 bits, 0x1FFF. The
    // arithmetic shift below repeats the sign bit, so there -1 stays -1 and -8 becomes -2.
    check("shr", {0x1FFF, 0xFFF, 123456789 >> 19, static_cast<int32_t>(0xFFFFFFF8u >> 19)});
    StoreLanes(v, simd::ShiftRightArithmetic<2>(a));
    StoreLanes(p, s::ShiftRightArithmetic<2>(sa));
    check("sra", {-1, 0x1FFFFFFF, 123456789 >> 2, -2});
    StoreLanes(v, simd::CmpGtInt(a, b));
    StoreLanes(p, s::CmpGtInt(sa, sb));
    check("gt", {0, -1, 0, 0});

    // 3.0e9 lies above the int32 range. The expected INT32_MIN is what the x86 truncating
    // conversion returns for it, and the plain lanes must agree.
    const float f[4] = {-1.75f, 2.99f, 3.0e9f, -0.5f};
    StoreLanes(v, simd::FloatToIntTruncate(simd::Load(f)));
    StoreLanes(p, s::FloatToIntTruncate(s::Load(f)));
    check("truncate", {-1, 2, INT32_MIN, 0});

    const Lanes back = ToLanes(simd::IntToFloat(a));
    const Lanes plainBack = ToLanes(s::IntToFloat(sa));
    // 0x7FFFFFFF and 123456789 need more than the 24 significant bits of a float, so the bit
    // comparison also holds both paths to the same rounding.
    ExpectSameBits(back, plainBack);
    EXPECT_EQ(back.f[3], -8.0f);
}
} // namespace float4_tests
