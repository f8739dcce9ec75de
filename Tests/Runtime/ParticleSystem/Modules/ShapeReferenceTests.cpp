/*
 * Recomputes emitted particles one at a time in plain scalar code and compares them with the
 * module's output. Compare seeds a generator, copies its lanes, lets the module fill a buffer and
 * then calls Reference for each particle with the lane that served it. Results must match in their
 * bits, so the order of the draws and the grouping of each formula are part of the contract, and a
 * tidier but equal expression can fail. The test at the end sweeps shapes, modes, spreads, amounts
 * and seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

// A scalar reference of the primitive shapes, one particle at a time with
// its own generator lane, written from the shape formulas and kernels
// alone. The four-wide emission must give the same particles bit for bit.
namespace particle_shape_reference
{
// Builds a float from its exact bit pattern, which leaves no room for rounding in a decimal
// literal.
float Bits(uint32_t bits) { return std::bit_cast<float>(bits); }

// One column of the four-wide generator. Every fourth particle uses the same lane, so its state
// must carry on from one particle to the next.
struct Lane
{
    uint32_t x, y, z, w;
    uint32_t Step()
    {
        // A xorshift step. The oldest word has to be mixed before the others move down over it.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // Uses the low 23 bits. The factor is one step above 2^-23, so the largest value, 8388607,
    // rounds to exactly 1 and both ends of 0 to 1 can occur.
    float Unit() { return static_cast<float>(Step() & 0x7FFFFFu) * Bits(0x34000001u); }
};

float RefTrunc(float v)
{
    if (std::isnan(v))
        return 0.0f;
    // Clamping in double matters because 2147483647 has no exact float, and converting a value
    // outside the integer's range is undefined. 1e10 clamps to 2147483647 and becomes 2147483648
    // as a float.
    const double clamped = std::clamp(static_cast<double>(v), -2147483648.0, 2147483647.0);
    return static_cast<float>(static_cast<int32_t>(clamped));
}
float RefFloor(float v)
{
    const float t = RefTrunc(v);
    // Truncation moves negative values up, so one is taken off: -0.2 truncates to 0, which is
    // above it, and gives -1.
    return t > v ? t - 1.0f : t;
}
float RefRound(float v)
{
    // At 2^23 floats are whole numbers apart, so adding it rounds the fraction away with ties to
    // even: 2.5 gives 8388610 and then 2. Copying the sign makes negative values work the same
    // way.
    const float c = std::copysign(8388608.0f, v);
    // volatile forces the sum to be stored as a float, so the compiler cannot cancel the addition
    // against the subtraction.
    volatile float s = v + c;
    return s - c;
}
float TurnWave(float t)
{
    // Computes the cosine of t turns as a sine around the nearest zero crossing. For t = 0, x is
    // 0.25 and the result 1; for 0.25 it is 0 and 0; for 0.5 it is -0.25 and -1.
    const float x = 0.25f - std::fabs(t - RefRound(t));
    const float x2 = x * x;
    return x * (Bits(0x40C90FDAu) + x2 * (Bits(0xC2255DDCu) + x2 * (Bits(0x42A33422u) + x2 * (Bits(0xC2992322u) + x2 * Bits(0x421EA0CDu)))));
}
// The factor turns radians into turns. A sine is the cosine a quarter turn later, hence the 0.25.
float RefSin(float a) { return TurnWave(a * Bits(0x3E22F983u) - 0.25f); }
float RefCos(float a) { return TurnWave(a * Bits(0x3E22F983u)); }
float RefCbrt(float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    // Splits v into exponent and mantissa to estimate its base-2 logarithm, divides that by three
    // and raises 2 to the result. For 0.125, m is 0 and e is -3, so y is -1 and the root exactly
    // 0.5.
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    const float e = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
    const float l = e + 1.4379071f * m + m * m * (0.19438113f * m - 0.6322882f);
    // The lower limit keeps the exponent field built below from going negative.
    const float y = std::max(l * 0.33333334f, -127.0f);
    const float n = RefFloor(y);
    const float f = y - n;
    // Adding n to the exponent field of 1.0 gives 2^n; the polynomial on the next line supplies
    // 2^f for the fraction.
    const float power = std::bit_cast<float>(static_cast<uint32_t>(static_cast<int32_t>(0x3F800000) + (static_cast<int32_t>(n) << 23)));
    return (0.31772992f * f * f + 0.6822701f * f + 1.0f) * power;
}
float RefAtan2(float a, float b)
{
    // The polynomial covers ratios from 0 to 1, so larger ones are inverted and subtracted from a
    // quarter turn. With b = 0 the ratio is infinite, q is 0 and the angle is a quarter turn.
    const float r = std::fabs(a / b);
    const float q = r > 1.0f ? 1.0f / r : r;
    const float q2 = q * q;
    const float p = q * (0.99999946f + q2 * (-0.3332646f + q2 * (0.19881524f + q2 * (-0.13487266f + q2 * (0.08387136f + q2 * (-0.037013143f + q2 * 0.007862508f))))));
    float angle = r > 1.0f ? 1.5707964f - p : p;
    // signbit also catches negative zero. For (1, -1) an angle of 45 degrees becomes 135, and the
    // sign of a is put on last.
    if (std::signbit(b))
        angle = 3.1415927f - angle;
    return std::copysign(angle, a);
}
Vector3f UnitOrX(Vector3f v)
{
    const float sum = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written as a negated comparison so that NaN takes this branch as well as vectors too short
    // to normalize.
    if (!(sum > Bits(0x0DA24260u)))
        return {1.0f, 0.0f, 0.0f};
    const float r = 1.0f / std::sqrt(sum);
    return {v.x * r, v.y * r, v.z * r};
}
Vector3f RandomUnit(Lane& lane)
{
    const float u1 = lane.Unit();
    // A uniform height from 1 to -1 together with a uniform angle spreads points evenly over the
    // sphere. The height must be drawn first.
    const float z = (1.0f - u1) - u1;
    const float phi = 6.2831855f * (1.0f - lane.Unit());
    const float s = std::sqrt(1.0f - z * z);
    return {s * RefCos(phi), s * RefSin(phi), z};
}

struct Particle
{
    Vector3f position, velocity, axis;
    float rotationX = 0.0f, rotationY = 0.0f;
};

// What Reference needs besides the lane and the index. The module is held by reference and has to
// outlive the call.
struct Call
{
    const ShapeModule& m;
    Matrix3x3f emitter;
    Matrix3x3f shape;
    float spacing, carry;
    size_t placed;
    bool deriveAxes, rotation3D, axes;
};

bool IsArcShape(int32_t type) { return type == kShapeCone || type == kShapeConeVolume || type == kShapeCircle || type == kShapeDonut; }

// The angle of an arc shape or the place along the edge for lane index i.
float PlaceInRange(const Call& c, Lane& lane, size_t i)
{
    // Returns radians for arc shapes and a distance from 0 to the radius for the edge. Arc phases
    // are kept in turns and scaled by a full circle; edge phases are used as they are.
    const ShapeModule& m = c.m;
    const bool arcShape = IsArcShape(m.type);
    const MultiModeParameter& parameter = arcShape ? m.arc : m.radius;
    const float a = arcShape ? m.arc.value / 360.0f * 2.0f * 3.1415927f : m.radius.value;
    const float s = a * parameter.spread;
    const float unit = arcShape ? 2.0f * 3.1415927f : 1.0f;
    const float current = (arcShape ? m.arcPhase : m.radiusPhase) * unit;
    const float previous = (arcShape ? m.previousArcPhase : m.previousRadiusPhase) * unit;
    switch (parameter.mode)
    {
    case 0:
    {
        // Drawn before the spread is looked at, so both branches use up exactly one number.
        const float u = lane.Unit();
        if (s > 0.0f)
        {
            // The number of steps is rounded up: a spread of 0.25 gives 4, and 0.3 gives 3.33 and
            // so 4.
            float k = RefTrunc(a / s);
            if (a / s > k)
                k += 1.0f;
            return s * RefFloor((s * k * (1.0f - u)) / s);
        }
        return 0.0f * u + a * (1.0f - u);
    }
    case 1:
    case 2:
    {
        // Spreads the group between the current phase and the previous one. With phases 1.3 and
        // 1.1, spacing 0.1 and carry 0.3, particle 0 has w = 0.03 and sits at 1.294 turns, while
        // particle 15 is clamped to 1 and sits at 1.1.
        const float w = std::clamp(c.spacing * (c.carry + static_cast<float>(i)), 0.0f, 1.0f);
        float p = current + (previous - current) * w;
        if (s > 0.0f)
            p = s * RefFloor(p / s);
        // Must come before the divisions by a that follow.
        if (a == 0.0f)
            return 0.0f;
        if (parameter.mode == 1)
        {
            const float theta = p - a * RefTrunc(p / a);
            return theta < 0.0f ? theta + a : theta;
        }
        const float inverse = 1.0f / a;
        float x = std::fabs(p * inverse - 2.0f * RefTrunc(p * inverse / 2.0f));
        // On the way back x is mirrored and shifted slightly down. Without the shift, x = 1 would
        // stay 1 and the floor below would send it to the start instead of the far end.
        if (x >= 1.0f)
            x = 2.0f - x + Bits(0xB58637BDu);
        return a * (x - RefFloor(x));
    }
    default:
    {
        const bool full = arcShape && m.arc.value == 360.0f;
        // A closed circle skips its end point because it equals the start; an open range reaches
        // it. One particle or none uses 1, which avoids dividing by zero.
        const float divisor = c.placed <= 1 ? 1.0f : static_cast<float>(full ? c.placed : c.placed - 1);
        float theta = a * (static_cast<float>(i) * (1.0f / divisor));
        if (s > 0.0f)
            theta = s * RefFloor(theta / s);
        return theta;
    }
    }
}

Particle Reference(const Call& c, Lane& lane, size_t i)
{
    const ShapeModule& m = c.m;
    const float r = m.radius.value;
    // The inner limit stays above zero even at full thickness.
    const float h = std::max(1.0f - m.radiusThickness, 0.01f);
    const float alpha = m.angle / 360.0f * 2.0f * 3.1415927f;
    Vector3f p(0, 0, 0), d(0, 0, 0);
    float directionAmount = m.randomDirectionAmount;
    float theta = 0.0f;
    // The place comes first in the lane: draws run place, shape, random direction, random
    // position. Changing that order changes every later value.
    if (IsArcShape(m.type) || m.type == kShapeEdge)
        theta = PlaceInRange(c, lane, i);
    switch (m.type)
    {
    case kShapeSphere:
    case kShapeHemisphere:
    {
        const float u1 = lane.Unit();
        float z = (1.0f - u1) - u1;
        if (m.type == kShapeHemisphere)
            z = std::fabs(z);
        const float phi = 6.2831855f * (1.0f - lane.Unit());
        const float u3 = lane.Unit();
        // The cube root makes the density even through the volume. With thickness 0.4 its input
        // runs from 1 down to 0.6.
        const float distance = RefCbrt(h * u3 + (1.0f - u3));
        const float s = std::sqrt(1.0f - z * z);
        p = d = Vector3f(r * distance * (s * RefCos(phi)), r * distance * (s * RefSin(phi)), r * distance * z);
        break;
    }
    case kShapeBox:
    case kShapeBoxSurface:
    case kShapeBoxEdges:
    {
        float q[3];
        for (float& v : q)
        {
            const float u = lane.Unit();
            v = 0.5f * (1.0f - u) - 0.5f * u;
        }
        d = Vector3f(0, 0, 1);
        if (m.type != kShapeBox)
        {
            // A surface pins the drawn axis to a face and edges pin the other two: for axis 1, a
            // surface sets q[1], edges set q[0] and q[2].
            const uint32_t axis = lane.Step() % 3u;
            for (uint32_t k = 0; k < 3; ++k)
                if ((k == axis) == (m.type == kShapeBoxSurface))
                    q[k] = std::copysign(0.5f, q[k]);
            for (int k = 0; k < 3; ++k)
            {
                const float u = lane.Unit();
                // Thickness pulls each coordinate towards the centre by a random share: 0.2 gives
                // a factor between 1 and 0.8.
                q[k] *= (1.0f - u) + (1.0f - m.boxThickness[k]) * u;
            }
        }
        p = Vector3f(q[0], q[1], q[2]);
        break;
    }
    case kShapeCone:
    {
        const float u = lane.Unit();
        // The square root evens out the density over the disc's area, as the cube root does for
        // the sphere.
        const float distance = std::sqrt(h * u + (1.0f - u));
        const float cx = distance * RefCos(theta), cy = distance * RefSin(theta);
        float bigU = cx, bigV = cy;
        // The cone mixes its direction on the disc, before the angle is applied, and takes these
        // two draws only when the amount is above zero. The start position keeps the unmixed
        // point.
        if (directionAmount > 0.0f)
        {
            const float phi = 6.2831855f * (1.0f - lane.Unit());
            const float u2 = lane.Unit();
            const float d2 = std::sqrt(0.01f * u2 + (1.0f - u2));
            bigU = cx + directionAmount * (d2 * RefCos(phi) - cx);
            bigV = cy + directionAmount * (d2 * RefSin(phi) - cy);
        }
        p = Vector3f(r * cx, r * cy, 0.0f);
        d = Vector3f(RefSin(alpha) * bigU, RefSin(alpha) * bigV, RefCos(alpha));
        // The amount has been used up, so the common step must neither apply it again nor draw for
        // it.
        directionAmount = 0.0f;
        break;
    }
    case kShapeConeVolume:
    {
        const float u = lane.Unit();
        const float distance = std::sqrt(h * u + (1.0f - u));
        d = Vector3f(RefSin(alpha) * distance * RefCos(theta), RefSin(alpha) * distance * RefSin(theta), RefCos(alpha));
        const float l = m.length * lane.Unit();
        p = Vector3f(r * distance * RefCos(theta), r * distance * RefSin(theta), 0.0f);
        // The start moves along the unit direction by a random part of the length. A direction too
        // short to normalize leaves it on the base.
        if (d.x * d.x + d.y * d.y + d.z * d.z > Bits(0x0DA24260u))
        {
            const Vector3f n = UnitOrX(d);
            p = Vector3f(p.x + l * n.x, p.y + l * n.y, p.z + l * n.z);
        }
        break;
    }
    case kShapeCircle:
    {
        const float u = lane.Unit();
        // Interpolates the distance directly, without a square root, so points are denser towards
        // the middle. Radius 1.5 and thickness 0.4 give 0.9 to 1.5.
        const float distance = std::max(0.01f, r - r * m.radiusThickness) * u + r * (1.0f - u);
        p = d = Vector3f(distance * RefCos(theta), distance * RefSin(theta), 0.0f);
        break;
    }
    case kShapeDonut:
    {
        const float tube = m.donutRadius;
        const float phi = 6.2831855f * (1.0f - lane.Unit());
        const float u = lane.Unit();
        const float t = std::max(0.01f, tube - m.radiusThickness * tube) * u + tube * (1.0f - u);
        // The direction points away from the centre of the tube, not from the centre of the ring.
        d = Vector3f(RefCos(theta) * RefCos(phi), RefSin(theta) * RefCos(phi), RefSin(phi));
        p = Vector3f(RefCos(theta) * (r + t * RefCos(phi)), RefSin(theta) * (r + t * RefCos(phi)), t * RefSin(phi));
        break;
    }
    default:
        // Maps the place from 0 to r onto -r to r, so 0 gives one end and r the other.
        p = Vector3f(2.0f * theta - r, 0.0f, 0.0f);
        d = Vector3f(0.0f, 1.0f, 0.0f);
        break;
    }

    // The common last step.
    d = UnitOrX(d);
    // Draws happen only for a positive amount. The mix is not of unit length, which the
    // normalization after the shape matrix corrects.
    if (directionAmount > 0.0f)
    {
        const Vector3f rnd = RandomUnit(lane);
        d = Vector3f(d.x + directionAmount * (rnd.x - d.x), d.y + directionAmount * (rnd.y - d.y), d.z + directionAmount * (rnd.z - d.z));
    }
    if (m.sphericalDirectionAmount > 0.0f)
    {
        const float b = m.sphericalDirectionAmount;
        // Uses the position before the random offset is added, so the offset does not bend the
        // direction.
        const Vector3f n = UnitOrX(p);
        d = Vector3f(d.x + b * (n.x - d.x), d.y + b * (n.y - d.y), d.z + b * (n.z - d.z));
    }
    if (m.randomPositionAmount > 0.0f)
    {
        const Vector3f rnd = RandomUnit(lane);
        const float q = m.randomPositionAmount;
        p = Vector3f(p.x + q * rnd.x, p.y + q * rnd.y, p.z + q * rnd.z);
    }
    Particle out;
    // Normalizing after the shape matrix removes the effect of its scale on speed. The module's
    // position is added only to points, and before the emitter's rotation.
    out.velocity = c.emitter.MultiplyVector3(UnitOrX(c.shape.MultiplyVector3(d)));
    out.position = c.emitter.MultiplyVector3(c.shape.MultiplyVector3(p) + m.m_Position);
    if (c.rotation3D && m.alignToDirection)
    {
        // The alignment angles come from the direction before either matrix. A vertical direction
        // has no heading, so both angles become a quarter turn signed by -d.y.
        const float horizontal = d.x * d.x + d.z * d.z;
        if (horizontal > Bits(0x0DA24260u))
        {
            out.rotationX = RefAtan2(-d.y, std::sqrt(horizontal));
            out.rotationY = RefAtan2(d.x, -d.z);
        }
        else
            out.rotationX = out.rotationY = std::copysign(1.5707964f, -d.y);
    }
    out.axis = Vector3f(0.0f, 1.0f, 0.0f);
    if (c.axes && c.deriveAxes)
    {
        // The axis is the direction turned a quarter in the xy plane. If the direction has too
        // little x and y, the emitted position takes its place, and if that fails too, the y axis
        // is used.
        Vector3f axis(-d.y, d.x, 0.0f);
        if (!(axis.x * axis.x + axis.y * axis.y > Bits(0x3C23D70Au)))
            axis = Vector3f(-out.position.y, out.position.x, 0.0f);
        out.axis = axis.x * axis.x + axis.y * axis.y > Bits(0x3C23D70Au) ? UnitOrX(axis) : Vector3f(0.0f, 1.0f, 0.0f);
    }
    return out;
}

// Four-wide emission and the reference over the same settings.
void Compare(const ShapeModule& m, uint32_t seed, const Matrix3x3f& emitter, float spacing, float carry, bool rotation3D, bool axes,
             const char* what)
{
    // Sixteen particles are four groups, enough to show whether the lanes carry on correctly
    // between groups.
    constexpr size_t kCount = 16;
    ParticleBuffer* buffer = ParticleBuffer::Create(kMemParticles);
    buffer->Reserve(32);
    buffer->Resize(kCount);
    if (rotation3D)
        buffer->EnableRotation3D();
    if (axes)
        buffer->EnableRotationAxis();
    for (size_t i = 0; i < kCount; ++i)
    {
        for (int a = 0; a < 3; ++a)
            buffer->position[a][i] = buffer->velocity[a][i] = 0.0f;
        for (int a = 0; a < (rotation3D ? 2 : 0); ++a)
            buffer->rotation[a][i] = 0.0f;
    }
    RandomState4 generator = SeedRandom4(seed);
    Lane lanes[kRandomLaneCount];
    // The lanes must be copied before Emit, which moves the generator on.
    for (int l = 0; l < kRandomLaneCount; ++l)
        lanes[l] = {generator.words[0][l], generator.words[1][l], generator.words[2][l], generator.words[3][l]};
    const Vector3f unitScale(1.0f, 1.0f, 1.0f);
    m.Emit(*buffer, generator, unitScale, spacing, carry, emitter, 0, true, kCount);
    // The shape matrix comes from the module itself, so the comparison covers how it is applied,
    // not how it is built.
    const Call call{m, emitter, Matrix3x3f(m.ComputeShapeMatrix(unitScale)), spacing, carry, kCount, true, rotation3D, axes};
    for (size_t i = 0; i < kCount; ++i)
    {
        // Lanes advance with each call, so the particles must be taken in rising order: 0, 4, 8
        // and 12 share lane 0.
        const Particle expected = Reference(call, lanes[i % kRandomLaneCount], i);
        for (int a = 0; a < 3; ++a)
        {
            // Comparing bits tells 0 from -0 and lets equal NaNs match, which a float comparison
            // would not.
            EXPECT_EQ(std::bit_cast<uint32_t>(buffer->position[a][i]), std::bit_cast<uint32_t>(expected.position[a]))
                << what << " particle " << i << " position " << a << ": " << buffer->position[a][i] << " vs " << expected.position[a];
            EXPECT_EQ(std::bit_cast<uint32_t>(buffer->velocity[a][i]), std::bit_cast<uint32_t>(expected.velocity[a]))
                << what << " particle " << i << " velocity " << a << ": " << buffer->velocity[a][i] << " vs " << expected.velocity[a];
            if (axes)
                EXPECT_EQ(std::bit_cast<uint32_t>(buffer->rotationAxis[a][i]), std::bit_cast<uint32_t>(expected.axis[a]))
                    << what << " particle " << i << " axis " << a;
        }
        if (rotation3D)
        {
            EXPECT_EQ(buffer->rotation[0][i], expected.rotationX) << what << " particle " << i;
            EXPECT_EQ(buffer->rotation[1][i], expected.rotationY) << what << " particle " << i;
        }
    }
    ParticleBuffer::Release(buffer);
}

TEST(ShapeReference, EveryPrimitiveShapeModeAndAmountPlacesTheReferencesParticles)
{
    struct Amounts
    {
        float randomDirection, spherical, randomPosition;
    };
    // No amount, each one alone, then all three together. A step that drew numbers while its
    // amount is zero would shift every later draw and show up at once.
    const Amounts amounts[] = {{0, 0, 0}, {0.3f, 0, 0}, {0, 0.6f, 0}, {0, 0, 0.7f}, {0.4f, 0.5f, 1.5f}};
    const int32_t types[] = {kShapeSphere, kShapeHemisphere, kShapeCone, kShapeBox, kShapeConeVolume, kShapeCircle,
                             kShapeEdge,   kShapeBoxSurface, kShapeBoxEdges, kShapeDonut};
    Matrix3x3f turned;
    QuaternionToMatrix(EulerToQuaternion(Vector3f(0.3f, -0.7f, 1.1f), 4), turned);
    for (int32_t type : types)
        for (int32_t mode = 0; mode < 4; ++mode)
            for (float spread : {0.0f, 0.25f})
                for (const Amounts& amount : amounts)
                    for (uint32_t seed : {0u, 12345u})
                    {
                        ShapeModule m;
                        m.type = type;
                        m.radius.value = 1.5f;
                        m.radiusThickness = 0.4f;
                        m.angle = 30.0f;
                        m.length = 2.0f;
                        m.donutRadius = 0.3f;
                        m.boxThickness = Vector3f(0.2f, 0.5f, 0.9f);
                        // The evenly spread mode gets the full circle to reach its special
                        // divisor; the other modes use an open arc.
                        m.arc.value = mode == 3 ? 360.0f : 270.0f;
                        m.arc.mode = m.radius.mode = mode;
                        m.arc.spread = m.radius.spread = spread;
                        // Phases beyond 1 make the loop and ping-pong modes wrap, and differing
                        // previous phases spread the group.
                        m.arcPhase = 1.3f, m.previousArcPhase = 1.1f;
                        m.radiusPhase = 2.7f, m.previousRadiusPhase = 2.2f;
                        m.randomDirectionAmount = amount.randomDirection;
                        m.sphericalDirectionAmount = amount.spherical;
                        m.randomPositionAmount = amount.randomPosition;
                        m.alignToDirection = true;
                        m.m_Position = Vector3f(0.5f, -1.0f, 2.0f);
                        m.m_Rotation = Vector3f(10.0f, 20.0f, 30.0f);
                        // An uneven scale makes it matter that directions are normalized after the
                        // shape matrix and not before.
                        m.m_Scale = Vector3f(1.0f, 2.0f, 0.5f);
                        const std::string what = "type " + std::to_string(type) + " mode " + std::to_string(mode) + " spread " + std::to_string(spread) +
                                                 " amounts " + std::to_string(amount.randomDirection) + "/" + std::to_string(amount.spherical) + "/" +
                                                 std::to_string(amount.randomPosition) + " seed " + std::to_string(seed);
                        // Seed 0 runs with no emitter rotation and no rotation data; the other
                        // seed adds a general rotation, particle rotation and axes.
                        Compare(m, seed, seed == 0 ? Matrix3x3f::identity : turned, 0.1f, 0.3f, seed != 0, seed != 0, what.c_str());
                    }
}
} // namespace particle_shape_reference
