/*
 * Converts rotations between quaternions, matrices and Euler angles, builds them from directions,
 * and interpolates them. RotationTerms supplies the matrix entries for both matrix outputs and for
 * Euler extraction. The direction builders work the other way, making a 3 x 3 matrix first and
 * passing it to MatrixToQuaternion. Inputs are taken to be unit length except in the look
 * rotation, which normalises its own vectors.
 */
#include "Runtime/Core/Math/QuaternionMath.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace
{
// m[row][column] of the rotation of a unit quaternion.
void RotationTerms(const Quaternionf& q, float m[3][3])
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    m[0][0] = 1.0f - (yy + zz);
    m[0][1] = xy - wz;
    m[0][2] = xz + wy;
    m[1][0] = xy + wz;
    m[1][1] = 1.0f - (xx + zz);
    m[1][2] = yz - wx;
    m[2][0] = xz - wy;
    m[2][1] = yz + wx;
    m[2][2] = 1.0f - (xx + yy);
}

// Half of the off-diagonal rotation terms, without the factor 2 rounding in.
float HalfRotationTerm(const Quaternionf& q, int row, int column)
{
    const float* v = &q.x;
    // The three axis indices sum to 3, so this is the remaining axis; row and column must differ.
    // For (2,0), k is 1 and the result is x * z - w * y, half of m[2][0].
    const int k = 3 - row - column;
    // Sign of the w term: + below the diagonal in cyclic order (1,0), (2,1), (0,2).
    const bool cyclic = (row == (column + 1) % 3);
    return v[row] * v[column] + (cyclic ? q.w * v[k] : -q.w * v[k]);
}

struct OrderAxes
{
    int first, middle, last; // axes in application order
    float parity;            // +1 for the cyclic orders
};

// Indexed directly by RotationOrder, so the rows must stay in the order of the enum values.
constexpr OrderAxes kOrderAxes[kRotationOrderCount] = {
    {0, 1, 2, 1.0f},  // XYZ
    {0, 2, 1, -1.0f}, // XZY
    {1, 2, 0, 1.0f},  // YZX
    {1, 0, 2, -1.0f}, // YXZ
    {2, 0, 1, 1.0f},  // ZXY
    {2, 1, 0, -1.0f}, // ZYX
};

Quaternionf AxisHalfAngle(int axis, float angle)
{
    Quaternionf q(0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f));
    q[axis] = std::sin(angle * 0.5f);
    return q;
}
} // namespace

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    float m[3][3];
    RotationTerms(q, m);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.Get(row, column) = m[row][column];
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    float m[3][3];
    RotationTerms(q, m);
    // Fills the translation and row 3, which the loop below does not touch.
    out.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.Get(row, column) = m[row][column];
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation, trace + 1 is 4w², so a positive trace means |w| > 0.5 and the division by s
    // is well conditioned. A quarter turn about z has trace 1, so s is 1.414 and both w and z come
    // out as 0.707.
    if (trace > 0.0f)
    {
        float s = Sqrt(trace + 1.0f);
        out.w = s * 0.5f;
        s = 0.5f / s;
        out.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        out.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        out.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        static constexpr int kNext[3] = {1, 2, 0};
        int i = 0;
        // With w small, solve first for the largest of x, y and z, found from the largest diagonal
        // entry; its magnitude is at least 0.5, which keeps s away from zero. A half turn about y
        // has diagonal (-1, 1, -1), giving i = 1, s = 2 and y = 1.
        if (m.Get(0, 0) < m.Get(1, 1))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];

        float s = Sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        out[i] = s * 0.5f;
        s = 0.5f / s;
        out.w = (m.Get(k, j) - m.Get(j, k)) * s;
        out[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        out[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    out = Normalize(out);
}

Quaternionf EulerToQuaternion(const Vector3f& euler, int order)
{
    if (order < 0 || order >= kRotationOrderCount)
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    const OrderAxes& axes = kOrderAxes[order];
    // The first applied rotation stands rightmost.
    return AxisHalfAngle(axes.last, euler[axes.last]) * AxisHalfAngle(axes.middle, euler[axes.middle]) *
           AxisHalfAngle(axes.first, euler[axes.first]);
}

Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    if (order < 0 || order >= kRotationOrderCount)
        return Vector3f::zero;
    const OrderAxes& axes = kOrderAxes[order];
    const int a = axes.first, b = axes.middle, c = axes.last;
    const float s = axes.parity;

    float m[3][3];
    RotationTerms(q, m);
    // Entry (c, a) of the matrix is the sine of the middle angle times -parity, so this holds half
    // that sine, and the lock threshold of 0.499999 is reached about 0.002 radians from a quarter
    // turn.
    const float sine = -s * HalfRotationTerm(q, c, a);

    Vector3f result;
    if (Abs(sine) >= 0.499999f)
    {
        // Gimbal lock: only first + last (or their difference) is defined.
        // With the last angle 0, the rest is R_b(middle)^T * M = R_a(first).
        const float middle = sine > 0.0f ? kPI * 0.5f : -kPI * 0.5f;
        const float sinMiddle = sine > 0.0f ? 1.0f : -1.0f;
        float rb[3][3] = {};
        const int b1 = (b + 1) % 3, b2 = (b + 2) % 3;
        rb[b][b] = 1.0f;
        rb[b2][b1] = sinMiddle;
        rb[b1][b2] = -sinMiddle;
        const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
        auto rest = [&](int row, int column) {
            return rb[0][row] * m[0][column] + rb[1][row] * m[1][column] + rb[2][row] * m[2][column];
        };
        // In XYZ order, angles of 30, 90 and 10 degrees come back as 20, 90 and 0, which is the
        // same rotation.
        result[a] = std::atan2(rest(a2, a1), rest(a1, a1));
        result[b] = middle;
        result[c] = 0.0f;
    }
    else
    {
        // Both arguments carry the cosine of the middle angle as a common factor. It is positive
        // here and cancels in atan2, but it vanishes at the lock, hence the separate branch.
        result[a] = std::atan2(s * m[c][b], m[c][c]);
        result[b] = std::asin(Clamp(2.0f * sine, -1.0f, 1.0f));
        result[c] = std::atan2(s * m[b][a], m[a][a]);
    }
    return result;
}

