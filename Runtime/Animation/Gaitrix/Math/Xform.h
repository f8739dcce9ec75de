#pragma once
#include "Runtime/Animation/Gaitrix/Math/Float4.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"

namespace gaitrix
{
// A transform: translation t, rotation quaternion q, scale s (48 bytes); in
// the file form t and s are "float3".
struct alignas(16) xform
{
    DECLARE_SERIALIZE(xform)
    float4 t;
    float4 q;
    float4 s;
};

template <class TransferFunction>
void xform::Transfer(TransferFunction& transfer)
{
    TransferVector3(transfer, t, "t");
    transfer.Transfer(q, "q");
    TransferVector3(transfer, s, "s");
}

static_assert(sizeof(xform) == 48 && alignof(xform) == 16, "an xform is three float4s");

inline xform XformIdentity() { return xform{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}; }

// a ∘ b: b expressed in a's space (global = parent ∘ local). The rotation
// product is not normalised.
inline xform XformMul(const xform& a, const xform& b)
{
    return xform{a.t + QuatRotate(a.q, a.s * b.t), QuatMul(a.q, b.q), a.s * b.s};
}

// inverse(p) ∘ g, with collapsed scale lanes giving 0 (local = parent⁻¹ ∘ global).
inline xform XformInvMul(const xform& p, const xform& g)
{
    const float4 inverseScale = SafeReciprocal(p.s);
    const float4 conjugate = QuatConj(p.q);
    return xform{QuatRotate(conjugate, g.t - p.t) * inverseScale, QuatMul(conjugate, g.q), g.s * inverseScale};
}

inline bool operator==(const xform& a, const xform& b) { return a.t == b.t && a.q == b.q && a.s == b.s; }
} // namespace gaitrix
