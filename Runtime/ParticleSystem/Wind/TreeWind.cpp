/*
 * Moves a wind towards a target direction and strength, adds random gusts and writes the result as
 * a block of output vectors. SetTarget only records where a change starts and when it ends;
 * Advance does the moving. A step runs gusts, direction, strength and phases in that order, and
 * the outputs come last because they read the results. In p, curves of ten consecutive entries,
 * addressed by their first index, are mixed with single values.
 */
#include "Runtime/ParticleSystem/Wind/TreeWind.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Below this a frequency curve gives no twitch (2^-23).
constexpr float kSmallestTwitchFrequency = 1.1920929e-7f;

// The shared gust generator: xorshift128 with a fixed seed.
struct GustGenerator
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
};
// Each draw advances the sequence for all winds, so the order in which they update decides which
// gusts each one gets.
GustGenerator s_Gusts;

// The share of a change done at `time`; `instant` when it starts and ends together.
double ChangeProgress(double time, double start, double end, double instant)
{
    if (start == end)
        return instant;
    return std::clamp((time - start) / (end - start), 0.0, 1.0);
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// The curve runs on 12 g - 6, so g = 0, 0.5 and 1 give about 0.0025, 0.5 and 0.9975; the ends are
// not quite reached.
double Logistic(double g) { return 1.0 / (1.0 + std::exp(-(6.0 * g - 6.0 * (1.0 - g)))); }
} // namespace

float DrawTreeWindGust()
{
    GustGenerator& g = s_Gusts;
    const uint32_t t = g.x ^ (g.x << 11);
    g.x = g.y;
    g.y = g.z;
    g.z = g.w;
    g.w = g.w ^ (g.w >> 19) ^ t ^ (t >> 8);
    // The factor is the next float above 2^-23, so the largest 23-bit value rounds to 1 and the
    // result covers 0 to 1 with both ends.
    return static_cast<float>(g.w & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u);
}

// Places a strength among a curve's ten samples, which lie a ninth apart: 0.25 gives x = 2.25, so
// entries 2 and 3 with weight 0.25. From 1 upwards both indices are 9, since entry 10 would lie
// past the curve.
TreeWindLevel TreeWindStrengthLevel(float strength)
{
    const float x = 9.0f * strength;
    const int lo = static_cast<int>(x);
    if (lo >= 9)
        return {9, 9, 0.0f};
    if (lo < 0)
        return {0, 0, 0.0f};
    return {lo, lo + 1, x - static_cast<float>(lo)};
}

float TreeWind::Level(int first, const TreeWindLevel& level) const { return (1.0f - level.c) * p[first + level.lo] + level.c * p[first + level.hi]; }

void TreeWind::SetTarget(const Vector3f& newDirection, float newStrength)
{
    const double now = lastUpdateTime;
    // Repeating the current target leaves a running change alone; a new one starts from the
    // direction reached so far.
    if (!(newDirection == targetDirection))
    {
        targetDirection = newDirection;
        // 0 for the same direction, 1 for the opposite one.
        const float e = 1.0f - (Dot(direction, newDirection) + 1.0f) * 0.5f;
        directionChangeStart = now;
        // A reversal takes the full p[1] and a tiny turn about half of it; a right angle has e =
        // 0.5 and takes 0.75 * p[1].
        directionChangeEnd = now + (p[1] * e + p[1] * 0.5f * (1.0f - e));
        startDirection = direction;
        middleDirection = NormalizedOrZero((direction + newDirection) * 0.5f);
    }
    if (newStrength != targetStrength)
    {
        const float f = std::fabs(newStrength - strength);
        strengthChangeStart = now;
        strengthChangeEnd = now + (p[0] * f + p[0] * 0.5f * (1.0f - f));
        strengthStart = strength;
        targetStrength = newStrength;
    }
}

float TreeWind::UpdateGusts(double time, double deltaTime)
{
    const bool mayStart = time > gustEnd || (time > gustRiseEnd && time < gustFallStart);
    // The generator is drawn from only when a gust may start. With p[326] = 5 and a positive step,
    // a gust starts when the draw is above about 0.95; a zero step compares 0 < 0 and starts none.
    if (mayStart && deltaTime * (1.0 - DrawTreeWindGust()) < p[326] * deltaTime * static_cast<double>(0.01f))
    {
        gustStart = time;
        gustStartValue = gust;
        double r = DrawTreeWindGust();
        gustTarget = std::min(p[327] * r + p[328] * (1.0 - r), 1.0 - strength);
        const double k = std::fabs(gustTarget - strength);
        const double base = p[0] * k + p[0] * 0.5 * (1.0 - k);
        const double scale = gustTarget > gust ? p[331] : p[332];
        r = DrawTreeWindGust();
        gustRiseEnd = time + scale * (base * r + 2.0 * base * (1.0 - r));
        r = DrawTreeWindGust();
        gustFallStart = gustRiseEnd + p[329] * r + p[330] * (1.0 - r);
        r = DrawTreeWindGust();
        gustEnd = gustFallStart + p[332] * (2.0 * base * r + 3.0 * base * (1.0 - r));
    }
    if (time < gustRiseEnd)
    {
        const double s = Logistic((time - gustStart) / (gustRiseEnd - gustStart));
        gust = static_cast<float>(gustTarget * s + gustStartValue * (1.0 - s));
    }
    else if (time > gustFallStart && gustEnd > 0.0 && gustEnd > gustFallStart)
    {
        const double g = (time - gustFallStart) / (gustEnd - gustFallStart);
        // This branch goes on after gustEnd: g grows past 1, the value drops below zero and the
        // clamp below holds gust at 0 until a new one starts.
        gust = static_cast<float>(gustTarget * (1.0 - (0.5 * g + 0.5 * Logistic(g))));
    }
    gust = std::clamp(gust, 0.0f, 1.0f);
    return gust;
}

