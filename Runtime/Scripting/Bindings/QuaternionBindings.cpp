/*
 * Does the rotation arithmetic behind the script quaternion calls. Each body copies its inputs
 * through a null check, computes in locals and writes the result last, so the output may be the
 * same quaternion as an input. Degenerate input gets a defined result instead of a division by
 * zero.
 */
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"

namespace
{
constexpr Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
constexpr float kAngleAxisMinimumLength = 1e-6f;
constexpr float kLookRotationMinimumLength = 1e-5f;
// Z, then X, then Y.
constexpr int kScriptEulerOrder = 4;
}

void QuaternionBindings::INTERNAL_CALL_AngleAxis(float angle, const Vector3f* axis, Quaternionf* value)
{
    const Vector3f a = *ThrowIfNullWithNullText(axis);
    Quaternionf& out = *ThrowIfNullWithNullText(value);
    const float length = Magnitude(a);
    // Written as a negated comparison so that a NaN length also ends in the identity.
    if (!(length > kAngleAxisMinimumLength))
    {
        out = kIdentity;
        return;
    }
    // Degrees to half the angle in radians: 90 gives 90 / 360 * 2 * pi * 0.5, about 0.785.
    const float half = angle / 360.0f * 2.0f * kPI * 0.5f;
    // Dividing by the length here normalises the axis in the same step: for 90 degrees about (0,
    // 2, 0), s is about 0.354, giving y = 0.707 and w = 0.707.
    const float s = std::sin(half) / length;
    out = Quaternionf(a.x * s, a.y * s, a.z * s, std::cos(half));
}

void QuaternionBindings::INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* upwards, Quaternionf* value)
{
    const Vector3f f = *ThrowIfNullWithNullText(forward);
    const Vector3f up = *ThrowIfNullWithNullText(upwards);
    Quaternionf& out = *ThrowIfNullWithNullText(value);
    Quaternionf result = kIdentity;
    // When forward and up give no rotation, a forward of usable length falls back to the turn from
    // +Z onto it, ignoring up; a shorter one is only logged, without raising.
    if (!LookRotationToQuaternion(f, up, result))
    {
        const float length = Magnitude(f);
        if (length > kLookRotationMinimumLength)
        {
            Matrix3x3f turn;
            FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), f / length, turn);
            MatrixToQuaternion(turn, result);
        }
        else
        {
            LogMessageWithLocation("Look rotation viewing vector is zero", 0, "", __LINE__, kLogModeLog);
        }
    }
    out = result;
}

void QuaternionBindings::INTERNAL_CALL_Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* value)
{
    const Quaternionf from = *ThrowIfNullWithNullText(a);
    Quaternionf to = *ThrowIfNullWithNullText(b);
    Quaternionf& out = *ThrowIfNullWithNullText(value);
    // Values of t outside 0 to 1 give an end point; there is no extrapolation.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // q and -q are the same rotation, so a negative dot product means the other sign is nearer.
    // Without the flip, blending (0, 0, 0, 1) with (0, 0, 0, -1) at 0.5 would give all zeros
    // instead of the identity.
    if (from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w < 0.0f)
        to = Quaternionf(-to.x, -to.y, -to.z, -to.w);
    Quaternionf r(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t);
    // A straight blend falls inside the unit sphere: halfway from the identity to 90 degrees about
    // y has length 0.924, and dividing by it gives y = 0.383, w = 0.924, which is 45 degrees. A
    // zero length is left undivided.
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length > 0.0f)
        r = Quaternionf(r.x / length, r.y / length, r.z / length, r.w / length);
    out = r;
}

void QuaternionBindings::INTERNAL_CALL_Inverse(const Quaternionf* rotation, Quaternionf* value)
{
    // The conjugate: the inverse of a unit quaternion, as scripts expect.
    const Quaternionf q = *ThrowIfNullWithNullText(rotation);
    *ThrowIfNullWithNullText(value) = Quaternionf(-q.x, -q.y, -q.z, q.w);
}

void QuaternionBindings::INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler, Quaternionf* value)
{
    const Vector3f angles = *ThrowIfNullWithNullText(euler);
    *ThrowIfNullWithNullText(value) = EulerToQuaternion(angles, kScriptEulerOrder);
}
