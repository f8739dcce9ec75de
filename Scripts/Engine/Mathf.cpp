/*
 * Supplies the managed math helpers that take more than a line (rounding, saturating conversion,
 * tolerant comparison, damped motion) and a 4x4 matrix stored column after column. Static values
 * are written by the .cctor functions through StaticStorageOf and read elsewhere through
 * StaticsOf; Epsilon is derived from FloatLimits, so those limits have to be set before Mathf's
 * static constructor uses them. The matrix functions all index the same sixteen consecutive
 * floats, with row r of column c at 4 * c + r. Equality and hashing go column by column through
 * the Vector4 functions, while text output reorders the elements into rows.
 */
#include "Scripts/Engine/Mathf.h"

#include <limits>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

// 64 bytes are sixteen 4-byte floats without padding, which Elements() needs in order to walk from
// m00 to m33 as one array.
static_assert(sizeof(KestuEngine::Matrix4x4_t) == sizeof(Matrix4x4f) && sizeof(KestuEngine::Matrix4x4_t) == 64);

namespace KestuEngine
{
namespace
{
struct FloatLimits_t : VurdelObject
{
    struct Statics
    {
        // FloatLimits_cctor fills these by position, so exchanging the two floats would swap their
        // values without a compile error.
        float smallestNormal;
        float smallestSubnormal;
        bool flushToZero;
    };
};
struct Mathf_t : VurdelObject
{
    struct Statics
    {
        float Epsilon;
    };
};
}

// Defined out of line because it holds matrices by value, which needs Matrix4x4_t to be a complete
// type.
struct Matrix4x4_t::Statics
{
    Matrix4x4_t zeroMatrix;
    Matrix4x4_t identityMatrix;
};

namespace
{
// The sixteen elements in storage order.
float* Elements(Matrix4x4_t* self) { return &self->m00; }

void FloatLimits_cctor()
{
    // For IEEE single precision these are about 1.18e-38 and 1.4e-45.
    StaticStorageOf<FloatLimits_t>() = {std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), true};
}

void Mathf_cctor()
{
    const FloatLimits_t::Statics& limits = StaticsOf<FloatLimits_t>();
    // Where subnormals are flushed to zero, a subnormal Epsilon would behave as 0, so the smallest
    // normal number is taken instead. With flushToZero set to true above, Epsilon is about
    // 1.18e-38.
    StaticStorageOf<Mathf_t>().Epsilon = limits.flushToZero ? limits.smallestNormal : limits.smallestSubnormal;
}

void Matrix4x4_cctor()
{
    Matrix4x4_t::Statics& statics = StaticStorageOf<Matrix4x4_t>();
    statics.zeroMatrix = {};
    Matrix4x4_ctor(&statics.identityMatrix, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
}
}

// Converts by truncation and saturates at the ends of the range: -2.9 gives -2, and 3e9 gives
// 2147483647. The tests come before the cast because casting a NaN or an out-of-range double to an
// integer is undefined in C++.
int32_t Mathf_ToInt32(double value)
{
    // Only a NaN differs from itself. It has to be caught first, since both range comparisons are
    // false for it and it would reach the cast.
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and -3.5 gives -4.
double Mathf_RoundHalfEven(double value)
{
    double integer;
    const double fraction = std::modf(value, &integer);
    // std::modf gives the fraction the sign of the value, hence the separate tests for 0.5 and
    // -0.5. Whatever is no tie is settled here: 2.3 becomes floor(2.8) = 2. A NaN also takes this
    // path and stays NaN.
    if (value >= 0.0 ? fraction != 0.5 : fraction != -0.5)
        return value >= 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    // For an odd negative integer std::fmod yields -1, and for an even one -0.0, which equals 0.0,
    // so one comparison serves both signs.
    if (std::fmod(integer, 2.0) == 0.0)
        return integer;
    return value >= 0.0 ? integer + 1.0 : integer - 1.0;
}

float Mathf_get_Epsilon() { return StaticsOf<Mathf_t>().Epsilon; }

bool Mathf_Approximately(float a, float b)
{
    // The tolerance grows with the larger magnitude: 1000 and 1000.0005 match, as 0.0005 is below
    // about 0.001. The Epsilon term matters near zero: for 0 and 0 the relative part is 0, and the
    // strict comparison 0 < 0 would fail without it.
    return Mathf_Abs(b - a) < Mathf_Max(1e-6f * Mathf_Max(Mathf_Abs(a), Mathf_Abs(b)), Mathf_get_Epsilon() * 8.0f);
}

// One step of a damped spring. The velocity is both input and output, so the caller keeps it
// between steps, one per animated value. From 0 towards 10 with velocity 0, smoothTime 1,
// deltaTime 0.1 and a maxSpeed too high to matter: omega = 2, x = 0.2, k is about 0.819, temp =
// -2, the result is 10 - 12 * 0.819, about 0.17, and the velocity becomes about 3.28.
float Mathf_SmoothApproach(float current, float target, float* velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    // Keeps the division on the next line away from zero.
    smoothTime = Mathf_Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance the spring sees. With maxSpeed 5 and smoothTime 1,
    // going from 0 to 10 clamps the change from -10 to -5, so this step aims at a goal of 5.
    const float change = Mathf_Clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (*velocity + omega * change) * deltaTime;
    float output = goal + (change + temp) * k;
    // True when the step went past the target in its direction of travel: rising with the output
    // above it, or falling with the output at or below it. The output is then set to the real
    // target, not to the clamped goal.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        *velocity = (target - target) / deltaTime;
    }
    else
    {
        *velocity = (*velocity - omega * temp) * k;
    }
    return output;
}

float Mathf_GammaToLinearSpace(float value)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Mathf::GammaToLinearSpace(System.Single)")(value);
}

