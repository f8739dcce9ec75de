/*
 * Turns a blend-tree node's parameters into one weight per child. ComputeChildWeights picks the
 * function by the node's blend type; direct nodes are served by ComputeDirectWeights, which the
 * caller reaches on its own. The two freeform functions first express the input relative to each
 * child in `samples`, then let LowestBand cut each child's weight by its neighbours, and finally
 * normalise. Missing or short data ends in zero or untouched weights rather than a read past an
 * array.
 */
#include "Runtime/Animation/Gaitrix/Blend/BlendWeights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Gaitrix/Blend/BlendTreeScratch.h"

namespace gaitrix
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Starting score for the direction search. A score is never below minus the input's length, so for
// ordinary inputs the first child on a side replaces it.
constexpr float kNoCandidate = -100000.0f;

bool AtOrigin(const Vector2f& p) { return p.x == 0.0f && p.y == 0.0f; }
float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
float Length(const Vector2f& p) { return std::sqrt(Dot(p, p)); }

void SetAll(float* weights, uint32_t count, float value) { std::fill(weights, weights + count, value); }

// The freeform blends read n positions, n magnitudes, n neighbour lists and
// n x n pair terms; data that has fewer gives no child any weight.
bool HasFreeformData(const Blend2dDataConstant& data, uint32_t count, bool needsMagnitudes)
{
    // Computed in 64 bits because 65536 children squared would wrap to 0 in 32 bits and pass the
    // size checks.
    const uint64_t pairs = uint64_t(count) * count;
    return data.m_ChildPositionCount >= count && data.m_ChildPositionArray && data.m_ChildPairVectorCount >= pairs &&
           data.m_ChildPairVectorArray && data.m_ChildPairAvgMagInvCount >= pairs && data.m_ChildPairAvgMagInvArray &&
           data.m_ChildNeighborListCount >= count && data.m_ChildNeighborListArray &&
           (!needsMagnitudes || (data.m_ChildMagnitudeCount >= count && data.m_ChildMagnitudeArray));
}

// Child i's weight bounded by the band of each neighbour, from `w` down: 0
// once a band value is negative (the input lies outside it). `band` gives
// +infinity for a neighbour that bounds nothing.
template <class Band>
float LowestBand(const MotionNeighborList& list, uint32_t count, float w, Band band)
{
    // A child without a neighbour array keeps the starting weight w.
    const uint32_t* js = list.m_NeighborArray.Get();
    for (uint32_t n = 0; js != nullptr && n < list.m_NeighborCount; ++n)
    {
        // Neighbour indexes come from data; one outside the children would index past the
        // positions and pair terms.
        if (js[n] >= count)
            continue;
        const float v = band(js[n]);
        if (v < 0.0f)
            return 0.0f;
        w = std::min(w, v);
    }
    return w;
}

// Divides the weights by their sum; false, changing nothing, when it is not positive.
bool Normalise(float* weights, uint32_t count)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += weights[i];
    // Written as a negation so that a NaN sum is refused as well.
    if (!(sum > 0.0f))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        weights[i] /= sum;
    return true;
}
} // namespace

