#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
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
} // namespace

Matrix4x4f ShapeModule::ComputeShapeMatrix(const Vector3f& shapeScale) const
{
    const Vector3f radians(m_Rotation.x * sm::kDegreesToRadians, m_Rotation.y * sm::kDegreesToRadians, m_Rotation.z * sm::kDegreesToRadians);
    Matrix3x3f rotation;
    QuaternionToMatrix(EulerToQuaternion(radians, kShapeRotationOrder), rotation);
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
    const bool handled = type == kShapeSphere || type == kShapeHemisphere || type == kShapeCone || type == kShapeBox || type == kShapeConeVolume ||
                         type == kShapeCircle || type == kShapeEdge || type == kShapeBoxSurface || type == kShapeBoxEdges || type == kShapeDonut;
    const bool mesh = IsMeshType() && CanEmitFromMesh();
    if ((!handled && !mesh) || first >= count)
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
    const bool arcShape = type == kShapeCone || type == kShapeConeVolume || type == kShapeCircle || type == kShapeDonut;
    const MultiModeParameter& parameter = arcShape ? arc : radius;
    const float range = arcShape ? arc.value / 360.0f * 2.0f * sm::kPi : r;
    const float phaseUnit = arcShape ? 2.0f * sm::kPi : 1.0f;
    const bool fullCircle = arcShape && arc.value == 360.0f;
    const float evenDivisor = placed <= 1 ? 1.0f : static_cast<float>(fullCircle ? placed : placed - 1);
    const RangePlacement placement{parameter,
                                   range,
                                   range * parameter.spread,
                                   (arcShape ? arcPhase : radiusPhase) * phaseUnit,
                                   (arcShape ? previousArcPhase : previousRadiusPhase) * phaseUnit,
                                   spacing,
                                   carry,
                                   evenDivisor};
    const float angle = this->angle / 360.0f * 2.0f * sm::kPi;
    const float sinAngle = sm::Sin(angle), cosAngle = sm::Cos(angle);
    for (size_t group = first; group < count; group += kLanes)
    {
        Lanes3 p, d;
        float theta[kLanes] = {};
        if (arcShape || type == kShapeEdge)
            PlaceInRange(placement, generator, group - first, theta);
        float directionAmount = randomDirectionAmount;
        float u1[kLanes], u2[kLanes], u3[kLanes];
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemisphere:
            sm::UnitLanes(generator, u1);
            sm::UnitLanes(generator, u2);
            sm::UnitLanes(generator, u3);
            for (int l = 0; l < kLanes; ++l)
            {
                float z = (1.0f - u1[l]) - u1[l];
                if (type == kShapeHemisphere)
                    z = std::fabs(z);
                const float phi = sm::kTwoPi * (1.0f - u2[l]);
                const float distance = sm::Cbrt(h * u3[l] + (1.0f - u3[l]));
                const float s = sm::Sqrt(1.0f - z * z);
                p.x[l] = d.x[l] = r * distance * (s * sm::Cos(phi));
                p.y[l] = d.y[l] = r * distance * (s * sm::Sin(phi));
                p.z[l] = d.z[l] = r * distance * z;
            }
            break;
        case kShapeBox:
        case kShapeBoxSurface:
        case kShapeBoxEdges:
        {
            sm::UnitLanes(generator, u1);
            sm::UnitLanes(generator, u2);
            sm::UnitLanes(generator, u3);
            for (int l = 0; l < kLanes; ++l)
            {
                p.x[l] = 0.5f * (1.0f - u1[l]) - 0.5f * u1[l];
                p.y[l] = 0.5f * (1.0f - u2[l]) - 0.5f * u2[l];
                p.z[l] = 0.5f * (1.0f - u3[l]) - 0.5f * u3[l];
                d.z[l] = 1.0f;
            }
            if (type == kShapeBox)
                break;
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
            break;
        }
        case kShapeCone:
        {
            sm::UnitLanes(generator, u1);
            float cx[kLanes], cy[kLanes], u[kLanes], v[kLanes];
            for (int l = 0; l < kLanes; ++l)
            {
                const float distance = sm::Sqrt(h * u1[l] + (1.0f - u1[l]));
                cx[l] = u[l] = distance * sm::Cos(theta[l]);
                cy[l] = v[l] = distance * sm::Sin(theta[l]);
            }
            if (randomDirectionAmount > 0.0f)
            {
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
                p.x[l] = r * cx[l];
                p.y[l] = r * cy[l];
                d.x[l] = sinAngle * u[l];
                d.y[l] = sinAngle * v[l];
                d.z[l] = cosAngle;
            }
            // The cone blends its direction through the disc instead.
            directionAmount = 0.0f;
            break;
        }
        case kShapeConeVolume:
            sm::UnitLanes(generator, u1);
            sm::UnitLanes(generator, u2);
            for (int l = 0; l < kLanes; ++l)
            {
                const float distance = sm::Sqrt(h * u1[l] + (1.0f - u1[l]));
                const float c = sm::Cos(theta[l]), s = sm::Sin(theta[l]);
                d.x[l] = sinAngle * distance * c;
                d.y[l] = sinAngle * distance * s;
                d.z[l] = cosAngle;
                const float along = length * u2[l];
                p.x[l] = r * distance * c;
                p.y[l] = r * distance * s;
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
            break;
        case kShapeCircle:
        {
            sm::UnitLanes(generator, u1);
            const float inner = std::max(0.01f, r - r * radiusThickness);
            for (int l = 0; l < kLanes; ++l)
            {
                const float distance = inner * u1[l] + r * (1.0f - u1[l]);
                p.x[l] = d.x[l] = distance * sm::Cos(theta[l]);
                p.y[l] = d.y[l] = distance * sm::Sin(theta[l]);
            }
            break;
        }
        case kShapeDonut:
        {
            sm::UnitLanes(generator, u1);
            sm::UnitLanes(generator, u2);
            const float tube = donutRadius;
            const float inner = std::max(0.01f, tube - radiusThickness * tube);
            for (int l = 0; l < kLanes; ++l)
            {
                const float phi = sm::kTwoPi * (1.0f - u1[l]);
                const float t = inner * u2[l] + tube * (1.0f - u2[l]);
                const float c = sm::Cos(theta[l]), s = sm::Sin(theta[l]), cp = sm::Cos(phi), sp = sm::Sin(phi);
                d.x[l] = c * cp;
                d.y[l] = s * cp;
                d.z[l] = sp;
                p.x[l] = c * (r + t * cp);
                p.y[l] = s * (r + t * cp);
                p.z[l] = t * sp;
            }
            break;
        }
        default: // the edge
            for (int l = 0; l < kLanes; ++l)
            {
                p.x[l] = 2.0f * theta[l] - r;
                d.y[l] = 1.0f;
            }
            break;
        }
        WriteEmittedParticles(*this, call, group, p, d, directionAmount);
    }
}
