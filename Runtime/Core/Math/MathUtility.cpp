/*
 * Normalizes vectors without squaring raw components, and wraps two trigonometric functions.
 */
#include "Runtime/Core/Math/MathUtility.h"

#include <cmath>

Vector3f NormalizeRobust(const Vector3f& v, float& reciprocalLength)
{
    constexpr float kZeroComponent = 1e-5f;
    Vector3f c = v;
    for (int i = 0; i < 3; ++i)
    {
        if (Abs(c[i]) <= kZeroComponent)
            c[i] = 0.0f;
    }
    const float ax = Abs(c.x), ay = Abs(c.y), az = Abs(c.z);

    int dominant;
    if (ay > ax && ay >= az)
        dominant = 1;
    else if (ax >= az)
        dominant = 0;
    else
        dominant = 2;

    const float m = Abs(c[dominant]);
    if (m == 0.0f)
    {
        reciprocalLength = 0.0f;
        return Vector3f::yAxis;
    }
    const int u = (dominant + 1) % 3, w = (dominant + 2) % 3;
    // Dividing by the largest magnitude keeps both ratios within [-1, 1], so their squares cannot
    // overflow. For (3, 0, 4) the ratios are 0.75 and 0, l is 0.8, the result (0.6, 0, 0.8) and
    // the reciprocal length 0.8 / 4 = 0.2.
    const float ru = c[u] / m, rw = c[w] / m;
    const float l = static_cast<float>(1.0 / Sqrt(static_cast<double>(ru) * ru + static_cast<double>(rw) * rw + 1.0));

    Vector3f result;
    // The other ratios already carry their signs; m is a magnitude, so the dominant sign is
    // restored here.
    result[dominant] = c[dominant] < 0.0f ? -l : l;
    result[u] = ru * l;
    result[w] = rw * l;
    reciprocalLength = l / m;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float reciprocalLength;
    return NormalizeRobust(v, reciprocalLength);
}

float Atan2(float y, float x) { return std::atan2(y, x); }

float ScaledAsin(float a, float b) { return a * std::asin(Clamp(b, -1.0f, 1.0f)); }