float Mathf_LinearToGammaSpace(float value)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Mathf::LinearToGammaSpace(System.Single)")(value);
}

void Matrix4x4_ctor(Matrix4x4_t* self, Vector4_t column0, Vector4_t column1, Vector4_t column2, Vector4_t column3)
{
    // Component r of column c lands at 4 * c + r, so column3.x becomes element 12, the x
    // translation that Matrix4x4_MultiplyPoint3x4 adds.
    const Vector4_t columns[4] = {column0, column1, column2, column3};
    for (int c = 0; c < 4; ++c)
    {
        Elements(self)[4 * c + 0] = columns[c].x;
        Elements(self)[4 * c + 1] = columns[c].y;
        Elements(self)[4 * c + 2] = columns[c].z;
        Elements(self)[4 * c + 3] = columns[c].w;
    }
}

Vector4_t Matrix4x4_GetColumn(Matrix4x4_t* self, int32_t index)
{
    // Checked before any read: index 3 covers elements 12 to 15, and 4 would already lie beyond
    // the matrix.
    if (index < 0 || index > 3)
        RaiseIndexOutOfRange(vurdel::ClassOf<Matrix4x4_t>());
    const float* column = Elements(self) + 4 * index;
    return {column[0], column[1], column[2], column[3]};
}

