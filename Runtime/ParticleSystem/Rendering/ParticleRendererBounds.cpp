/*
 * Builds two kinds of world-to-local matrix. One inverts a given affine matrix and copes with
 * flattened or vanishing axes by scaling the 3x3 part to unit size, then using cross products or,
 * near singularity, a pseudo-inverse. The other walks the transform hierarchy and yields a matrix
 * of rotation and translation only, with scale affecting just the positions and the mirroring of
 * rotations.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRendererBounds.h"

#include <cmath>
#include <utility>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/QuaternionMath.h"

namespace
{
using Matrix3 = float[3][3]; // [row][column]

Vector3f Column(const Matrix3& m, int c) { return Vector3f(m[0][c], m[1][c], m[2][c]); }

// The pseudo-inverse (AᵀA)⁺ Aᵀ, from the eigenvectors of AᵀA by cyclic
// Jacobi rotations: eigenvalues below 1e-12 (singular values below 1e-6)
// count as zero.
void PseudoInverse(const Matrix3& a, Matrix3& out)
{
    // s starts as the symmetric AᵀA and is driven towards a diagonal of eigenvalues, while v
    // gathers the rotations and ends with the eigenvectors as columns.
    float s[3][3], v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s[i][j] = a[0][i] * a[0][j] + a[1][i] * a[1][j] + a[2][i] * a[2][j];
    static const int kPairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    // Clearing one off-diagonal pair can partly refill another, so the three pairs are swept
    // repeatedly.
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        for (const auto& pair : kPairs)
        {
            const int p = pair[0], q = pair[1];
            // The pair is already diagonal; skipping it also keeps the division by s[p][q] below
            // from hitting zero.
            if (std::fabs(s[p][q]) <= 1e-30f)
                continue;
            const float theta = (s[q][q] - s[p][p]) / (2.0f * s[p][q]);
            // Tangent of the smaller of the two possible angles. Equal diagonal entries give theta
            // 0, t 1 and c about 0.707, a turn of 45 degrees.
            const float t = (theta >= 0.0f ? 1.0f : -1.0f) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
            const float c = 1.0f / std::sqrt(t * t + 1.0f);
            const float sn = t * c;
            // S := Jᵀ S J and V := V J, J the rotation in the (p, q) plane.
            for (int k = 0; k < 3; ++k)
            {
                const float skp = s[k][p], skq = s[k][q];
                s[k][p] = c * skp - sn * skq;
                s[k][q] = sn * skp + c * skq;
            }
            for (int k = 0; k < 3; ++k)
            {
                const float spk = s[p][k], sqk = s[q][k];
                s[p][k] = c * spk - sn * sqk;
                s[q][k] = sn * spk + c * sqk;
            }
            for (int k = 0; k < 3; ++k)
            {
                const float vkp = v[k][p], vkq = v[k][q];
                v[k][p] = c * vkp - sn * vkq;
                v[k][q] = sn * vkp + c * vkq;
            }
        }
    }
    float inverseEigen[3];
    // A zero here makes a flattened axis contribute nothing, where a reciprocal would blow up.
    for (int i = 0; i < 3; ++i)
        inverseEigen[i] = s[i][i] >= 1e-12f ? 1.0f / s[i][i] : 0.0f;
    // (AᵀA)⁺ = V diag(1/λ) Vᵀ, then times Aᵀ.
    float gram[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            gram[i][j] = v[i][0] * inverseEigen[0] * v[j][0] + v[i][1] * inverseEigen[1] * v[j][1] + v[i][2] * inverseEigen[2] * v[j][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = gram[i][0] * a[j][0] + gram[i][1] * a[j][1] + gram[i][2] * a[j][2];
}
}

void InvertWorldMatrixStably(const Matrix4x4f& world, Matrix4x4f& inverse)
{
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = world.Get(r, c);
    Matrix3 g = {};
    // Mean squared column length. Dividing by its root makes the determinant test below
    // independent of overall size: a uniform scale of 0.001 is tested with d = 1, not 1e-9.
    const float k = (Dot(Column(m, 0), Column(m, 0)) + Dot(Column(m, 1), Column(m, 1)) + Dot(Column(m, 2), Column(m, 2))) * 0.333333f;
    // For an almost zero matrix g stays zero, and the result sends every point to the origin.
    if (k >= 1e-30f)
    {
        const float r = 1.0f / std::sqrt(k);
        Matrix3 a;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a[i][j] = m[i][j] * r;
        const Vector3f a0 = Column(a, 0), a1 = Column(a, 1), a2 = Column(a, 2);
        const float d = Dot(a0, Cross(a1, a2));
        Matrix3 inverseA;
        if (std::fabs(d) > 1e-6f)
        {
            // The cross products of column pairs, divided by the determinant, are the rows of the
            // inverse. d keeps its sign, so mirrored matrices invert correctly.
            const Vector3f rows[3] = {Cross(a1, a2), Cross(a2, a0), Cross(a0, a1)};
            for (int i = 0; i < 3; ++i)
            {
                inverseA[i][0] = rows[i].x / d;
                inverseA[i][1] = rows[i].y / d;
                inverseA[i][2] = rows[i].z / d;
            }
        }
        else
            PseudoInverse(a, inverseA);
        // Since a is r times m, the inverse of m is r times the inverse of a.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                g[i][j] = r * inverseA[i][j];
    }
    inverse.SetIdentity();
    const Vector3f t = world.GetPosition();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            inverse.Get(i, j) = g[i][j];
        // Chosen so that the world position itself maps to the origin.
        inverse.Get(i, 3) = -(g[i][0] * t.x + g[i][1] * t.y + g[i][2] * t.z);
    }
}

void CalculateRigidWorldToLocal(const TransformHierarchy& hierarchy, uint32_t index, Matrix4x4f& out)
{
    const TransformTRS& own = hierarchy.localTRS[index];
    Vector3f x = own.GetPosition();
    Quaternionf q = own.rotation;
    // Carries position and rotation up to the root, whose parent index is negative. With unrotated
    // parents, a local position of (1, 0, 0) under scale 2 at (5, 0, 0) becomes (7, 0, 0). The
    // transform's own scale is left out, as it moves neither its position nor its rotation.
    for (int32_t parent = hierarchy.parentIndices[index]; parent >= 0; parent = hierarchy.parentIndices[parent])
    {
        const TransformTRS& trs = hierarchy.localTRS[parent];
        const float sx = trs.scale.x, sy = trs.scale.y, sz = trs.scale.z;
        const Vector3f scaled(x.x * sx, x.y * sy, x.z * sz);
        const Vector3f rotated = RotateVectorByQuat(trs.rotation, scaled);
        x = Vector3f(rotated.x + trs.position.x, rotated.y + trs.position.y, rotated.z + trs.position.z);
        // A mirroring scale turns the child's rotation the other way about two axes.
        const Quaternionf mirrored(q.x * (sy * sz < 0.0f ? -1.0f : 1.0f), q.y * (sx * sz < 0.0f ? -1.0f : 1.0f),
                                   q.z * (sx * sy < 0.0f ? -1.0f : 1.0f), q.w);
        // The parent's rotation goes on the left so that it applies after the child's. A parent
        // scale of (-1, 1, 1) has flipped the signs of y and z in the child's rotation and left x
        // alone.
        q = trs.rotation * mirrored;
    }
    Matrix3x3f rotation;
    QuaternionToMatrix(q, rotation);
    out.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        // The swapped indices transpose the rotation, which is its inverse because no scale
        // entered it.
        for (int j = 0; j < 3; ++j)
            out.Get(i, j) = rotation.Get(j, i);
        out.Get(i, 3) = -(rotation.Get(0, i) * x.x + rotation.Get(1, i) * x.y + rotation.Get(2, i) * x.z);
    }
}
