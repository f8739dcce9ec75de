#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/mixer/DuckEnvelopeFollow.h"

namespace
{
DuckFollowCoefficients Coefficients(float attack, float release)
{
    return {attack, release, 1.0f - attack, 1.0f - release, 1e-16f};
}

// Per-sample coefficients for a time of `seconds` at 48 kHz stereo.
float Follow(double seconds) { return seconds > 0.0 ? static_cast<float>(1.0 - std::pow(0.00999999, 1.0 / (2.0 * seconds * 48000.0))) : 1.0f; }

std::vector<float> Tone(size_t count, double hertz, double amplitude)
{
    std::vector<float> power(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double d = amplitude * std::sin(2.0 * 3.14159265358979 * hertz * static_cast<double>(i / 2) / 48000.0);
        power[i] = static_cast<float>(d * d) + 1e-11f;
    }
    return power;
}

std::vector<float> Alternating(size_t count, float high, float low)
{
    std::vector<float> power(count);
    for (size_t i = 0; i < count; ++i)
        power[i] = i % 3 == 0 ? high : low;
    return power;
}

struct FollowCase
{
    const char* name;
    std::vector<float> power;
    DuckFollowCoefficients coefficients;
    float start;
};

TEST(DuckEnvelopeFollow, ASegmentFollowedWholeEndsWhereTheSamplesFollowedInOrderEnd)
{
    const FollowCase cases[] = {
        {"tone under default times", Tone(4096, 440.0, 0.3), Coefficients(Follow(0.1), Follow(0.3)), 0.0f},
        {"tone with instant attack", Tone(4096, 440.0, 0.3), Coefficients(Follow(0.0), Follow(0.3)), 0.01f},
        {"tone with instant release", Tone(4096, 220.0, 0.8), Coefficients(Follow(0.1), Follow(0.0)), 0.2f},
        {"steps with instant times", Alternating(4096, 0.9f, 0.1f), Coefficients(1.0f, 1.0f), 0.5f},
        {"steps with short times", Alternating(4096, 0.9f, 0.001f), Coefficients(Follow(0.0005), Follow(0.001)), 0.3f},
        {"level above the envelope", std::vector<float>(4096, 0.25f), Coefficients(Follow(0.1), Follow(0.3)), 0.0f},
        {"level below the envelope", std::vector<float>(4096, 1e-11f), Coefficients(Follow(0.1), Follow(0.3)), 0.5f},
    };
    for (const FollowCase& c : cases)
    {
        float whole = c.start, inOrder = c.start;
        for (size_t at = 0; at + kDuckFollowSegment <= c.power.size(); at += kDuckFollowSegment)
        {
            whole = FollowDuckEnvelopeSegment(c.power.data() + at, whole, c.coefficients);
            inOrder = FollowDuckEnvelopeInOrder(c.power.data() + at, kDuckFollowSegment, inOrder, c.coefficients);
            // Both round the same recurrence, whose step keeps nearly all of
            // the envelope, so their roundings add up over the follow time:
            // 1e-4 of the level (below 0.001 dB), far under any wrong step.
            ASSERT_NEAR(whole, inOrder, 1e-4f * inOrder + 1e-30f) << c.name << " at sample " << at;
        }
    }
}

TEST(DuckEnvelopeFollow, ASampleThatMeetsAnEnvelopeRisenAboveItFallsAsInOrder)
{
    // The segment starts at 0.5; with an instant attack the first sample
    // lifts the envelope to 0.9, so the second (0.7) falls although it is
    // above the starting level.
    std::vector<float> power(kDuckFollowSegment, 0.7f);
    power[0] = 0.9f;
    const DuckFollowCoefficients c = Coefficients(1.0f, Follow(0.3));
    const float inOrder = FollowDuckEnvelopeInOrder(power.data(), power.size(), 0.5f, c);
    EXPECT_EQ(FollowDuckEnvelopeSegment(power.data(), 0.5f, c), inOrder);
    EXPECT_LT(inOrder, 0.9f);
    EXPECT_GT(inOrder, 0.7f);
}

TEST(DuckEnvelopeFollow, InOrderStepsAreTheDetectorRule)
{
    // envelope += (p - envelope) × c + 1e-16 with c the attack while p is above.
    const float power[] = {0.5f, 0.1f, 0.1f};
    const DuckFollowCoefficients c = Coefficients(0.5f, 0.25f);
    float e = 0.0f;
    for (float p : power)
        e += (p - e) * (p > e ? 0.5f : 0.25f) + 1e-16f;
    EXPECT_FLOAT_EQ(FollowDuckEnvelopeInOrder(power, 3, 0.0f, c), e);
}
} // namespace