void ComputeBlend1dWeights(const Blend1dDataConstant& data, uint32_t count, float x, float* weights)
{
    const float* t = data.m_ChildThresholdArray.Get();
    // Children beyond the last threshold take no part and keep weight 0.
    const uint32_t n = t != nullptr ? std::min(count, data.m_ChildThresholdCount) : 0;
    SetAll(weights, count, 0.0f);
    if (n == 0)
        return;
    // Past either end the outermost child then gets the full weight instead of an extrapolated
    // one.
    x = std::clamp(x, t[0], t[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (x >= t[i])
        {
            if (i + 1 == n)
            {
                weights[i] = 1.0f;
                continue;
            }
            const float u = t[i + 1];
            // Falls from 1 at the child's own threshold to 0 at the next. With thresholds 0, 1, 3
            // and x 2, child 1 gets (2 - 3) / (1 - 3) = 0.5. Equal neighbours would divide by 0,
            // so they give 1 instead: thresholds 0, 1, 1 at x 1 yield 0, 1, 1.
            weights[i] = u < x ? 0.0f : (t[i] == u ? 1.0f : (x - u) / (t[i] - u));
        }
        else
        {
            if (i == 0)
            {
                weights[i] = 1.0f;
                continue;
            }
            const float u = t[i - 1];
            // The rising side, measured from the previous threshold: in the same example child 2
            // gets (2 - 1) / (3 - 1) = 0.5, and a child whose previous threshold is still above x
            // gets 0.
            weights[i] = x < u ? 0.0f : (t[i] == u ? 1.0f : (x - u) / (t[i] - u));
        }
    }
}

void ComputeSimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float x, float y, float* weights)
{
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    if (positions == nullptr || count == 0 || data.m_ChildPositionCount < count)
        return;
    SetAll(weights, count, 0.0f);
    if (count == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    // The zero input has no direction to bracket, so it is settled before the search. Here the
    // first child at the origin wins, even if there are several.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (AtOrigin(positions[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        SetAll(weights, count, 1.0f / float(count));
        return;
    }

    int32_t centre = -1;
    int32_t a = -1; // best match turning one way from the input
    int32_t b = -1; // and the other
    float bestA = kNoCandidate;
    float bestB = kNoCandidate;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = positions[i];
        if (AtOrigin(p))
        {
            if (centre != -1)
                return; // two centres: no child contributes
            centre = int32_t(i);
            continue;
        }
        // Only the child's direction counts in the search, so its position is scaled to unit
        // length. The origin was skipped above, which keeps the division valid.
        const float length = Length(p);
        const Vector2f d(p.x / length, p.y / length);
        // The input's length times the cosine of the angle between them: the largest value marks
        // the smallest angle. Ties keep the earlier child.
        const float s = d.x * x + d.y * y;
        const float cross = d.x * y - d.y * x;
        // Positive when the input lies counter-clockwise of the child. A child exactly in line
        // with the input has 0 and competes for b.
        if (cross > 0.0f)
        {
            if (s > bestA)
            {
                bestA = s;
                a = int32_t(i);
            }
        }
        else if (s > bestB)
        {
            bestB = s;
            b = int32_t(i);
        }
    }

    // If all children lie on one side of the input there is no pair, and the full weight goes on
    // to the centre or to everyone.
    float rest = 1.0f;
    if (a != -1 && b != -1)
    {
        const Vector2f& pa = positions[a];
        const Vector2f& pb = positions[b];
        const float det = pa.x * pb.y - pa.y * pb.x;
        // Solves input = wa * pa + wb * pb by Cramer's rule. For pa (1, 0), pb (0, 1) and input
        // (0.25, 0.5) this gives wa 0.25, wb 0.5 and a rest of 0.25.
        float wa = (pb.y * x - pb.x * y) / det;
        float wb = (pa.x * y - pa.y * x) / det;
        rest = 1.0f - wa - wb;
        // The input lies beyond the line between the two children. Input (1, 1) in the same
        // example gives 1 and 1, scaled back to 0.5 each.
        if (rest < 0.0f)
        {
            rest = 0.0f;
            const float sum = wa + wb;
            wa /= sum;
            wb /= sum;
        }
        else if (rest > 1.0f)
        {
            // Both children point away from the input: (1, -1) and (-1, -1) with input (0, 1)
            // solve to -0.5 each. Negative weights are dropped and the centre or all children take
            // over.
            rest = 1.0f;
            wa = 0.0f;
            wb = 0.0f;
        }
        weights[a] = wa;
        weights[b] = wb;
    }
    if (centre != -1)
    {
        weights[centre] = rest;
    }
    else
    {
        // Added on top, since a and b already hold their shares: 0.25 and 0.5 with a rest of 0.25
        // over two children become 0.375 and 0.625.
        for (uint32_t i = 0; i < count; ++i)
            weights[i] += rest / float(count);
    }
}

