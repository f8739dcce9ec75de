/*
 * Derives world values from the local position, rotation and scale records, and turns world values
 * back into local ones. Forward walks start at the entry and fold in one ancestor at a time.
 * Inverse walks over points, directions and rotations must undo the root first, so they collect
 * the ancestor chain before applying it; matrix products are associative and need no such chain.
 * Rotations and directions take only the signs of scales, while points, vectors and full matrices
 * take their sizes too. No function checks its index or writes to the hierarchy.
 */
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"
#include "Runtime/Core/Math/QuaternionMath.h"

namespace
{
// The entry and its ancestors, collected once so they can be visited from the
// root down. Chains up to the inline size need no allocation.
class RootDownChain
{
public:
    // Parent links only lead upwards, so entries are stored start first and operator[] reverses
    // the order.
    RootDownChain(const TransformHierarchy& h, int32_t index)
    {
        for (int32_t i = index; i != -1; i = h.parentIndices[i])
        {
            if (m_Count < kInline)
                m_Inline[m_Count] = i;
            else
            {
                // On the 65th entry the 64 inline ones move over first, so the heap array holds
                // the whole chain and a non-empty heap tells operator[] which array to read.
                if (m_Heap.empty())
                    m_Heap.assign(m_Inline, m_Inline + kInline);
                m_Heap.push_back(i);
            }
            ++m_Count;
        }
    }

    // From the root (k = 0) down to the start entry.
    int32_t operator[](uint32_t k) const
    {
        // For a chain of 3, k = 0 reads position 2, the root, and k = 2 reads position 0, the
        // start entry. k must be below size(), or the unsigned subtraction wraps.
        const uint32_t position = m_Count - 1 - k;
        return m_Heap.empty() ? m_Inline[position] : m_Heap[position];
    }
    uint32_t size() const { return m_Count; }

private:
    static constexpr uint32_t kInline = 64;
    int32_t m_Inline[kInline];
    dynamic_array<int32_t> m_Heap = dynamic_array<int32_t>(kMemTempAlloc);
    uint32_t m_Count = 0;
};

Vector3f NegateWhere(const Vector3f& v, bool nx, bool ny, bool nz) { return {nx ? -v.x : v.x, ny ? -v.y : v.y, nz ? -v.z : v.z}; }

// [inv(S) * R^T | -inv(S) * R^T * T] of one entry.
void ComposeInverseLocalMatrix(const TransformTRS& trs, Matrix4x4f& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(trs.rotation, r);
    // An axis with a near-zero scale gets a zero row, so it collapses to 0 instead of filling the
    // matrix with infinities.
    const Vector3f inv = InverseScaleSafe(trs.GetScale());
    const Vector3f t = trs.GetPosition();
    // Row k of inv(S) * R^T is column k of R scaled by inv[k].
    for (int row = 0; row < 3; ++row)
    {
        const Vector3f axis = r.GetColumn(row) * inv[row];
        out.Get(row, 0) = axis.x;
        out.Get(row, 1) = axis.y;
        out.Get(row, 2) = axis.z;
        // With no rotation, scale 2 and T.x = 6, the axis is (0.5, 0, 0) and this stores -3, so x
        // = 6 maps to 3 - 3 = 0.
        out.Get(row, 3) = -Dot(axis, t);
        out.Get(3, row) = 0.0f;
    }
    out.Get(3, 3) = 1.0f;
}

// One level of the inverse point walk: p = (R^-1 (p - T)) * inv(S).
Vector3f InverseLevel(const TransformTRS& trs, const Vector3f& p, bool translate)
{
    // Translation, rotation and scale come off in the reverse of the order the point walk applies
    // them. With T.x = 10, scale 2 and no rotation, a point at 14 becomes 2, while a vector of 14
    // skips the translation and becomes 7.
    const Vector3f moved = translate ? p - trs.GetPosition() : p;
    return Scale(RotateVectorByQuat(Conjugate(trs.rotation), moved), InverseScaleSafe(trs.GetScale()));
}
} // namespace

Quaternionf FlipRotationByScale(const Quaternionf& q, const Vector3f& s)
{
    // Mirroring one axis keeps turns about it and reverses turns about the other two: signs (-1,
    // 1, 1) keep x and negate y and z. Three negative signs cancel out and leave q unchanged.
    const float sx = SignBit(s.x) ? -1.0f : 1.0f;
    const float sy = SignBit(s.y) ? -1.0f : 1.0f;
    const float sz = SignBit(s.z) ? -1.0f : 1.0f;
    return {q.x * sy * sz, q.y * sx * sz, q.z * sx * sy, q.w};
}

