/*
 * Builds a projector's matrices by chaining small transforms, where the rightmost factor acts on a
 * point first. World space goes to the projector's unscaled local space, then either through the
 * projection, for culling and texture coordinates, or through a depth remap, for distance and clip
 * position. The texture matrix moves the projection's edges from -1 and 1 to 0 and 1.
 */
#include "Runtime/Camera/Probes/ProjectorMatrices.h"

#include "Runtime/Core/Math/MatrixKernels.h"

namespace
{
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The identity with its first row (0, 0, 1, 0): local z moves to x.
Matrix4x4f DepthToFirstRow()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    // Row 0, column 2: the point (3, 4, 5) becomes (5, 4, 5).
    m.Get(0, 2) = 1.0f;
    return m;
}
} // namespace

Matrix4x4f ComputeProjectorProjection(const ProjectorProjection& projection)
{
    Matrix4x4f p;
    if (projection.orthographic)
    {
        // Size 10 with aspect 2 spans -20 to 20 across and -10 to 10 upwards.
        const float halfWidth = projection.orthographicSize * projection.aspect;
        p.SetOrtho(-halfWidth, halfWidth, -projection.orthographicSize, projection.orthographicSize, projection.nearClip, projection.farClip);
    }
    else
    {
        p.SetPerspective(projection.fieldOfView, projection.aspect, projection.nearClip, projection.farClip);
    }
    return p;
}

void ComputeProjectorMatrices(const ProjectorProjection& projection, const Matrix4x4f& worldToLocalNoScale, ProjectorMatrices& out)
{
    const Matrix4x4f p = ComputeProjectorProjection(projection);
    // F = scale (1, 1, -1): the projection looks along -z.
    const Matrix4x4f pf = Multiply(p, Scale(1.0f, 1.0f, -1.0f));
    // Kept without the 0.5 scale and offset, which would shift the planes taken from it.
    out.culling = Multiply(pf, worldToLocalNoScale);
    // T x P x F x S x W with T = translation (0.5, 0.5, 0), S = scale (0.5, 0.5, 1).
    out.projector = Multiply(Multiply(Multiply(Translation(0.5f, 0.5f, 0.0f), pf), Scale(0.5f, 0.5f, 1.0f)), worldToLocalNoScale);
    const Matrix4x4f d = DepthToFirstRow();
    const float inverseFar = 1.0f / projection.farClip;
    // With a far clip of 100, a point 25 in front gives 0.25.
    out.distance = Multiply(Multiply(d, Scale(inverseFar, inverseFar, inverseFar)), worldToLocalNoScale);
    // The clip planes must differ, or this divides by zero.
    const float c = 1.0f / (projection.farClip - projection.nearClip);
    const float n = -projection.nearClip;
    // The translation acts before the scale: with near 10 and far 110, depth 60 becomes (60 - 10)
    // x 0.01 = 0.5.
    out.clip = Multiply(Multiply(Multiply(d, Scale(c, c, c)), Translation(n, n, n)), worldToLocalNoScale);
}
