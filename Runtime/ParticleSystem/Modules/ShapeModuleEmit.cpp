#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Utilities/Inlining.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleShapeMath.h"
#include "Runtime/ParticleSystem/Modules/ShapeEmitCommon.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

namespace sm = particle_shape_math;
using shape_emit::EmitCall;
using shape_emit::Lanes3;

namespace
{
constexpr int kLanes = kRandomLaneCount;
// The Euler order that turns about z first, then x, then y.
constexpr int kShapeRotationOrder = 4;
constexpr float kAxisFallbackSquare = std::bit_cast<float>(0x3C23D70Au);
constexpr float kPingPongEdge = std::bit_cast<float>(0xB58637BDu);

// A random unit vector per lane from two steps.
void RandomUnitLanes(RandomState4& generator, Lanes3& out)
{
    float u1[kLanes], u2[kLanes];
    sm::UnitLanes(generator, u1);
    sm::UnitLanes(generator, u2);
    for (int l = 0; l < kLanes; ++l)
    {
        const float z = (1.0f - u1[l]) - u1[l];
        const float phi = sm::kTwoPi * (1.0f - u2[l]);
        const float s = sm::Sqrt(1.0f - z * z);
        out.x[l] = s * sm::Cos(phi);
        out.y[l] = s * sm::Sin(phi);
        out.z[l] = z;
    }
}

} // namespace

void shape_emit::WriteEmittedParticles(const ShapeModule& m, EmitCall& call, size_t group, Lanes3& p, Lanes3& d, float randomDirectionAmount)
{
    ParticleBuffer& buffer = call.buffer;
    for (int l = 0; l < kLanes; ++l)
        sm::Normalize(d.x[l], d.y[l], d.z[l]);
    if (randomDirectionAmount > 0.0f)
    {
        Lanes3 r;
        RandomUnitLanes(call.generator, r);
        for (int l = 0; l < kLanes; ++l)
        {
            d.x[l] += randomDirectionAmount * (r.x[l] - d.x[l]);
            d.y[l] += randomDirectionAmount * (r.y[l] - d.y[l]);
            d.z[l] += randomDirectionAmount * (r.z[l] - d.z[l]);
        }
    }
    const float b = m.sphericalDirectionAmount;
    if (b > 0.0f)
        for (int l = 0; l < kLanes; ++l)
        {
            float nx = p.x[l], ny = p.y[l], nz = p.z[l];
            sm::Normalize(nx, ny, nz);
            d.x[l] += b * (nx - d.x[l]);
            d.y[l] += b * (ny - d.y[l]);
            d.z[l] += b * (nz - d.z[l]);
        }
    const float q = m.randomPositionAmount;
    if (q > 0.0f)
    {
        Lanes3 r;
        RandomUnitLanes(call.generator, r);
        for (int l = 0; l < kLanes; ++l)
        {
            p.x[l] += q * r.x[l];
            p.y[l] += q * r.y[l];
            p.z[l] += q * r.z[l];
        }
    }
    const size_t lanes = std::min<size_t>(kLanes, call.count - group);
    for (size_t l = 0; l < lanes; ++l)
    {
        const size_t i = group + l;
        Vector3f v = call.shape.MultiplyVector3(Vector3f(d.x[l], d.y[l], d.z[l]));
        sm::Normalize(v.x, v.y, v.z);
        v = call.emitter.MultiplyVector3(v);
        const Vector3f o = call.emitter.MultiplyVector3(call.shape.MultiplyVector3(Vector3f(p.x[l], p.y[l], p.z[l])) + call.shapePosition);
        for (int a = 0; a < 3; ++a)
        {
            buffer.position[a][i] += o[a];
            buffer.velocity[a][i] = v[a];
        }
        if (buffer.rotation3D && m.alignToDirection)
        {
            const float horizontal = d.x[l] * d.x[l] + d.z[l] * d.z[l];
            if (horizontal > sm::kTinySquare)
            {
                buffer.rotation[0][i] += sm::Atan2(-d.y[l], sm::Sqrt(horizontal));
                buffer.rotation[1][i] += sm::Atan2(d.x[l], -d.z[l]);
            }
            else
            {
                const float up = std::copysign(sm::kHalfPi, -d.y[l]);
                buffer.rotation[0][i] += up;
                buffer.rotation[1][i] += up;
            }
        }
        if (buffer.rotationAxisOn && call.deriveAxes)
        {
            Vector3f axis(-d.y[l], d.x[l], 0.0f);
            if (SqrMagnitude(axis) <= kAxisFallbackSquare)
                axis = Vector3f(-o.y, o.x, 0.0f);
            if (SqrMagnitude(axis) <= kAxisFallbackSquare)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            else
                sm::Normalize(axis.x, axis.y, axis.z);
            for (int a = 0; a < 3; ++a)
                buffer.rotationAxis[a][i] = axis[a];
        }
    }
}