Vector3f InverseScaleSafe(const Vector3f& s)
{
    const float e = kTransformInverseScaleEpsilon;
    return {Abs(s.x) < e ? 0.0f : 1.0f / s.x, Abs(s.y) < e ? 0.0f : 1.0f / s.y, Abs(s.z) < e ? 0.0f : 1.0f / s.z};
}

Quaternionf NormalizeWrittenRotation(const Quaternionf& q)
{
    const float n = Dot(q, q);
    // The negated comparison also sends a NaN length to the identity, which a plain <= test would
    // let through. A written (0, 0, 0, 2) has n = 4 and is scaled by 0.5 to (0, 0, 0, 1).
    if (!(n > kTransformRotationNormEpsilon))
        return Quaternionf::identity;
    return q * (1.0f / Sqrt(n));
}

void ComposeLocalMatrix(const TransformTRS& trs, Matrix4x4f& out)
{
    out.SetTRS(trs.GetPosition(), trs.rotation, trs.GetScale());
}

Vector3f CalculateWorldPosition(const TransformHierarchy& h, uint32_t index)
{
    // The entry's own rotation and scale do not move its origin, so the walk starts from its
    // position and applies the parents. An entry at x = 1 under an unrotated root at x = 10 with
    // scale 2 ends at 10 + 2 * 1 = 12.
    Vector3f p = h.localTRS[index].GetPosition();
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTRS[a];
        p = trs.GetPosition() + RotateVectorByQuat(trs.rotation, Scale(trs.GetScale(), p));
    }
    return p;
}

Quaternionf CalculateWorldRotation(const TransformHierarchy& h, uint32_t index)
{
    Quaternionf q = h.localTRS[index].rotation;
    // The ancestor's scale acts before its rotation, so the flip goes on q before the
    // multiplication. Skew from uneven scales has no place in a quaternion and is left out.
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
        q = h.localTRS[a].rotation * FlipRotationByScale(q, h.localTRS[a].GetScale());
    return q;
}

void CalculateWorldPositionAndRotation(const TransformHierarchy& h, uint32_t index, Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = h.localTRS[index].GetPosition();
    Quaternionf q = h.localTRS[index].rotation;
    // Both values climb in one walk with the same steps as the two separate functions; a change to
    // either step belongs in both places.
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTRS[a];
        p = trs.GetPosition() + RotateVectorByQuat(trs.rotation, Scale(trs.GetScale(), p));
        q = trs.rotation * FlipRotationByScale(q, trs.GetScale());
    }
    position = p;
    rotation = q;
}

Vector3f TransformPointInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& point)
{
    Vector3f p = point;
    // Unlike CalculateWorldPosition, this starts at the entry itself, because the point is given
    // in the entry's own space.
    for (int32_t a = static_cast<int32_t>(index); a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTRS[a];
        p = trs.GetPosition() + RotateVectorByQuat(trs.rotation, Scale(trs.GetScale(), p));
    }
    return p;
}

Vector3f TransformDirectionInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& direction)
{
    // Only strictly negative scales mirror here; -0 does not (unlike the inverse).
    Vector3f d = RotateVectorByQuat(h.localTRS[index].rotation, direction);
    // Only signs of ancestor scales are applied, never their sizes, so unit rotations keep the
    // direction's length.
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTRS[a];
        d = NegateWhere(d, trs.scale.x < 0.0f, trs.scale.y < 0.0f, trs.scale.z < 0.0f);
        d = RotateVectorByQuat(trs.rotation, d);
    }
    return d;
}

namespace
{
Vector3f InverseWalk(const TransformHierarchy& h, uint32_t index, const Vector3f& value, bool translate)
{
    const RootDownChain chain(h, static_cast<int32_t>(index));
    Vector3f v = value;
    // Each level expects its input in its parent's space. The world value fits only the root, and
    // each result is the input for the next level down.
    for (uint32_t k = 0; k < chain.size(); ++k)
        v = InverseLevel(h.localTRS[chain[k]], v, translate);
    return v;
}
} // namespace

Vector3f InverseTransformPointInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& point)
{
    return InverseWalk(h, index, point, true);
}

Vector3f InverseTransformVectorInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& vector)
{
    return InverseWalk(h, index, vector, false);
}

Vector3f InverseTransformDirectionInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& direction)
{
    const RootDownChain chain(h, static_cast<int32_t>(index));
    Vector3f d = direction;
    for (uint32_t k = 0; k < chain.size(); ++k)
    {
        const TransformTRS& trs = h.localTRS[chain[k]];
        // The rotation comes off before the mirroring, the reverse of the forward walk's order.
        d = RotateVectorByQuat(Conjugate(trs.rotation), d);
        d = NegateWhere(d, SignBit(trs.scale.x) != 0, SignBit(trs.scale.y) != 0, SignBit(trs.scale.z) != 0);
    }
    return d;
}

