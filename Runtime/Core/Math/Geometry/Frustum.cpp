#include "Runtime/Core/Math/Geometry/Frustum.h"

#include "Runtime/Core/Math/Matrix4x4.h"

Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f projected = m.MultiplyVector4(Vector4f(p, 1.0f));
    if (Abs(projected.w) > 1e-7f)
        return projected.xyz() / projected.w;
    return Vector3f::zero;
}

void GetFrustumCorners(const Matrix4x4f& m, Vector3f corners[kFrustumCornerCount])
{
    static constexpr float kFaceXY[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int face = 0; face < 2; ++face)
    {
        const float z = face == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            corners[face * 4 + i] = ProjectPoint(m, Vector3f(kFaceXY[i][0], kFaceXY[i][1], z));
    }
}

void LerpFrustumCorners(const Vector3f corners[kFrustumCornerCount], float a, float b, Vector3f out[kFrustumCornerCount])
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f edge = corners[i + 4] - nearCorner;
        out[i] = nearCorner + edge * a;
        out[i + 4] = nearCorner + edge * b;
    }
}

void CalculatePyramidCorners(const Matrix4x4f& m, float distance, float divisor, Vector3f out[5])
{
    const Vector3f apex = m.GetPosition();
    const float s = distance / divisor;
    const Vector3f x = m.GetAxisX(), y = m.GetAxisY(), z = m.GetAxisZ();
    const Vector3f base = apex + z * distance;
    out[0] = apex;
    out[1] = base - x * s - y * s;
    out[2] = base + x * s - y * s;
    out[3] = base + x * s + y * s;
    out[4] = base - x * s + y * s;
}

namespace
{
bool WithinSphere(const Vector3f& center, float sqrRadius, const Vector3f& p) { return SqrMagnitude(p - center) <= sqrRadius; }
} // namespace

void MinimumSphereOfFrustumSlice(const Vector3f corners[kFrustumCornerCount], Vector3f& center, float& radius)
{
    const Vector3f& p0 = corners[0];
    const Vector3f& p3 = corners[3];
    const Vector3f& p5 = corners[5];
    const Vector3f& p7 = corners[7];

    // The far diagonal's sphere often holds the near corners already.
    Vector3f candidate = (p5 + p7) * 0.5f;
    float sqrRadius = SqrMagnitude(p5 - candidate);
    if (WithinSphere(candidate, sqrRadius, p0) && WithinSphere(candidate, sqrRadius, p3))
    {
        center = candidate;
        radius = Sqrt(sqrRadius);
        return;
    }
    candidate = (p0 + p3) * 0.5f;
    sqrRadius = SqrMagnitude(p0 - candidate);
    if (WithinSphere(candidate, sqrRadius, p5) && WithinSphere(candidate, sqrRadius, p7))
    {
        center = candidate;
        radius = Sqrt(sqrRadius);
        return;
    }

    // The sphere through all four points.
    const Vector3f* points[4] = {&p0, &p3, &p5, &p7};
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i]->x, y = points[i]->y, z = points[i]->z;
        const double sq = x * x + y * y + z * z;
        const double rowA[4] = {x, y, z, 1.0};
        const double rowDx[4] = {sq, y, z, 1.0};
        const double rowDy[4] = {sq, x, z, 1.0};
        const double rowDz[4] = {sq, x, y, 1.0};
        const double rowC[4] = {sq, x, y, z};
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = rowA[j];
            dx[i][j] = rowDx[j];
            dy[i][j] = rowDy[j];
            dz[i][j] = rowDz[j];
            c[i][j] = rowC[j];
        }
    }
    const double detA = Determinant4x4(a);
    if (detA == 0.0)
    {
        // Coplanar corners (a slice of zero width): no circumsphere; the
        // sphere around their mean holds all four.
        center = (p0 + p3 + p5 + p7) * 0.25f;
        sqrRadius = 0.0f;
        for (const Vector3f* p : points)
            sqrRadius = Max(sqrRadius, SqrMagnitude(*p - center));
        radius = Sqrt(sqrRadius);
        return;
    }
    const double cx = Determinant4x4(dx) * 0.5 / detA;
    const double cy = -Determinant4x4(dy) * 0.5 / detA;
    const double cz = Determinant4x4(dz) * 0.5 / detA;
    const double sqr = cx * cx + cy * cy + cz * cz - Determinant4x4(c) / detA;
    center = Vector3f(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
    radius = static_cast<float>(Sqrt(sqr));
}