namespace
{
// Where a particle falls inside a range parameter: an angle on the arc, or
// the place along the edge.
struct RangePlacement
{
    const MultiModeParameter& parameter;
    float range;       // A
    float step;        // S
    float current;     // phase after the last step, in the range's units
    float previous;    // phase before it
    float spacing;     // k of the emission state
    float carry;       // f
    float evenDivisor; // m of the spread-evenly mode
};

void PlaceInRange(const RangePlacement& r, RandomState4& generator, size_t firstLane, float out[kLanes])
{
    const float a = r.range, s = r.step;
    switch (r.parameter.mode)
    {
    case kMultiModeRandom:
    {
        float u[kLanes];
        sm::UnitLanes(generator, u);
        for (int l = 0; l < kLanes; ++l)
        {
            if (s > 0.0f)
            {
                const float k = sm::Trunc(a / s) + (a / s > sm::Trunc(a / s) ? 1.0f : 0.0f);
                out[l] = s * sm::Floor((s * k * (1.0f - u[l])) / s);
            }
            else
                out[l] = 0.0f * u[l] + a * (1.0f - u[l]);
        }
        return;
    }
    case kMultiModeLoop:
    case kMultiModePingPong:
        for (int l = 0; l < kLanes; ++l)
        {
            const float w = std::clamp(r.spacing * (r.carry + static_cast<float>(firstLane + l)), 0.0f, 1.0f);
            float p = r.current + (r.previous - r.current) * w;
            if (s > 0.0f)
                p = s * sm::Floor(p / s);
            // An empty range has one place, its start.
            if (a == 0.0f)
                out[l] = 0.0f;
            else if (r.parameter.mode == kMultiModeLoop)
            {
                float theta = p - a * sm::Trunc(p / a);
                out[l] = theta < 0.0f ? theta + a : theta;
            }
            else
            {
                const float inverse = 1.0f / a;
                float x = std::fabs(p * inverse - 2.0f * sm::Trunc(p * inverse / 2.0f));
                if (x >= 1.0f)
                    x = 2.0f - x + kPingPongEdge;
                out[l] = a * (x - sm::Floor(x));
            }
        }
        return;
    default:
        for (int l = 0; l < kLanes; ++l)
        {
            float theta = a * (static_cast<float>(firstLane + l) * (1.0f / r.evenDivisor));
            if (s > 0.0f)
                theta = s * sm::Floor(theta / s);
            out[l] = theta;
        }
        return;
    }
}

// The shapes' lane functions are force-inlined into Emit, where their lanes
// are its own locals: apart, the compiler must assume the lanes alias and
// stops vectorising them.

// What the shapes' lanes share of one call.
struct ShapeLaneInputs
{
    float r;        // the radius
    float h;        // the inner fraction of the radius, at least 0.01
    float sinAngle; // of the cone's angle
    float cosAngle;
    const float (&theta)[kLanes]; // the place on the arc or along the edge
};

KESTU_FORCE_INLINE inline void SphereLanes(RandomState4& generator, const ShapeLaneInputs& in, bool hemisphere, Lanes3& p, Lanes3& d)
{
    float u1[kLanes], u2[kLanes], u3[kLanes];
    sm::UnitLanes(generator, u1);
    sm::UnitLanes(generator, u2);
    sm::UnitLanes(generator, u3);
    for (int l = 0; l < kLanes; ++l)
    {
        float z = (1.0f - u1[l]) - u1[l];
        if (hemisphere)
            z = std::fabs(z);
        const float phi = sm::kTwoPi * (1.0f - u2[l]);
        // The cube root spreads the distances evenly through the shell's volume.
        const float distance = sm::Cbrt(in.h * u3[l] + (1.0f - u3[l]));
        const float s = sm::Sqrt(1.0f - z * z);
        p.x[l] = d.x[l] = in.r * distance * (s * sm::Cos(phi));
        p.y[l] = d.y[l] = in.r * distance * (s * sm::Sin(phi));
        p.z[l] = d.z[l] = in.r * distance * z;
    }
}

// A point in the unit box, then for the surface one coordinate, for the
// edges two, pushed out to a face; each coordinate then moves in by up to
// its thickness.
KESTU_FORCE_INLINE inline void BoxLanes(RandomState4& generator, int type, const Vector3f& boxThickness, Lanes3& p, Lanes3& d)
{
    float u1[kLanes], u2[kLanes], u3[kLanes];
    sm::UnitLanes(generator, u1);
    sm::UnitLanes(generator, u2);
    sm::UnitLanes(generator, u3);
    for (int l = 0; l < kLanes; ++l)
    {
        // The lerp form a (1 - u) + b u from 0.5 to -0.5, not 0.5 - u: the
        // two round apart in the last bit for about one draw in five, and
        // the box's places must match the reference placements bit for bit.
        p.x[l] = 0.5f * (1.0f - u1[l]) - 0.5f * u1[l];
        p.y[l] = 0.5f * (1.0f - u2[l]) - 0.5f * u2[l];
        p.z[l] = 0.5f * (1.0f - u3[l]) - 0.5f * u3[l];
        d.z[l] = 1.0f;
    }
    if (type == kShapeBox)
        return;
    uint32_t axes[kLanes];
    StepRandomLanes(generator, axes);
    float* coordinates[3] = {p.x, p.y, p.z};
    for (int l = 0; l < kLanes; ++l)
    {
        const uint32_t axis = axes[l] % 3u;
        for (uint32_t c = 0; c < 3; ++c)
            if ((c == axis) == (type == kShapeBoxSurface))
                coordinates[c][l] = std::copysign(0.5f, coordinates[c][l]);
    }
    float scales[3][kLanes];
    for (float(&s)[kLanes] : scales)
        sm::UnitLanes(generator, s);
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < kLanes; ++l)
            coordinates[c][l] *= (1.0f - scales[c][l]) + (1.0f - boxThickness[c]) * scales[c][l];
}

