/*
 * Feeds small blend nodes with hand-picked children to the weight functions and compares each
 * child's weight with a value worked out by hand. The one-dimensional, simple directional and
 * direct nodes run from tables of cases, while the two freeform kinds share a fixture that wires
 * up the precomputed pair terms they need. Most outputs are filled with -1 beforehand, so a child
 * the function skips is noticed. The cases concentrate on the edges: parameters outside the
 * children, coinciding children, zero input and totals of zero or above one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/Blend/BlendWeights.h"

using namespace gaitrix;

namespace
{
constexpr float kHalfPi = 1.57079633f;

// The size check is fatal and leaves this helper before the loop, so a short result is not indexed
// past its end. It does not stop the calling test, which goes on with its next case.
void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-5f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "child " << i;
}

TEST(BlendWeights, OneDimensionalNodesBlendTheTwoThresholdsAroundTheParameter)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    };
    // Between two thresholds the weights follow the distance to the opposite one: for {-1, 3} at 0
    // the first child gets (3 - 0) / 4 = 0.75. Outside the range the nearest end child takes the
    // full weight.
    const Case cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, -3.0f, {1, 0, 0}},
        {{0, 1, 2}, 7.0f, {0, 0, 1}},
        {{0, 1, 2}, 1.0f, {0, 1, 0}},
        {{0, 1, 1, 2}, 1.0f, {0, 1, 1, 0}}, // equal thresholds share: the sum is 2
        {{-1, 3}, 0.0f, {0.75f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        std::vector<float> t = c.thresholds;
        Blend1dDataConstant data{uint32_t(t.size()), t.data()};
        std::vector<float> weights(t.size(), -1.0f);
        ComputeBlend1dWeights(data, uint32_t(t.size()), c.x, weights.data());
        ExpectWeights(weights, c.weights);
    }
}

TEST(BlendWeights, SimpleDirectionalNodesSplitBetweenTheBracketingChildrenAndTheCentre)
{
    struct Case
    {
        std::vector<Vector2f> positions;
        Vector2f input;
        std::vector<float> weights;
    };
    const std::vector<Vector2f> cross = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> crossAndCentre = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}};
    // The input's share along a child's direction is that child's weight and the centre takes the
    // rest: 0.25 towards (1, 0) leaves 0.75. Input (2, 2) would give 2 and 2, so it is divided by
    // the sum of 4. With two children at the centre no weight is given out at all, and a single
    // child takes everything wherever the input lies.
    const Case cases[] = {
        {cross, {0.5f, 0.5f}, {0.5f, 0.5f, 0, 0}},
        {crossAndCentre, {0.25f, 0}, {0.25f, 0, 0, 0, 0.75f}},
        {crossAndCentre, {0, 0}, {0, 0, 0, 0, 1}},              // the centre takes a zero input
        {cross, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},          // no centre: shared
        {cross, {2, 2}, {0.5f, 0.5f, 0, 0}},                    // past the children: renormalised
        {{{1, 0}, {0, 0}, {0, 0}}, {0.5f, 0}, {0, 0, 0}},       // two centres
        {{{1, 0}}, {0.3f, 0.4f}, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.input.x << ", " << c.input.y);
        std::vector<Vector2f> p = c.positions;
        Blend2dDataConstant data{};
        data.m_ChildPositionCount = uint32_t(p.size());
        data.m_ChildPositionArray = p.data();
        std::vector<float> weights(p.size(), -1.0f);
        ComputeSimpleDirectionalWeights(data, uint32_t(p.size()), c.input.x, c.input.y, weights.data());
        ExpectWeights(weights, c.weights);
    }
}

// Two children with the pair terms their editor would compute, each the
// other's neighbour.
struct TwoChildBlend
{
    // The pair table is laid out with i + 2 j, so the vector from a to b sits at entry 2 and the
    // one from b to a at entry 1. Entries 0 and 3 pair a child with itself and stay zero. The
    // Cartesian test passes position offsets as pair vectors, the directional one passes angles in
    // x.
    TwoChildBlend(Vector2f a, Vector2f b, Vector2f pairAB, Vector2f pairBA, float factor)
    {
        positions = {a, b};
        magnitudes = {std::sqrt(a.x * a.x + a.y * a.y), std::sqrt(b.x * b.x + b.y * b.y)};
        pairVectors = {Vector2f(0, 0), pairBA, pairAB, Vector2f(0, 0)}; // (i, j) at i + 2 j
        factors = {0, factor, factor, 0};
        lists[0] = {1, &one};
        lists[1] = {1, &zero};
        data.m_ChildPositionCount = 2;
        data.m_ChildPositionArray = positions.data();
        data.m_ChildMagnitudeCount = 2;
        data.m_ChildMagnitudeArray = magnitudes.data();
        data.m_ChildPairVectorCount = 4;
        data.m_ChildPairVectorArray = pairVectors.data();
        data.m_ChildPairAvgMagInvCount = 4;
        data.m_ChildPairAvgMagInvArray = factors.data();
        data.m_ChildNeighborListCount = 2;
        data.m_ChildNeighborListArray = lists;
    }
    // The constant points into this object's own vectors and members, so a copy would still refer
    // to the source object and dangle once that is gone.
    TwoChildBlend(const TwoChildBlend&) = delete;

    std::vector<float> Cartesian(float x, float y)
    {
        std::vector<float> weights(2, -1.0f);
        ComputeFreeformCartesianWeights(data, 2, x, y, samples, weights.data());
        return weights;
    }
    std::vector<float> Directional(float x, float y)
    {
        std::vector<float> weights(2, -1.0f);
        ComputeFreeformDirectionalWeights(data, 2, x, y, samples, weights.data());
        return weights;
    }

    std::vector<Vector2f> positions;
    std::vector<float> magnitudes;
    std::vector<Vector2f> pairVectors;
    std::vector<float> factors;
    uint32_t zero = 0;
    uint32_t one = 1;
    MotionNeighborList lists[2];
    Blend2dDataConstant data{};
    // Working space handed to both freeform functions, one entry per child.
    Vector2f samples[2];
};

TEST(BlendWeights, FreeformCartesianNodesNormaliseTheirBandsAndNeverDivideByZero)
{
    // The children are 1 apart with factor 1, so each weight falls linearly with the distance
    // travelled towards the other child: at x = 0.25 the weights are 0.75 and 0.25.
    TwoChildBlend line({0, 0}, {1, 0}, {1, 0}, {-1, 0}, 1.0f);
    ExpectWeights(line.Cartesian(0.25f, 0), {0.75f, 0.25f});
    ExpectWeights(line.Cartesian(3.0f, 0), {0, 1});

    // With factor 10 each band has dropped to 1 - 0.5 x 10 = -4 at the midpoint and clamps to
    // zero, so there is no sum to divide by. The tolerance of zero demands exact zeros, and a NaN
    // would fail the comparison too.
    TwoChildBlend excluding({0, 0}, {1, 0}, {1, 0}, {-1, 0}, 10.0f); // every band misses x = 0.5
    const std::vector<float> weights = excluding.Cartesian(0.5f, 0);
    ExpectWeights(weights, {0, 0}, 0.0f);
}

TEST(BlendWeights, FreeformDirectionalNodesBlendByAngle)
{
    // The pair vectors hold the signed angle between the children, a quarter turn. Input (0, 2)
    // lies past the second child but in its direction, so that child takes everything. Zero input
    // is shared equally here, whereas the Cartesian node above leaves zeros when nothing is
    // selected.
    TwoChildBlend quarter({1, 0}, {0, 1}, {kHalfPi, 0}, {-kHalfPi, 0}, 1.0f);
    ExpectWeights(quarter.Directional(1, 0), {1, 0});
    ExpectWeights(quarter.Directional(0, 2), {0, 1});
    ExpectWeights(quarter.Directional(0.70710678f, 0.70710678f), {0.5f, 0.5f});
    ExpectWeights(quarter.Directional(0, 0), {0.5f, 0.5f}); // nothing selected: shared
}

TEST(BlendWeights, DirectNodesTakeTheirParametersNormalisedPastOne)
{
    struct Case
    {
        bool normalised;
        std::vector<float> values, weights;
    };
    // Normalising divides only when the total exceeds 1: 0.8 + 0.6 = 1.4 gives 0.8 / 1.4 =
    // 0.571428, while 0.3 + 0.5 stays as it is. Negative values come out as zero but still lower
    // the total: -0.5 + 2 = 1.5 gives 2 / 1.5, and -0.5 + 1.25 = 0.75 causes no division. A weight
    // can therefore end up above 1.
    const Case cases[] = {
        {true, {0.8f, 0.6f}, {0.571428f, 0.428571f}},
        {false, {0.8f, 0.6f}, {0.8f, 0.6f}},
        {true, {0.3f, 0.5f}, {0.3f, 0.5f}},
        {true, {-0.5f, 2.0f}, {0, 2.0f / 1.5f}},   // the total counts the negative value
        {true, {-0.5f, 1.25f}, {0, 1.25f}},       // which can keep it at 1 or below
    };
    for (const Case& c : cases)
    {
        BlendDirectDataConstant data{};
        data.m_NormalizedBlendValues = c.normalised;
        std::vector<float> weights(c.values.size());
        ComputeDirectWeights(data, uint32_t(c.values.size()), c.values.data(), weights.data());
        ExpectWeights(weights, c.weights);
    }
}
} // namespace
