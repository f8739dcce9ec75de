#pragma once
#include <cmath>

#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace gaitrix
{
// The animation core's four-float vector, as records store it: 16-byte
// aligned, all four lanes always processed. Positions and scales carry no
// meaning in w; quaternions are (x, y, z, w) with w the scalar part. A blob
// holds all four lanes; the file form is "float4" x, y, z, w, or "float3"
// x, y, z for a member whose fourth lane means nothing (TransferVector3).
struct alignas(16) float4
{
    DECLARE_SERIALIZE(float4)
    float x, y, z, w;
};

template <class TransferFunction>
void float4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
    transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
}

// The file form of a float4 whose fourth lane means nothing.
struct Float3Value
{
    float x, y, z;
};

inline Float3Value ToFloat3Value(const float4& v) { return Float3Value{v.x, v.y, v.z}; }
// The fourth lane keeps what it held.
inline void FromFloat3Value(const Float3Value& stored, float4& v)
{
    v.x = stored.x;
    v.y = stored.y;
    v.z = stored.z;
}

// A position, scale or offset member: the whole float4 in a blob, "float3"
// in the file form (reading keeps the fourth lane).
template <class TransferFunction>
void TransferVector3(TransferFunction& transfer, float4& value, const char* name)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        transfer.Transfer(value, name);
    }
    else
    {
        Float3Value stored = ToFloat3Value(value);
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
            FromFloat3Value(stored, value);
    }
}

} // namespace gaitrix

template <>
struct SerializeTraits<gaitrix::Float3Value> : PlainValueSerializeTraits<gaitrix::Float3Value>
{
    static const char* GetTypeString() { return "float3"; }
    template <class TransferFunction>
    static void Transfer(gaitrix::Float3Value& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

namespace gaitrix
{
inline simd::Float4 Load(const float4& v) { return simd::Load(&v.x); }
inline float4 FromSimd(simd::Float4 v)
{
    float4 r;
    simd::Store(&r.x, v);
    return r;
}

inline float4 operator+(const float4& a, const float4& b) { return FromSimd(simd::Add(Load(a), Load(b))); }
inline float4 operator-(const float4& a, const float4& b) { return FromSimd(simd::Sub(Load(a), Load(b))); }
inline float4 operator*(const float4& a, const float4& b) { return FromSimd(simd::Mul(Load(a), Load(b))); }
inline float4 operator*(const float4& a, float s) { return FromSimd(simd::Mul(Load(a), simd::Splat(s))); }
inline float4 operator*(float s, const float4& a) { return a * s; }
inline float4 operator-(const float4& a) { return float4{-a.x, -a.y, -a.z, -a.w}; }
inline bool operator==(const float4& a, const float4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

inline float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The length of the first three lanes.
inline float Length3(const float4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float4 Cross3(const float4& a, const float4& b)
{
    return float4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Lane by lane 1 / x, or 0 where |x| < 1e-9: the inverse of a scale that
// may have collapsed.
inline float4 SafeReciprocal(const float4& v)
{
    auto lane = [](float x) { return std::fabs(x) < 1e-9f ? 0.0f : 1.0f / x; };
    return float4{lane(v.x), lane(v.y), lane(v.z), lane(v.w)};
}
} // namespace gaitrix