// The cone's base: a point on the disc, the direction through it tilted by
// the cone's angle. The random direction blends through a second point of
// the disc, so the caller's later blend is left out.
KESTU_FORCE_INLINE inline void ConeLanes(RandomState4& generator, const ShapeLaneInputs& in, float randomDirectionAmount, Lanes3& p, Lanes3& d)
{
    float u1[kLanes];
    sm::UnitLanes(generator, u1);
    float cx[kLanes], cy[kLanes], u[kLanes], v[kLanes];
    for (int l = 0; l < kLanes; ++l)
    {
        // The square root spreads the points evenly over the disc's area.
        const float distance = sm::Sqrt(in.h * u1[l] + (1.0f - u1[l]));
        cx[l] = u[l] = distance * sm::Cos(in.theta[l]);
        cy[l] = v[l] = distance * sm::Sin(in.theta[l]);
    }
    if (randomDirectionAmount > 0.0f)
    {
        float u2[kLanes], u3[kLanes];
        sm::UnitLanes(generator, u2);
        sm::UnitLanes(generator, u3);
        for (int l = 0; l < kLanes; ++l)
        {
            const float phi = sm::kTwoPi * (1.0f - u2[l]);
            const float distance = sm::Sqrt(0.01f * u3[l] + (1.0f - u3[l]));
            u[l] = cx[l] + randomDirectionAmount * (distance * sm::Cos(phi) - cx[l]);
            v[l] = cy[l] + randomDirectionAmount * (distance * sm::Sin(phi) - cy[l]);
        }
    }
    for (int l = 0; l < kLanes; ++l)
    {
        p.x[l] = in.r * cx[l];
        p.y[l] = in.r * cy[l];
        d.x[l] = in.sinAngle * u[l];
        d.y[l] = in.sinAngle * v[l];
        d.z[l] = in.cosAngle;
    }
}

