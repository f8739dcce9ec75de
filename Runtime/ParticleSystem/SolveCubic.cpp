/*
 * Finds the real roots of a cubic by taking one root in closed form, dividing it out and solving
 * the quadratic that is left. SolveCubic sends a tiny leading coefficient straight to
 * SolveQuadratic; otherwise RealRoot supplies the first root in double precision and the division
 * goes on in floats. Entries of roots past the returned count are not written, so callers must go
 * by the count.
 */
#include "Runtime/ParticleSystem/SolveCubic.h"

#include <cmath>

namespace
{
constexpr float kCubicEpsilon = 1e-4f;
constexpr float kQuadraticEpsilon = 1e-5f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

int SolveQuadratic(double b, double c, double d, float roots[3])
{
    if (std::fabs(b) < kQuadraticEpsilon)
    {
        if (std::fabs(c) <= kQuadraticEpsilon)
            return 0;
        roots[0] = static_cast<float>(-d / c);
        return 1;
    }
    const double disc = c * c - 4.0 * b * d;
    if (disc < 0.0)
        return 0;
    const double root = std::sqrt(disc);
    roots[0] = static_cast<float>((root - c) / (2.0 * b));
    roots[1] = static_cast<float>((-root - c) / (2.0 * b));
    return 2;
}

// One real root of the cubic with a != 0.
double RealRoot(double a, double b, double c, double d)
{
    // Substituting x = y - f removes the square term and leaves y^3 + 3 g y + 2 q = 0; the sign of
    // h + q * q then tells one real root from three.
    const double f = b / (3.0 * a);
    const double g = c / (3.0 * a) - f * f;
    const double h = g * g * g;
    const double q = d / (2.0 * a) + f * f * f - (c / a) * f / 2.0;
    const double single = h + q * q;
    // A triple root (h = q = 0) has no angle: it is the single-root case.
    if (single > 0.0 || h >= 0.0)
    {
        const double w = std::cbrt(std::sqrt(single > 0.0 ? single : 0.0) - q);
        return w != 0.0 ? w - f - g / w : -f;
    }
    const double s = std::sqrt(-h);
    const double phi = std::acos(-q / s);
    const double root3 = std::cbrt(s);
    const double rho = root3 - g / root3;
    const double r0 = rho * std::cos(phi / 3.0) - f;
    const double r1 = rho * std::cos((phi + kTwoPi) / 3.0) - f;
    const double r2 = rho * std::cos((phi + kFourPi) / 3.0) - f;
    return std::fmax(r0, std::fmax(r1, r2));
}
} // namespace

int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) < kCubicEpsilon)
        return SolveQuadratic(b, c, d, roots);

    const float r = static_cast<float>(RealRoot(a, b, c, d));
    roots[0] = r;
    // The quadratic left once (x - r) is divided out.
    const float qb = r * a + b;
    // For 1, -6, 11, -6 the first root is 3, so qb = -3, qc = 2 and disc = 1, which gives 2 and
    // then 1.
    const float qc = r * b + c + r * r * a;
    if (std::fabs(a) < kQuadraticEpsilon)
    {
        if (std::fabs(qb) <= kQuadraticEpsilon)
            return 1;
        roots[1] = -qc / qb;
        return 2;
    }
    const float disc = qb * qb - 4.0f * a * qc;
    if (disc < 0.0f)
        return 1;
    const float root = std::sqrt(disc);
    roots[1] = (root - qb) / (2.0f * a);
    roots[2] = (-root - qb) / (2.0f * a);
    return 3;
}