Vector3f TreeWind::ComputeAnchor() const
{
    const Vector3f lifted = NormalizedOrZero(Vector3f(direction.x, direction.y + p[2], direction.z));
    return Vector3f(p[333], p[334], p[335]) + lifted * p[336] * p[3];
}

void TreeWind::Advance(bool evaluate, float time)
{
    const double now = time;
    const double dt = lastUpdateTime == -1.0 ? 0.0 : now - lastUpdateTime;
    // Recorded even when not evaluating, so that a wind updated while at rest resumes with one
    // ordinary step instead of the whole pause.
    lastUpdateTime = now;
    if (!evaluate)
    {
        Rest();
        return;
    }
    if (gustsEnabled)
        UpdateGusts(now, dt);

    // Half linear, half smoothstep, through the middle direction.
    const double a = ChangeProgress(now, directionChangeStart, directionChangeEnd, 1.0);
    // With a = 0.25, e is about 0.203, so the blend takes 0.594 of the start and 0.406 of the
    // middle direction.
    const float e = static_cast<float>(0.5 * a + 0.5 * a * a * (3.0 - 2.0 * a));
    const Vector3f blended = e < 0.5f ? startDirection * (1.0f - 2.0f * e) + middleDirection * (2.0f * e)
                                      : middleDirection * (1.0f - 2.0f * (e - 0.5f)) + targetDirection * (2.0f * (e - 0.5f));
    direction = NormalizedOrZero(blended);

    // An instant strength change never reaches its target.
    const float b = static_cast<float>(ChangeProgress(now, strengthChangeStart, strengthChangeEnd, 0.0));
    const float w = b * b * (3.0f - 2.0f * b);
    strength = targetStrength * w + strengthStart * (1.0f - w);

    const float effective = std::clamp(gust + strength, 0.0f, 1.0f);
    offsets[0] += static_cast<float>(dt * p[320] * direction.x * effective);
    offsets[1] += static_cast<float>(dt * p[320] * direction.y * effective);
    const TreeWindLevel level = TreeWindStrengthLevel(effective);
    for (int m = 0; m < kTreeWindPhaseCount; ++m)
    {
        phaseIncrements[m] = static_cast<float>(dt * Level(4 + 10 * m, level));
        // Adding the step's share keeps a phase continuous when the strength changes its rate;
        // total time multiplied by the rate would jump.
        phases[m] += phaseIncrements[m];
    }
    FillOutputs(effective, level);
}

// Writes outputs alone, so phases, offsets and gust carry on from their last values when
// evaluation resumes.
void TreeWind::Rest()
{
    // The components the evaluation writes, at rest; the rest keep theirs.
    Vector4f* o = outputs;
    o[0] = Vector4f(1, 0, 0, 0);
    o[1] = Vector4f(0, 0, 1, 1);
    o[2] = o[3] = o[9] = o[12] = Vector4f(0, 0, 0, 0);
    for (int i : {4, 7})
        o[i].x = o[i].y = 0.0f;
    for (int i : {5, 6, 8, 10, 11, 13})
        o[i].x = o[i].y = o[i].z = 0.0f;
    // Has to follow the loop above, which clears both z values.
    o[8].z = o[11].z = 1.0f;
    o[14] = Vector4f(0, 0, 0, 1);
}

void TreeWind::FillOutputs(float effectiveStrength, const TreeWindLevel& level)
{
    auto L = [&](int first) { return Level(first, level); };
    // Curves 54 and 84 are 4 + 10 * 5 and 4 + 10 * 8, the ones that advance phases 5 and 8. A
    // frequency of 2 gives 5 * scale, and one near zero gives 0 instead of a huge quotient.
    auto twitch = [&](int frequencyCurve, float scale) {
        const float frequency = L(frequencyCurve);
        return frequency < kSmallestTwitchFrequency ? 0.0f : scale * 10.0f / frequency;
    };
    Vector4f* o = outputs;
    o[0] = Vector4f(direction, effectiveStrength);
    o[1] = Vector4f(phases[0], L(106), p[104] == 0.0f ? 1.0f : 1.0f / p[104], p[105]);
    o[2] = Vector4f(phases[1], L(126), phases[2], L(159));
    o[3] = Vector4f(p[157], p[158], p[190], p[191]);
    o[4].x = L(146);
    o[4].y = L(179);
    const Vector3f anchor = ComputeAnchor();
    const float n = Magnitude(anchor);
    const Vector3f unit = n > 0.0f ? anchor / n : Vector3f(0.0f, 0.0f, 0.0f);
    o[5] = Vector4f(unit, n);
    o[6].x = L(116);
    o[6].y = L(136) * (scaleAdherenceY ? p[336] : 1.0f);
    o[6].z = L(169) * (scaleAdherenceZ ? p[336] : 1.0f);
    o[7].x = p[156];
    o[7].y = p[189];
    o[8].x = phases[3];
    o[8].y = L(192);
    o[8].z = p[247];
    o[9] = Vector4f(phases[4], L(202), L(212), L(222));
    o[10].x = L(232);
    o[10].y = twitch(54, p[242]);
    o[10].z = phases[5];
    o[11].x = phases[6];
    o[11].y = L(248);
    o[11].z = p[303];
    o[12] = Vector4f(phases[7], L(258), L(268), L(278));
    o[13].x = L(288);
    o[13].y = twitch(84, p[298]);
    o[13].z = phases[8];
    o[14] = Vector4f(phases[9], L(304), p[314], p[315]);
}