// Treats the point as having w = 1 and ignores the bottom row, without a perspective division, so
// it suits affine matrices only. An identity whose last column is (5, 0, 0, 1) moves (1, 2, 3) to
// (6, 2, 3).
Vector3_t Matrix4x4_MultiplyPoint3x4(Matrix4x4_t* self, Vector3_t p)
{
    const float* m = Elements(self);
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Matrix4x4_t Matrix4x4_get_identity() { return StaticsOf<Matrix4x4_t>().identityMatrix; }
Matrix4x4_t Matrix4x4_get_zero() { return StaticsOf<Matrix4x4_t>().zeroMatrix; }

bool Matrix4x4_Equals(Matrix4x4_t* self, VurdelObject* other)
{
    // A null from UnboxExact counts as unequal. The const_cast is there because
    // Matrix4x4_GetColumn takes a non-const pointer, though it only reads.
    Matrix4x4_t* value = static_cast<Matrix4x4_t*>(const_cast<void*>(UnboxExact(other, vurdel::ClassOf<Matrix4x4_t>())));
    if (value == nullptr)
        return false;
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector4_t column = Matrix4x4_GetColumn(self, i);
        Vector4_t otherColumn = Matrix4x4_GetColumn(value, i);
        // Vector4_Equals expects an object, so the other column is boxed for each comparison; the
        // first differing column ends the loop.
        if (!Vector4_Equals(&column, vurdel::Box(vurdel::ClassOf<Vector4_t>(), &otherColumn)))
            return false;
    }
    return true;
}

int32_t Matrix4x4_GetHashCode(Matrix4x4_t* self)
{
    int32_t h[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector4_t column = Matrix4x4_GetColumn(self, i);
        h[i] = Vector4_GetHashCode(&column);
    }
    // The differing shifts make the order of the columns count. Column hashes 1, 1, 4, 2 combine
    // as 1 ^ 4 ^ 1 ^ 1 = 5.
    return h[0] ^ ShiftLeft(h[1], 2) ^ (h[2] >> 2) ^ (h[3] >> 1);
}

VurdelString* Matrix4x4_ToString(Matrix4x4_t* self)
{
    float rows[16];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            rows[4 * r + c] = Elements(self)[4 * c + r];
    }
    return FormatFloats(vurdel::ClassOf<Matrix4x4_t>(), rows, 16);
}

VURDEL_CLASS(FloatLimits_t, "KestuEngine.dll", "internal static class KestuEngine.FloatLimits")
{
    VURDEL_STATIC_FIELD("public static readonly float smallestNormal", smallestNormal);
    VURDEL_STATIC_FIELD("public static readonly float smallestSubnormal", smallestSubnormal);
    VURDEL_STATIC_FIELD("public static readonly bool flushToZero", flushToZero);
    VURDEL_METHOD("private static .cctor()", FloatLimits_cctor);
}

VURDEL_CLASS(Mathf_t, "KestuEngine.dll", "public static class KestuEngine.Mathf")
{
    VURDEL_STATIC_FIELD("public static readonly float Epsilon", Epsilon);
    VURDEL_METHOD("private static .cctor()", Mathf_cctor);
    VURDEL_METHOD("public static float Sin(float f)", Mathf_Sin);
    VURDEL_METHOD("public static float Cos(float f)", Mathf_Cos);
    VURDEL_METHOD("public static float Atan2(float y, float x)", Mathf_Atan2);
    VURDEL_METHOD("public static float Pow(float f, float p)", Mathf_Pow);
    VURDEL_METHOD("public static float Log(float f, float p)", Mathf_Log);
    VURDEL_METHOD("public static float Sqrt(float f)", Mathf_Sqrt);
    VURDEL_METHOD("public static float Abs(float f)", Mathf_Abs);
    VURDEL_METHOD("public static float Ceil(float f)", Mathf_Ceil);
    VURDEL_METHOD("public static float Floor(float f)", Mathf_Floor);
    VURDEL_METHOD("public static int CeilToInt(float f)", Mathf_CeilToInt);
    VURDEL_METHOD("public static int FloorToInt(float f)", Mathf_FloorToInt);
    VURDEL_METHOD("public static float Round(float f)", Mathf_Round);
    VURDEL_METHOD("public static int RoundToInt(float f)", Mathf_RoundToInt);
    VURDEL_METHOD("public static float Sign(float f)", Mathf_Sign);
    VURDEL_METHOD("public static float Min(float a, float b)", Mathf_Min);
    VURDEL_METHOD("public static float Max(float a, float b)", Mathf_Max);
    VURDEL_METHOD("public static float Clamp(float value, float min, float max)", Mathf_Clamp);
    VURDEL_METHOD("public static int Clamp(int value, int min, int max)", Mathf_ClampInt);
    VURDEL_METHOD("public static float Clamp01(float value)", Mathf_Clamp01);
    VURDEL_METHOD("public static float Lerp(float a, float b, float t)", Mathf_Lerp);
    VURDEL_METHOD("public static float InverseLerp(float a, float b, float value)", Mathf_InverseLerp);
    VURDEL_METHOD("public static float StepTowards(float current, float target, float maxDelta)", Mathf_StepTowards);
    VURDEL_METHOD("public static bool Approximately(float a, float b)", Mathf_Approximately);
    VURDEL_METHOD("public static float SmoothApproach(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed, float deltaTime)",
                  Mathf_SmoothApproach);
    VURDEL_METHOD("public static float Repeat(float t, float length)", Mathf_Repeat);
    VURDEL_METHOD("public static float GammaToLinearSpace(float value)", Mathf_GammaToLinearSpace);
    VURDEL_METHOD("public static float LinearToGammaSpace(float value)", Mathf_LinearToGammaSpace);
}