void CalculateLocalToWorldMatrix(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out)
{
    ComposeLocalMatrix(h.localTRS[index], out);
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        Matrix4x4f level;
        ComposeLocalMatrix(h.localTRS[a], level);
        // The ancestor multiplies from the left, since its matrix applies after all the levels
        // below it.
        MultiplyAffineMatrices(level, out, out);
    }
}

void CalculateWorldToLocalMatrix(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out)
{
    ComposeInverseLocalMatrix(h.localTRS[index], out);
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        Matrix4x4f level;
        ComposeInverseLocalMatrix(h.localTRS[a], level);
        // The inverse of parent * child is inverse(child) * inverse(parent), so each ancestor
        // joins on the right.
        MultiplyAffineMatrices(out, level, out);
    }
}

void CalculateLocalToWorldMatrixNoScale(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out)
{
    Vector3f p;
    Quaternionf q;
    // Ancestor scales still shape the position here; only the axes of the result are free of
    // scale.
    CalculateWorldPositionAndRotation(h, index, p, q);
    out.SetTR(p, q);
}

void CalculateWorldToLocalMatrixNoScale(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out)
{
    Vector3f p;
    Quaternionf q;
    CalculateWorldPositionAndRotation(h, index, p, q);
    Matrix4x4f r;
    QuaternionToMatrix(q, r);
    // The transpose of a rotation matrix is its inverse, which holds only while q has unit length.
    r.Transpose();
    out = r;
    // The translation must be rotated too: p has to map to the origin, so it is -(R^T * p).
    out.SetPosition(-r.MultiplyVector3(p));
}

Matrix3x3f CalculateWorldRotationAndScale(const TransformHierarchy& h, uint32_t index)
{
    Matrix4x4f m;
    CalculateLocalToWorldMatrix(h, index, m);
    return Matrix3x3f(m);
}

Matrix3x3f CalculateWorldScale(const TransformHierarchy& h, uint32_t index)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(CalculateWorldRotation(h, index), rotation);
    rotation.Transpose();
    // This gives R^T * (R * S). For a root entry that is a diagonal matrix of its scale; below
    // unevenly scaled, rotated parents the other cells hold skew.
    rotation *= CalculateWorldRotationAndScale(h, index);
    return rotation;
}

Vector3f WorldToLocalPosition(const TransformHierarchy& h, uint32_t index, const Vector3f& worldPosition)
{
    // Local positions are stored in the parent's space, so the walk stops at the parent and leaves
    // out the entry's own values.
    const int32_t parent = h.parentIndices[index];
    return parent == -1 ? worldPosition : InverseTransformPointInHierarchy(h, static_cast<uint32_t>(parent), worldPosition);
}

Quaternionf WorldToLocalRotation(const TransformHierarchy& h, uint32_t index, const Quaternionf& worldRotation)
{
    const int32_t parent = h.parentIndices[index];
    if (parent == -1)
        return worldRotation;
    const RootDownChain chain(h, parent);
    Quaternionf q = worldRotation;
    for (uint32_t k = 0; k < chain.size(); ++k)
    {
        const TransformTRS& trs = h.localTRS[chain[k]];
        // The forward step is R * flip(q), so the rotation comes off first and the flip, being its
        // own inverse, is then applied again.
        q = FlipRotationByScale(Conjugate(trs.rotation) * q, trs.GetScale());
    }
    return q;
}

Vector3f WorldToLocalScale(const TransformHierarchy& h, uint32_t index, const Quaternionf& localRotation, const Matrix3x3f& worldRotationAndScale)
{
    Matrix3x3f parentInverse = Matrix3x3f::identity;
    if (h.parentIndices[index] != -1)
    {
        Matrix4x4f worldToParent;
        CalculateWorldToLocalMatrix(h, static_cast<uint32_t>(h.parentIndices[index]), worldToParent);
        parentInverse = Matrix3x3f(worldToParent);
    }
    // The order of the products matters: world to parent space first, then out of the local
    // rotation. With no rotations, a parent scale of 2 and a world scale of 6 give 0.5 * 6 = 3.
    // Skew off the diagonal is dropped, and an axis the parent scales to 0 comes out as 0.
    Matrix3x3f local;
    QuaternionToMatrix(localRotation, local);
    local.Transpose();
    local *= parentInverse;
    local *= worldRotationAndScale;
    return Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
}