bool LookRotationToBasis(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    Vector3f x = Cross(up, z);
    // up is not normalised, so this length is |up| times the sine of its angle to forward, and a
    // very short up fails like a parallel one.
    const float rightLength = Magnitude(x);
    if (rightLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    x /= rightLength;
    // up only picks the side: y is rebuilt perpendicular to forward, so a tilted up is accepted.
    const Vector3f y = Cross(z, x);
    if (Abs(SqrMagnitude(y) - 1.0f) > 1e-6f)
        return false;
    out = Matrix3x3f(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f basis;
    if (!LookRotationToBasis(forward, up, basis))
        return false;
    MatrixToQuaternion(basis, out);
    return true;
}

void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& out)
{
    const float d = Dot(from, to);
    if (d > 0.999999f)
    {
        out.SetIdentity();
        return;
    }
    if (d < -0.999999f)
    {
        // The cross product vanishes when from lies along x; the y axis then serves instead.
        Vector3f axis = Cross(from, Vector3f::xAxis);
        if (SqrMagnitude(axis) < 1e-6f)
            axis = Cross(from, Vector3f::yAxis);
        axis = Normalize(axis);
        // A half turn about axis: 2 * axis * axis^T - I.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                out.Get(row, column) = 2.0f * axis[row] * axis[column] - (row == column ? 1.0f : 0.0f);
        return;
    }

    const Vector3f v = Cross(from, to);
    // Equals 1 / (1 + d) for unit vectors. The early returns keep Dot(v, v) away from zero. From x
    // to y, d is 0, v is (0,0,1) and h is 1, giving the quarter turn about z.
    const float h = (1.0f - d) / Dot(v, v);
    const float hvx = h * v.x, hvz = h * v.z, hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;
    out.Get(0, 0) = d + hvx * v.x;
    out.Get(0, 1) = hvxy - v.z;
    out.Get(0, 2) = hvxz + v.y;
    out.Get(1, 0) = hvxy + v.z;
    out.Get(1, 1) = d + h * v.y * v.y;
    out.Get(1, 2) = hvyz - v.x;
    out.Get(2, 0) = hvxz - v.y;
    out.Get(2, 1) = hvyz + v.x;
    out.Get(2, 2) = d + hvz * v.z;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    FromToRotation(from, to, m);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // q and -q are the same rotation, so flipping b to a non-negative dot product takes the
    // shorter arc and keeps the blend clear of zero length for t in 0 to 1.
    const Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a + (target - a) * t);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf target = b;
    if (d < 0.0f)
    {
        target = -b;
        d = -d;
    }
    // Below 0.95 the sine stays above 0.31, so dividing by it is stable, and a dot product rounded
    // above 1 does not reach acos.
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        const float sinAngle = std::sin(angle);
        // Halfway from identity to a quarter turn about z, the angle is 45 degrees and both
        // weights are 0.383, giving z = 0.383 and w = 0.924, an eighth turn.
        const float wa = std::sin((1.0f - t) * angle);
        const float wb = std::sin(t * angle);
        const Quaternionf sum = a * wa + target * wb;
        return {sum.x / sinAngle, sum.y / sinAngle, sum.z / sinAngle, sum.w / sinAngle};
    }
    return Lerp(a, target, t);
}