VURDEL_CLASS(Matrix4x4_t, "KestuEngine.dll", "public struct KestuEngine.Matrix4x4")
{
    // Listed in storage order, down each column first: the digits are row then column, so m10 is
    // element 1 and m01 is element 4.
    VURDEL_FIELD("public float m00", m00);
    VURDEL_FIELD("public float m10", m10);
    VURDEL_FIELD("public float m20", m20);
    VURDEL_FIELD("public float m30", m30);
    VURDEL_FIELD("public float m01", m01);
    VURDEL_FIELD("public float m11", m11);
    VURDEL_FIELD("public float m21", m21);
    VURDEL_FIELD("public float m31", m31);
    VURDEL_FIELD("public float m02", m02);
    VURDEL_FIELD("public float m12", m12);
    VURDEL_FIELD("public float m22", m22);
    VURDEL_FIELD("public float m32", m32);
    VURDEL_FIELD("public float m03", m03);
    VURDEL_FIELD("public float m13", m13);
    VURDEL_FIELD("public float m23", m23);
    VURDEL_FIELD("public float m33", m33);
    VURDEL_STATIC_FIELD("private static readonly Matrix4x4 zeroMatrix", zeroMatrix);
    VURDEL_STATIC_FIELD("private static readonly Matrix4x4 identityMatrix", identityMatrix);
    // Sixteen placeholders, four to a line with five decimals each, numbered row by row as
    // Matrix4x4_ToString arranges them; the last line ends with a newline too.
    VURDEL_CONSTANT("private const string FormatText = \"{0:F5}\\t{1:F5}\\t{2:F5}\\t{3:F5}\\n{4:F5}\\t{5:F5}\\t{6:F5}\\t{7:F5}\\n{8:F5}\\t{9:F5}\\t{10:F5}\\t{11:F5}\\n{12:F5}\\t{13:F5}\\t{14:F5}\\t{15:F5}\\n\"");
    VURDEL_CONSTANT("private const string IndexError = \"Invalid column index!\"");
    VURDEL_METHOD("private static .cctor()", Matrix4x4_cctor);
    VURDEL_METHOD("public .ctor(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)", Matrix4x4_ctor);
    VURDEL_METHOD("public Vector4 GetColumn(int index)", Matrix4x4_GetColumn);
    VURDEL_METHOD("public Vector3 MultiplyPoint3x4(Vector3 point)", Matrix4x4_MultiplyPoint3x4);
    VURDEL_METHOD("public static Matrix4x4 get_identity()", Matrix4x4_get_identity);
    VURDEL_METHOD("public static Matrix4x4 get_zero()", Matrix4x4_get_zero);
    VURDEL_METHOD("public override bool Equals(object other)", Matrix4x4_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Matrix4x4_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Matrix4x4_ToString);
}
}
