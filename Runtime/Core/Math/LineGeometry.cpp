/*
 * Builds the data of a camera-facing ribbon and writes its vertices as raw bytes.
 * BuildLineGeometry first takes all points through the matrix, then derives lengths and side
 * vectors from neighbouring points, and last computes the corner offsets from finished side
 * vectors, so the three passes must keep this order. The vertex writers work apart from that data:
 * each writes one vertex and returns the position for the next.
 */
#include "Runtime/Core/Math/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/FloatMath.h"

namespace
{
constexpr float kTinyLineSquaredLength = 1e-6f;

float AwayFromZeroBy001(float value) { return value < 0.0f ? std::min(value, -0.01f) : std::max(value, 0.01f); }

Vector4f LineSubtract(const Vector4f& a, const Vector4f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
float LineSquaredLength(const Vector4f& v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }
} // namespace

float BuildLineGeometry(LineBuildData& data, const Matrix4x4f& matrix, const Vector3f* points)
{
    const size_t count = data.count;
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(points[i]);
        data.points[i] = Vector4f(p.x, p.y, p.z, 1.0f);
    }
    Vector4f remembered(1.0f, 0.0f, 0.0f, 0.0f);
    Vector2f lastSide(1.0f, 0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        // The first point has no segment ending at it and borrows the one to point 1, which is why
        // two points are required.
        const size_t k = std::max<size_t>(i, 1);
        const Vector4f segment = LineSubtract(data.points[k - 1], data.points[k]);
        const float d = LineSquaredLength(segment);
        // The borrowed segment counts as 0 here, or it would enter the total twice. Points at x =
        // 0, 3, 7 give 0, 3, 4 and a total of 7.
        data.lengths[i] = i == 0 ? 0.0f : std::sqrt(d);
        total += data.lengths[i];
        if (d >= kTinyLineSquaredLength)
            remembered = segment;
        else
        {
            // A segment too short to give a direction uses the following one; if that is short
            // too, the last usable direction stays.
            const Vector4f next = k + 1 < count ? LineSubtract(data.points[k], data.points[k + 1]) : segment;
            if (LineSquaredLength(next) >= kTinyLineSquaredLength)
                remembered = next;
        }
        const Vector4f& dir = remembered;
        const Vector4f& p = data.points[i];
        const float ux = AwayFromZeroBy001(p.x), uy = AwayFromZeroBy001(p.y), uz = AwayFromZeroBy001(p.z);
        // The x and y of the cross product of the point, seen from the origin, with the direction:
        // at right angles to both in the view. For the point (0, 0, -5) and direction (1, 0, 0)
        // the side becomes (0, -1).
        const Vector2f s(dir.z * uy - dir.y * uz, dir.x * uz - dir.z * ux);
        const float length = std::sqrt(s.x * s.x + s.y * s.y);
        // Along the line of sight the side is undefined: keep the last one.
        if (length > 0.0f)
            lastSide = Vector2f(s.x / length, s.y / length);
        data.sides[i] = lastSide;
    }
    // Entry i belongs to point i + 1, where the segments with sides i + 1 and i + 2 meet. Writing
    // i + 2 < count avoids the unsigned wrap of count - 2.
    for (size_t i = 0; i + 2 < count; ++i)
        data.joins[i] = ComputeLineJoinOffset(Vector2f(-data.sides[i + 1].x, -data.sides[i + 1].y), Vector2f(-data.sides[i + 2].x, -data.sides[i + 2].y));
    return std::max(total, 1e-6f);
}

// Intersects the line through a at right angles to a with the same line for b. For a = (0, 1) and
// b = (1, 0) they meet close to (1, 1).
Vector2f ComputeLineJoinOffset(const Vector2f& a, const Vector2f& b)
{
    const float m1 = std::clamp(-a.x / a.y, -100000.0f, 100000.0f);
    const float m2 = std::clamp(-b.x / b.y, -100000.0f, 100000.0f);
    // Parallel lines have no single crossing. The negated comparison also sends NaN slopes, from a
    // zero vector, down this path.
    if (!(std::fabs(m1 - m2) >= 1e-5f))
        return a;
    const float c1 = a.y - m1 * a.x, c2 = b.y - m2 * b.x;
    const float x = (c2 - c1) / (m1 - m2);
    const float y = c1 + m1 * x;
    const float dx = a.x - b.x, dy = a.y - b.y, sx = a.x + b.x, sy = a.y + b.y;
    // Fades the result back to a when the vectors are nearly equal or nearly opposite, where the
    // crossing is unstable; it has full weight once both squared distances reach 0.02.
    const float w = std::min(Clamp01(50.0f * (dx * dx + dy * dy)), Clamp01(50.0f * (sx * sx + sy * sy)));
    Vector2f result(a.x + (x - a.x) * w, a.y + (y - a.y) * w);
    const float squared = result.x * result.x + result.y * result.y;
    if (squared > 16.0f)
    {
        const float scale = 4.0f / std::sqrt(squared);
        result = Vector2f(result.x * scale, result.y * scale);
    }
    return result;
}

uint8_t* WriteLineVertex(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, uint32_t color, float u, float v)
{
    const Vector3f p = matrix.MultiplyPoint3(position);
    const float floats[3] = {p.x, p.y, p.z};
    std::memcpy(out, floats, 12);
    std::memcpy(out + 12, &color, 4);
    std::memcpy(out + 16, &u, 4);
    std::memcpy(out + 20, &v, 4);
    return out + kLineVertexBytes;
}

uint8_t* WriteLineVertexWithTangent(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, uint32_t color, float u, const Vector2f& side,
                                    float v)
{
    const Vector3f p = matrix.MultiplyPoint3(position);
    // Position and normal take 24 bytes, colour 4, u and v 8, tangent 16: 52 in all. The normal is
    // not normalized, so a scale in the matrix shows in it.
    const float head[6] = {p.x, p.y, p.z, matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2)};
    std::memcpy(out, head, 24);
    std::memcpy(out + 24, &color, 4);
    std::memcpy(out + 28, &u, 4);
    std::memcpy(out + 32, &v, 4);
    const float tangent[4] = {matrix.Get(0, 0) * side.y + matrix.Get(0, 1) * side.x, matrix.Get(1, 0) * side.y + matrix.Get(1, 1) * side.x,
                              matrix.Get(2, 0) * side.y + matrix.Get(2, 1) * side.x, 1.0f};
    std::memcpy(out + 36, tangent, 16);
    return out + kLineVertexWithTangentBytes;
}
