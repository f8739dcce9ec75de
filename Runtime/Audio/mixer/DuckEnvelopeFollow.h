#pragma once
// The ducking unit's detector envelope over one segment of samples: every
// sample steps envelope × keep + pull, with the attack pair when its power
// is above the envelope it meets and the release pair otherwise. Runs on
// the kit's mixer thread; allocates nothing.
#include <cstddef>

// Samples of a segment the fast follower takes whole.
constexpr size_t kDuckFollowSegment = 32;

struct DuckFollowCoefficients
{
    float attack;       // pull per unit of power while rising
    float release;      // pull per unit of power while falling
    float attackKeep;   // 1 − attack
    float releaseKeep;  // 1 − release
    float floor;        // added to every pull, keeps the envelope off zero
};

// The envelope after `count` samples of `power`, one step after another.
float FollowDuckEnvelopeInOrder(const float* power, size_t count, float envelope, const DuckFollowCoefficients& c);

// The same for a whole segment of kDuckFollowSegment samples, with the
// steps regrouped so that they need not wait on each other one by one;
// where a sample's rising or falling differs from what the regrouped
// follow assumed, the segment is followed in order instead.
float FollowDuckEnvelopeSegment(const float* power, float envelope, const DuckFollowCoefficients& c);