// The cone's volume: a point of the base moved up to the cone's length
// along its direction.
KESTU_FORCE_INLINE inline void ConeVolumeLanes(RandomState4& generator, const ShapeLaneInputs& in, float length, Lanes3& p, Lanes3& d)
{
    float u1[kLanes], u2[kLanes];
    sm::UnitLanes(generator, u1);
    sm::UnitLanes(generator, u2);
    for (int l = 0; l < kLanes; ++l)
    {
        const float distance = sm::Sqrt(in.h * u1[l] + (1.0f - u1[l]));
        const float c = sm::Cos(in.theta[l]), s = sm::Sin(in.theta[l]);
        d.x[l] = in.sinAngle * distance * c;
        d.y[l] = in.sinAngle * distance * s;
        d.z[l] = in.cosAngle;
        const float along = length * u2[l];
        p.x[l] = in.r * distance * c;
        p.y[l] = in.r * distance * s;
        const float sum = d.x[l] * d.x[l] + d.y[l] * d.y[l] + d.z[l] * d.z[l];
        if (sum > sm::kTinySquare)
        {
            float nx = d.x[l], ny = d.y[l], nz = d.z[l];
            sm::Normalize(nx, ny, nz);
            p.x[l] += along * nx;
            p.y[l] += along * ny;
            p.z[l] += along * nz;
        }
    }
}

// A point of the ring between the inner radius and the radius; unlike the
// disc of the cone, the distance is linear in the draw.
KESTU_FORCE_INLINE inline void CircleLanes(RandomState4& generator, const ShapeLaneInputs& in, float radiusThickness, Lanes3& p, Lanes3& d)
{
    float u1[kLanes];
    sm::UnitLanes(generator, u1);
    const float inner = std::max(0.01f, in.r - in.r * radiusThickness);
    for (int l = 0; l < kLanes; ++l)
    {
        const float distance = inner * u1[l] + in.r * (1.0f - u1[l]);
        p.x[l] = d.x[l] = distance * sm::Cos(in.theta[l]);
        p.y[l] = d.y[l] = distance * sm::Sin(in.theta[l]);
    }
}

// A point in the tube of the torus, which runs round the radius at the arc's
// angle; the direction points out from the tube's centre line.
KESTU_FORCE_INLINE inline void DonutLanes(RandomState4& generator, const ShapeLaneInputs& in, float donutRadius, float radiusThickness, Lanes3& p, Lanes3& d)
{
    float u1[kLanes], u2[kLanes];
    sm::UnitLanes(generator, u1);
    sm::UnitLanes(generator, u2);
    const float tube = donutRadius;
    const float inner = std::max(0.01f, tube - radiusThickness * tube);
    for (int l = 0; l < kLanes; ++l)
    {
        const float phi = sm::kTwoPi * (1.0f - u1[l]);
        const float t = inner * u2[l] + tube * (1.0f - u2[l]);
        const float c = sm::Cos(in.theta[l]), s = sm::Sin(in.theta[l]), cp = sm::Cos(phi), sp = sm::Sin(phi);
        d.x[l] = c * cp;
        d.y[l] = s * cp;
        d.z[l] = sp;
        p.x[l] = c * (in.r + t * cp);
        p.y[l] = s * (in.r + t * cp);
        p.z[l] = t * sp;
    }
}

// A point on the edge along x, centred on the origin, heading up.
KESTU_FORCE_INLINE inline void EdgeLanes(const ShapeLaneInputs& in, Lanes3& p, Lanes3& d)
{
    for (int l = 0; l < kLanes; ++l)
    {
        p.x[l] = 2.0f * in.theta[l] - in.r;
        d.y[l] = 1.0f;
    }
}

bool HasLaneShape(int type)
{
    return type == kShapeSphere || type == kShapeHemisphere || type == kShapeCone || type == kShapeBox || type == kShapeConeVolume ||
           type == kShapeCircle || type == kShapeEdge || type == kShapeBoxSurface || type == kShapeBoxEdges || type == kShapeDonut;
}

bool PlacesOnArc(int type) { return type == kShapeCone || type == kShapeConeVolume || type == kShapeCircle || type == kShapeDonut; }

// The arc shapes place on the arc in radians, the edge along the radius.
RangePlacement MakeRangePlacement(const ShapeModule& m, float spacing, float carry, size_t placed)
{
    const bool arcShape = PlacesOnArc(m.type);
    const MultiModeParameter& parameter = arcShape ? m.arc : m.radius;
    const float range = arcShape ? m.arc.value / 360.0f * 2.0f * sm::kPi : m.radius.value;
    const float phaseUnit = arcShape ? 2.0f * sm::kPi : 1.0f;
    // On a full circle the last place would fall on the first, so the even
    // spread divides by the count there and by one less elsewhere.
    const bool fullCircle = arcShape && m.arc.value == 360.0f;
    const float evenDivisor = placed <= 1 ? 1.0f : static_cast<float>(fullCircle ? placed : placed - 1);
    return RangePlacement{parameter,
                          range,
                          range * parameter.spread,
                          (arcShape ? m.arcPhase : m.radiusPhase) * phaseUnit,
                          (arcShape ? m.previousArcPhase : m.previousRadiusPhase) * phaseUnit,
                          spacing,
                          carry,
                          evenDivisor};
}
} // namespace