void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float x, float y, Vector2f* samples,
                                       float* weights)
{
    SetAll(weights, count, 0.0f);
    if (count == 0 || !HasFreeformData(data, count, true))
        return;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const float* magnitudes = data.m_ChildMagnitudeArray.Get();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairFactors = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbors = data.m_ChildNeighborListArray.Get();
    const Vector2f input(x, y);
    const bool inputAtOrigin = AtOrigin(input);
    const float g = Length(input);

    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = positions[i];
        // No angle exists when either point is the origin, and the division below would be by 0;
        // the angle is taken as 0 and only the magnitude difference is kept.
        if (inputAtOrigin || AtOrigin(p))
        {
            samples[i] = Vector2f(0.0f, g - magnitudes[i]);
            continue;
        }
        // Rounding can push the cosine slightly past 1, where acos returns NaN, so it is clamped
        // first.
        float angle = std::acos(std::clamp(Dot(p, input) / (g * Length(p)), -1.0f, 1.0f));
        // acos loses the side; the cross product restores it, positive for an input
        // counter-clockwise of the child.
        if (p.x * y - p.y * x < 0.0f)
            angle = -angle;
        samples[i] = Vector2f(angle, g - magnitudes[i]);
    }

    for (uint32_t i = 0; i < count; ++i)
    {
        // The starting weight already fades with the angle, from 1 when aligned to 0 when
        // opposite. With a pair vector of (pi/2, 0) and the input at 45 degrees it starts at 0.75,
        // and the band 1 - (pi/2 * pi/4) / (pi/2)^2 lowers it to 0.5.
        weights[i] = LowestBand(neighbors[i], count, 1.0f - std::fabs(samples[i].x) / kPi, [&](uint32_t j) {
            const size_t k = i + size_t(count) * j;
            float c = pairVectors[k].x;
            const float d = pairVectors[k].y;
            float a = samples[i].x;
            // Angles to the origin mean nothing, so these cases replace them. With child i there,
            // its own angle is 0 and the neighbour's only enters the divisor; with child j there,
            // the input's angle from i serves as the pair's. A zero pair angle cancels the angular
            // term, and an input at the origin counts as turned by the full pair angle.
            if (AtOrigin(positions[i]))
                c = samples[j].x;
            else if (AtOrigin(positions[j]))
                c = a;
            else if (c == 0.0f || inputAtOrigin)
                a = c;
            const float v = 1.0f - (d * samples[i].y * pairFactors[k] + c * a) / (c * c + d * d);
            return v <= 0.0f ? -1.0f : v; // a band value of 0 excludes too
        });
    }
    // Every child excluded: all share equally, so unlike the Cartesian blend this one still adds
    // up to 1.
    if (!Normalise(weights, count))
        SetAll(weights, count, 1.0f / float(count));
}

void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t count, float x, float y, Vector2f* samples,
                                     float* weights)
{
    SetAll(weights, count, 0.0f);
    if (count == 0 || !HasFreeformData(data, count, false))
        return;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairFactors = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbors = data.m_ChildNeighborListArray.Get();
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = Vector2f(x - positions[i].x, y - positions[i].y);

    for (uint32_t i = 0; i < count; ++i)
    {
        // Each band projects the input onto the line from the child to its neighbour. For child i
        // at (0, 0), pair vector (2, 0), factor 0.25 and input (0.5, 0), the band is 1 - 1 * 0.25
        // = 0.75. Starting at 1 keeps bands above 1, on the far side from the neighbour, from
        // raising the weight.
        weights[i] = LowestBand(neighbors[i], count, 1.0f, [&](uint32_t j) {
            const size_t k = i + size_t(count) * j;
            // A child listed as its own neighbour gets infinity, which the minimum ignores.
            return j == i ? std::numeric_limits<float>::infinity() : 1.0f - Dot(samples[i], pairVectors[k]) * pairFactors[k];
        });
    }
    // Every band excluding the input leaves all children at 0.
    Normalise(weights, count);
}

void ComputeDirectWeights(const BlendDirectDataConstant& data, uint32_t count, const float* values, float* weights)
{
    float total = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
    {
        const float value = values[j]; // values may be the weights themselves
        total += value;
        weights[j] = std::max(value, 0.0f);
    }
    // Only totals above 1 are scaled: values 1 and 3 become 0.25 and 0.75, while 0.2 and 0.3 stay
    // as they are and leave the node below full weight.
    if (total > 1.0f && data.m_NormalizedBlendValues)
    {
        for (uint32_t j = 0; j < count; ++j)
            weights[j] /= total;
    }
}
} // namespace gaitrix

namespace gaitrix
{
// True means the blend data was there, not that any child has weight: freeform data with too few
// entries still leaves all at 0. The freeform types write one sample per child, so scratch must
// have room for all the node's children.
bool ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* childWeights, float x, float y)
{
    const uint32_t count = node.m_ChildIndicesCount;
    if (node.m_BlendType == kBlend1d)
    {
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        if (data == nullptr)
            return false;
        ComputeBlend1dWeights(*data, count, x, childWeights);
        return true;
    }
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    if (data == nullptr)
        return false;
    switch (node.m_BlendType)
    {
    case kBlendSimpleDirectional:
        ComputeSimpleDirectionalWeights(*data, count, x, y, childWeights);
        return true;
    case kBlendFreeformDirectional:
        ComputeFreeformDirectionalWeights(*data, count, x, y, scratch.childSamples, childWeights);
        return true;
    case kBlendFreeformCartesian:
        ComputeFreeformCartesianWeights(*data, count, x, y, scratch.childSamples, childWeights);
        return true;
    // Direct nodes end here, or at the check above when they carry no two-dimensional data,
    // because their weights come from one parameter per child and not from x and y.
    default:
        return false;
    }
}
} // namespace gaitrix