Matrix4x4f ShapeModule::ComputeShapeMatrix(const Vector3f& shapeScale) const
{
    const Vector3f radians(m_Rotation.x * sm::kDegreesToRadians, m_Rotation.y * sm::kDegreesToRadians, m_Rotation.z * sm::kDegreesToRadians);
    Matrix3x3f rotation;
    QuaternionToMatrix(EulerToQuaternion(radians, kShapeRotationOrder), rotation);
    // A renderer's mesh is already scaled by its own transform.
    const bool renderer = type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer;
    const Vector3f scale(m_Scale.x * (renderer ? 1.0f : shapeScale.x), m_Scale.y * (renderer ? 1.0f : shapeScale.y),
                         m_Scale.z * (renderer ? 1.0f : shapeScale.z));
    Matrix4x4f out = Matrix4x4f::identity;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.Get(row, column) = rotation.Get(row, column) * scale[column];
    out.SetPosition(m_Position);
    return out;
}

void ShapeModule::UpdatePhases(float t, float dt)
{
    previousRadiusPhase = radiusPhase;
    radiusPhase += dt * radius.speed.Evaluate(t, 1.0f);
    previousArcPhase = arcPhase;
    arcPhase += dt * arc.speed.Evaluate(t, 1.0f);
}

void ShapeModule::Emit(ParticleBuffer& buffer, RandomState4& generator, const Vector3f& shapeScale, float spacing, float carry,
                       const Matrix3x3f& emitterRotation, size_t first, bool deriveAxes, size_t placed) const
{
    const size_t count = buffer.Count();
    // The mesh types sample only geometry held for this update; the old
    // surface-only values and anything past the last type place nothing.
    const bool mesh = IsMeshType() && CanEmitFromMesh();
    if ((!HasLaneShape(type) && !mesh) || first >= count)
        return;
    const Matrix4x4f matrix = ComputeShapeMatrix(shapeScale);
    EmitCall call{buffer, generator, emitterRotation, Matrix3x3f(matrix), m_Position, first, count, deriveAxes};
    if (mesh)
    {
        shape_emit::EmitFromMesh(*this, call);
        return;
    }
    const float r = radius.value;
    const float h = std::max(1.0f - radiusThickness, 0.01f);
    const RangePlacement placement = MakeRangePlacement(*this, spacing, carry, placed);
    const float angle = this->angle / 360.0f * 2.0f * sm::kPi;
    const float sinAngle = sm::Sin(angle), cosAngle = sm::Cos(angle);
    const bool onArc = PlacesOnArc(type);
    for (size_t group = first; group < count; group += kLanes)
    {
        Lanes3 p, d;
        float theta[kLanes] = {};
        if (onArc || type == kShapeEdge)
            PlaceInRange(placement, generator, group - first, theta);
        const ShapeLaneInputs in{r, h, sinAngle, cosAngle, theta};
        float directionAmount = randomDirectionAmount;
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemisphere:
            SphereLanes(generator, in, type == kShapeHemisphere, p, d);
            break;
        case kShapeBox:
        case kShapeBoxSurface:
        case kShapeBoxEdges:
            BoxLanes(generator, type, boxThickness, p, d);
            break;
        case kShapeCone:
            ConeLanes(generator, in, randomDirectionAmount, p, d);
            // The cone blends its direction through the disc instead.
            directionAmount = 0.0f;
            break;
        case kShapeConeVolume:
            ConeVolumeLanes(generator, in, length, p, d);
            break;
        case kShapeCircle:
            CircleLanes(generator, in, radiusThickness, p, d);
            break;
        case kShapeDonut:
            DonutLanes(generator, in, donutRadius, radiusThickness, p, d);
            break;
        default:
            EdgeLanes(in, p, d);
            break;
        }
        WriteEmittedParticles(*this, call, group, p, d, directionAmount);
    }
}
